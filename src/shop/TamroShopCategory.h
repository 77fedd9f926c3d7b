#pragma once

namespace Shop::TamroShop {

/// The shop window's group of a good; an item's `CategoryId` is this value as an integer.
enum class TamroShopCategory { BuyWithCoins = 0, BuyWithAds = 1, BuyWithKeys = 2 };

}
