#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Profile {
class IUserProfileModel;
}
namespace Shop {
class IShopItem;
}

namespace Managers {

/// Remembers which affordable locked skins the player has seen, so the menu flags only new ones. The
/// seen ids are stored under "viewed_available_items_inventory_ids" joined by ","; an id once there
/// stays. The model must outlive it.
class AvailableItemsHighlightManager {
public:
    static constexpr const char* VIEWED_AVAILABLE_ITEMS_INVENTORY_IDS =
        "viewed_available_items_inventory_ids";

    /// Reads the coin wallet of `userProfileModel`.
    explicit AvailableItemsHighlightManager(Profile::IUserProfileModel& userProfileModel);

    /// True when some item is locked, not yet seen and costs at most the coin wallet.
    bool HasAvailableItems(const std::vector<std::shared_ptr<Shop::IShopItem>>& items) const;
    /// Adds every locked, affordable, not yet seen item of `shopGoods` to the stored list, in order.
    void CommitViewedItems(const std::vector<std::shared_ptr<Shop::IShopItem>>& shopGoods);

private:
    std::vector<std::string> ReadViewed() const;
    float Coins() const;
    bool IsNew(const Shop::IShopItem& item, const std::vector<std::string>& viewed, float coins) const;

    Profile::IUserProfileModel& _userProfileModel;
};

}
