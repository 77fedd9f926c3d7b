#pragma once

#include "ads/AnalyticsEventLog.h"
#include "ads/GameKeyReward.h"
#include "ads/RewardInfo.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {
class IKeyValueStore;
}
namespace Profile {
class IUserProfileModel;
}
namespace Shop {
class IShop;
class TamroShopGoods;
}

namespace Ui {

/// What the key chest popup decides, without drawing it: the nine prizes (at most one key skin not
/// yet owned, the rest coins), which prize a pressed chest wins, the keys of the current set, the
/// more-keys offer and its events. A won skin is bought from the shop and worn at once, saved in one
/// store commit with its purchase; coin prizes are paid by the popup's coin flight. The shop (opened
/// by the popup), the profile model and the catalogue must outlive it. Main thread only.
class GameKeyChest {
public:
    /// Store key: 1 (the default) until the first set of keys of the first chest popup is used up.
    static constexpr const char* IS_FIRST_KEY_REWARD = "is_first_key_reward";
    /// Chests of the popup.
    static constexpr int CHESTS = 9;
    /// Keys of one set: the collected ones, or one rewarded video's worth.
    static constexpr int KEYS_PER_SET = 3;

    /// What the availability check found.
    struct Availability {
        /// The keys of the set are used up: the chests stop, the next button shows.
        bool keysSpent = false;
        /// The more-keys button shows (only while prizes are left).
        bool showMoreKeys = false;
    };

    /// Over the shop, the profile and the skin catalogue, with the tuned prizes; `store` nullptr: the
    /// process's store.
    GameKeyChest(Shop::IShop& shop, Profile::IUserProfileModel& model, const Shop::TamroShopGoods& catalogue,
                 GameKeyReward reward, platform::IKeyValueStore* store = nullptr);

    /// The popup opens: the collected keys are spent (the key wallet goes to 0) and the prizes drawn.
    void Begin();
    /// The prize each chest shows in a deal, by chest index: the prizes not yet won go to the closed
    /// chests in a random order. A display only; an opened chest draws its own prize.
    std::vector<std::optional<RewardInfo>> Deal() const;

    /// A chest is pressed: nothing without a key or for a chest already open; otherwise its prize,
    /// drawn from those left (the last key of the first chest popup wins the skin if it is still
    /// there). A skin is bought, logged and worn before this returns.
    std::optional<RewardInfo> Open(int chest);
    /// Run when the keys' state may have changed: at once after a skin won by the last key, after a
    /// coin prize of the last key has landed, and after more keys were granted. With no key left it
    /// logs the more-keys offer and the first popup's skin rule ends.
    Availability CheckOnAvailable();

    /// The placement of the more-keys video and whether the button itself asks (five or more chests
    /// left) or nobody does.
    std::string MoreKeysPlacement() const;
    bool MoreKeysAskedByButton() const { return ActiveChestCount() >= 5; }
    /// The more-keys video was watched: logged, and a new set of keys.
    void MoreKeysGranted();
    /// The next button: the offer is skipped (logged while chests are left).
    void Next();

    int KeysCount() const { return keysCount; }
    /// The prizes not yet won.
    const std::vector<RewardInfo>& AllRewards() const { return allRewards; }
    /// Indices of the chests not yet opened.
    const std::vector<int>& ActiveChests() const { return activeButtons; }
    int ActiveChestCount() const { return static_cast<int>(activeButtons.size()); }

    bool IsFirstKeyReward() const;
    void SetIsFirstKeyReward(bool value);

    /// Replaces where the events go (tests record them).
    void SetEventLog(AnalyticsEventLog::Sink sink) { eventLog.SetSink(std::move(sink)); }

private:
    void GenerateRewards();
    void WinSkin(const RewardInfo& prize);
    platform::IKeyValueStore* Store() const;

    Shop::IShop& shop;
    Profile::IUserProfileModel& model;
    const Shop::TamroShopGoods& catalogue;
    GameKeyReward gameKeyReward;
    platform::IKeyValueStore* store;
    AnalyticsEventLog eventLog;
    int keysCount = KEYS_PER_SET;
    std::vector<RewardInfo> allRewards;
    std::vector<int> activeButtons;
};

}
