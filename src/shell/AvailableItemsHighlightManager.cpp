/*
 * Decides which shop items deserve a "new" mark by comparing three things: the lock state, the
 * price against the coin wallet, and the stored list of seen ids. HasAvailableItems only asks;
 * CommitViewedItems applies the same IsNew test and writes the matches back, so right after a
 * successful write the same items and coins no longer count as new. Nothing is cached between
 * calls.
 */
#include "shell/AvailableItemsHighlightManager.h"

#include "engine/core/Log.h"
#include "platform/IKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "profile/CoinCurrency.h"
#include "profile/IUserProfileModel.h"
#include "profile/PlayerPrefsStorage.h"
#include "shop/IShopItem.h"

#include <algorithm>

namespace Managers {

AvailableItemsHighlightManager::AvailableItemsHighlightManager(Profile::IUserProfileModel& userProfileModel)
    : _userProfileModel(userProfileModel) {}

std::vector<std::string> AvailableItemsHighlightManager::ReadViewed() const {
    std::string stored;
    if (platform::IKeyValueStore* store = platform::PlatformServices::Current().store) {
        stored = store->GetString(VIEWED_AVAILABLE_ITEMS_INVENTORY_IDS, "");
    } else {
        engine::Log::Error("No key-value store to read \"{}\" from; nothing counts as seen",
                           VIEWED_AVAILABLE_ITEMS_INVENTORY_IDS);
    }
    // Every piece counts, empty ones too, so the list of nothing stored is one empty entry.
    return Profile::Impl::PlayerPrefsStorage::SplitAtCommas(stored);
}

float AvailableItemsHighlightManager::Coins() const {
    const auto wallet = _userProfileModel.GetWallet<Profile::CoinCurrency>();
    // Without a wallet the balance counts as 0, so a locked item with a price above 0 is never
    // new.
    return wallet ? wallet->Amount() : 0.0f;
}

bool AvailableItemsHighlightManager::IsNew(const Shop::IShopItem& item,
                                           const std::vector<std::string>& viewed, float coins) const {
    // A price equal to the balance is affordable: 100 coins are enough for an item costing 100.
    return item.IsLocked() && item.Cost() <= coins &&
           std::find(viewed.begin(), viewed.end(), item.InventoryId()) == viewed.end();
}

bool AvailableItemsHighlightManager::HasAvailableItems(
    const std::vector<std::shared_ptr<Shop::IShopItem>>& items) const {
    // The store and the wallet are read once, ahead of the loop, so every item is judged against
    // the same list and balance.
    const auto viewed = ReadViewed();
    const float coins = Coins();
    return std::any_of(items.begin(), items.end(),
                       [&](const auto& item) { return item && IsNew(*item, viewed, coins); });
}

void AvailableItemsHighlightManager::CommitViewedItems(
    const std::vector<std::shared_ptr<Shop::IShopItem>>& shopGoods) {
    auto viewed = ReadViewed();
    const float coins = Coins();
    for (const auto& item : shopGoods) {
        if (item && IsNew(*item, viewed, coins)) {
            // The list being tested grows here, so an id that appears twice in shopGoods is added
            // only once.
            viewed.push_back(item->InventoryId());
        }
    }
    const std::string joined = Profile::Impl::PlayerPrefsStorage::JoinInventoryIds(viewed);
    platform::IKeyValueStore* store = platform::PlatformServices::Current().store;
    if (!store) {
        engine::Log::Error("No key-value store to write \"{}\" to", VIEWED_AVAILABLE_ITEMS_INVENTORY_IDS);
        return;
    }
    // The whole list replaces the stored text, so the ids read at the start must be part of it or
    // they would be forgotten.
    store->SetString(VIEWED_AVAILABLE_ITEMS_INVENTORY_IDS, joined);
}

}
