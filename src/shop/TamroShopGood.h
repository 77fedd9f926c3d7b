#pragma once

#include "common/HumanType.h"
#include "profile/IInventoryItem.h"
#include "shop/TamroShopCategory.h"

#include <string>

namespace Shop {

/// The kind of a catalogue entry's price. Values outside the three are priced in coins.
enum class TamroShopGoodsCurrency { Coin = 0, Ad = 1, Key = 2 };

/// One skin of the catalogue.
class TamroShopGood final : public Profile::IInventoryItem {
public:
    const std::string& InventoryId() const override { return _inventoryId; }

    /// Unique id of the skin; no commas.
    std::string _inventoryId;
    /// Name of the picture in the shop list.
    std::string Icon;
    /// Resource path of the skin's character template.
    std::string SkinPrefab;
    /// Display and analytics name.
    std::string Name;
    /// Which character the skin is.
    HumanType humanType = HumanType::None;
    TamroShop::TamroShopCategory Category = TamroShop::TamroShopCategory::BuyWithCoins;
    /// Amount of the price currency.
    float Price = 0.0f;
    TamroShopGoodsCurrency Currency = TamroShopGoodsCurrency::Coin;
};

}
