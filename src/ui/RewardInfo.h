#pragma once

#include <memory>

namespace Shop {
class IShopItem;
}

namespace Ui {

/// One prize of the chest or gift popup: a skin, or an amount of coins.
struct RewardInfo {
    /// A skin rather than coins.
    bool isHuman = false;
    /// The skin, when `isHuman`.
    std::shared_ptr<Shop::IShopItem> shopItem;
    /// The coins, when not `isHuman`.
    int coinsCount = 0;
};

}
