#pragma once

#include "shop/IShopItem.h"

#include <memory>

namespace Ui {

/// One prize of the chest or gift popup: a skin (`isHuman`, with its shop item) or coins.
struct RewardInfo {
    /// True for a skin, false for coins.
    bool isHuman = false;
    /// The skin's shop item when `isHuman`, else nullptr.
    std::shared_ptr<Shop::IShopItem> shopItem;
    /// The coins when not `isHuman`.
    int coinsCount = 0;
};

}
