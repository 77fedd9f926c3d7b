/*
 * Runs the rules of a round of nine chests. `Begin` has to come first, because it empties the key
 * wallet, hands out a set of keys, closes the chests and draws the prizes. `Open` then removes one
 * prize and one chest together and spends a key, so there are always as many prizes left as closed
 * chests. Once the keys reach 0, `CheckOnAvailable` ends the set, and the round goes on through
 * `MoreKeysGranted` or is left through `Next`.
 */
#include "ads/GameKeyChest.h"

#include "engine/core/Log.h"
#include "engine/core/RandomStream.h"
#include "platform/IKeyValueStore.h"
#include "platform/KeyValueTransaction.h"
#include "platform/PlatformServices.h"
#include "profile/IUserProfileModel.h"
#include "profile/KeyCurrency.h"
#include "services/AnalyticsKeys.h"
#include "shop/IShop.h"
#include "shop/TamroShopGoods.h"

#include <algorithm>
#include <numeric>

namespace Ui {

namespace {

// Prizes draw from a sequence of their own: taking or declining an offer moves no other draw of a
// seeded run (the level's play, the bot), and nothing else moves the prizes.
engine::RandomStream prizeRandom("key chest");

using Integration::CustomParameter;
using Keys = Integration::AnalyticsKeys;

std::shared_ptr<Shop::IShopItem> ShopItemOf(const Shop::IShop& shop, const std::string& id) {
    for (const auto& item : shop.Goods()) {
        if (item && item->InventoryId() == id) {
            return item;
        }
    }
    return nullptr;
}

}

GameKeyChest::GameKeyChest(Shop::IShop& tamroShop, Profile::IUserProfileModel& profile,
                           const Shop::TamroShopGoods& goods, GameKeyReward reward,
                           platform::IKeyValueStore* keyValueStore)
    : shop(tamroShop), model(profile), catalogue(goods), gameKeyReward(reward), store(keyValueStore) {}

platform::IKeyValueStore* GameKeyChest::Store() const {
    return store ? store : platform::PlatformServices::Current().store;
}

// An unwritten key reads as 1, so a new profile counts as first. Without a store the answer stays
// true, since the setter has nowhere to write.
bool GameKeyChest::IsFirstKeyReward() const {
    const platform::IKeyValueStore* s = Store();
    return !s || s->GetInt(IS_FIRST_KEY_REWARD, 1) == 1;
}

void GameKeyChest::SetIsFirstKeyReward(bool value) {
    if (platform::IKeyValueStore* s = Store()) {
        s->SetInt(IS_FIRST_KEY_REWARD, value ? 1 : 0);
    }
}

void GameKeyChest::Begin() {
    model.ResetWallet<Profile::KeyCurrency>();
    keysCount = KEYS_PER_SET;
    activeButtons.resize(CHESTS);
    std::iota(activeButtons.begin(), activeButtons.end(), 0);
    GenerateRewards();
}

void GameKeyChest::GenerateRewards() {
    allRewards.clear();
    std::vector<const Shop::TamroShopGood*> candidates;
    for (const Shop::TamroShopGood& entry : catalogue.Goods) {
        if (entry.Category == Shop::TamroShop::TamroShopCategory::BuyWithKeys && !model.HasItem(entry)) {
            candidates.push_back(&entry);
        }
    }
    if (!candidates.empty()) {
        const Shop::TamroShopGood& pick =
            *candidates[static_cast<std::size_t>(prizeRandom.Range(0, static_cast<int>(candidates.size())))];
        // Drawn before the item is looked up, so a missing item or a first popup uses up as many
        // draws as any other. With a chance of 0.3, a draw of 0.2 adds the skin, while 0.5 adds it
        // only on the first popup.
        const float r = prizeRandom.Value();
        std::shared_ptr<Shop::IShopItem> item = ShopItemOf(shop, pick._inventoryId);
        if (!item) {
            engine::Log::Error(
                "Key chest: the skin \"{}\" is not among the shop's goods (is the shop open?); "
                "coins instead",
                pick._inventoryId);
        } else if (r < gameKeyReward.newHumanChance || IsFirstKeyReward()) {
            allRewards.push_back(RewardInfo{true, std::move(item), 0});
        }
    }
    while (allRewards.size() < static_cast<std::size_t>(CHESTS)) {
        allRewards.push_back(RewardInfo{false, nullptr, gameKeyReward.RandomCoinPrize()});
    }
}

// Works on a copy of the closed chests and removes each one as it gets a prize: from {0, 3, 7},
// position 1 gives chest 3 its prize and leaves {0, 7}. Opened chests stay empty. Although const,
// it advances the random sequence that `Open` draws from.
std::vector<std::optional<RewardInfo>> GameKeyChest::Deal() const {
    std::vector<std::optional<RewardInfo>> shown(CHESTS);
    std::vector<int> closed = activeButtons;
    for (const RewardInfo& prize : allRewards) {
        if (closed.empty()) {
            break;
        }
        const auto at = static_cast<std::size_t>(prizeRandom.Range(0, static_cast<int>(closed.size())));
        shown[static_cast<std::size_t>(closed[at])] = prize;
        closed.erase(closed.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return shown;
}

std::optional<RewardInfo> GameKeyChest::Open(int chest) {
    const auto active = std::find(activeButtons.begin(), activeButtons.end(), chest);
    if (keysCount <= 0 || active == activeButtons.end() || allRewards.empty()) {
        return std::nullopt;
    }
    auto pick = allRewards.begin() + prizeRandom.Range(0, static_cast<int>(allRewards.size()));
    // The key is not yet spent here, so a count of 1 means this is the last one. The random pick
    // above is overridden only if the skin has not been won already.
    if (keysCount == 1 && IsFirstKeyReward()) {
        const auto skin =
            std::find_if(allRewards.begin(), allRewards.end(), [](const RewardInfo& r) { return r.isHuman; });
        if (skin != allRewards.end()) {
            pick = skin;
        }
    }
    // Copied first, because the erase below invalidates `pick`.
    RewardInfo prize = *pick;
    allRewards.erase(pick);
    activeButtons.erase(active);
    --keysCount;
    if (prize.isHuman) {
        WinSkin(prize);
    }
    return prize;
}

// Needs a prize with `isHuman` set: `GenerateRewards` gives only those a non-null item, and it is
// dereferenced here unchecked.
void GameKeyChest::WinSkin(const RewardInfo& prize) {
    // Owned and worn reach the disk together.
    platform::KeyValueTransaction win;
    shop.Purchase(prize.shopItem, nullptr);
    eventLog.Log(Keys::ParameterNames::CHARACTER_BUY,
                 {CustomParameter(Keys::KeyNames::CHARACTER_NAME, prize.shopItem->Name()),
                  CustomParameter(Keys::KeyNames::CURRENCY_TYPE, Keys::Message::CURRENCY_TYPE_KEY),
                  CustomParameter(Keys::KeyNames::PLACEMENT, Keys::Message::PLACEMENT_CHEAST_SCREEN)});
    model.SetCurrentSkinId(prize.shopItem->InventoryId());
}

// Changes nothing while keys remain. At 0 keys every call logs the offer again, so call it once
// per used-up set. Three keys per set leave 6 chests (first offer), then 3 (second offer), then
// none, when no prizes remain and nothing is logged.
GameKeyChest::Availability GameKeyChest::CheckOnAvailable() {
    if (keysCount != 0) {
        return {};
    }
    const int left = ActiveChestCount();
    if (!allRewards.empty()) {
        if (left >= 5) {
            eventLog.Log(Keys::Message::OFFER_EXTRA_3_KEYS_SHOW);
        } else if (left >= 1) {
            eventLog.Log(Keys::Message::OFFER_EXTRA_SECOND_3_KEYS_SHOW);
        }
    }
    // Must come after the set's last `Open`, which still reads this flag to guarantee the skin.
    SetIsFirstKeyReward(false);
    return {true, !allRewards.empty()};
}

std::string GameKeyChest::MoreKeysPlacement() const {
    return MoreKeysAskedByButton() ? Keys::Message::PLACEMENT_KEY : Keys::Message::PLACEMENT_KEY_SECOND;
}

void GameKeyChest::MoreKeysGranted() {
    // For whole chests, above 4 is the same split as the 5 or more used when the offer was shown.
    eventLog.Log(ActiveChestCount() > 4 ? Keys::Message::OFFER_EXTRA_3_KEYS_DONE
                                        : Keys::Message::OFFER_EXTRA_SECOND_3_KEYS_DONE);
    keysCount = KEYS_PER_SET;
}

void GameKeyChest::Next() {
    const int left = ActiveChestCount();
    if (left >= 5) {
        eventLog.Log(Keys::Message::OFFER_EXTRA_3_KEYS_SKIP);
    } else if (left >= 1) {
        eventLog.Log(Keys::Message::OFFER_EXTRA_SECOND_3_KEYS_SKIP);
    }
}

}
