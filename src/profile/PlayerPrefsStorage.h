#pragma once

#include "profile/IInventoryItem.h"
#include "profile/IPersistentStorage.h"
#include "profile/IUserProfile.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Profile::Impl {

/// The profile's stored form: four entries of the platform's key-value store ("player_coins_count",
/// "current_keys_count", "current_skin", "player_inventory_items"). Both operations finish before they
/// return. Main thread only.
class PlayerPrefsStorage final : public IPersistentStorage<std::shared_ptr<IUserProfile>> {
public:
    static constexpr const char* PLAYER_INVENTORY_ITEMS = "player_inventory_items";
    /// The name the profile reads back ("Player"; never stored).
    static constexpr const char* PLAYER_NAME = "Player";

    /// Makes the owned item of a stored id; the shop's kind of item is known only above the profile.
    using ItemFactory = std::function<std::shared_ptr<IInventoryItem>(std::string id)>;

    /// `itemFactory` turns each stored item id into an item as the profile is read.
    explicit PlayerPrefsStorage(ItemFactory itemFactory);

    /// Writes coins, keys, skin and items in that order, committed to the store together. A step that
    /// fails (a wallet kind missing, the store refusing) leaves the earlier entries written, skips the
    /// rest and fails the operation.
    engine::AsyncOperationPtr Write(const std::shared_ptr<IUserProfile>& profile) override;
    /// Reads the four entries with their defaults. A stored value that cannot be used (wrong type,
    /// negative count) is logged naming its key and read as the default; the entry is left as it is.
    std::shared_ptr<ReadOperation<std::shared_ptr<IUserProfile>>> Read() override;

    /// Every comma-separated piece of `stored`, empty ones included ("" is one empty piece).
    static std::vector<std::string> SplitAtCommas(const std::string& stored);
    /// The stored item list split into ids: empty pieces before the first id are dropped, later empty
    /// pieces are kept.
    static std::vector<std::string> SplitInventoryIds(const std::string& stored);
    /// The ids joined with "," (empty for none).
    static std::string JoinInventoryIds(const std::vector<std::string>& ids);
    /// `amount` truncated toward zero, clamped into the 32-bit range (NaN gives 0).
    static std::int32_t TruncateAmount(float amount);

private:
    ItemFactory makeItem;
};

}
