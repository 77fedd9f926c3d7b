#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace platform {
class IKeyValueStore;
}

namespace Shop {
class TamroShopGoods;
}

namespace app {

class GameScene;

/// Where the coins the game credits come from.
enum class CoinSource {
    /// The payout of a won level's end screen: the coins picked up plus the level's reward.
    Level = 0,
    /// The coins picked up in a lost level, credited at the loss.
    LostLevel = 1,
    /// A skipped level's reward.
    Skip = 2,
    /// The bonus level's multiplier video: the payout's extra coins.
    BonusMultiplier = 3,
    /// A chest's coins.
    Chest = 4,
    /// The gift's coins.
    Gift = 5,
    /// The shop's extra-coins video.
    ShopVideo = 6,
};

/// The economy of an autoplay run as the game's own events tell it: the coins credited by source (each
/// from what the game announced or showed: a level's coins, a chest's or the gift's prize, a watched
/// video's reward), the coins spent on skins, the keys picked up and spent, the skins unlocked, the
/// videos watched and the level counters. `Compare` then reads the store as it stands on disk and
/// names every difference. Begins once; follows the game from then on. Main thread only.
class AutoplayLedger {
public:
    /// Number of `CoinSource` values.
    static constexpr int SOURCES = 7;

    /// Follows the game of `scene`, which must outlive this.
    explicit AutoplayLedger(GameScene& scene);
    ~AutoplayLedger();
    AutoplayLedger(const AutoplayLedger&) = delete;
    AutoplayLedger& operator=(const AutoplayLedger&) = delete;

    /// Takes what `store` holds now as the start and follows the game's events from here on. Later
    /// calls do nothing.
    void Begin(const platform::IKeyValueStore& store);
    /// True once `Begin` ran.
    bool Begun() const { return begun; }
    /// Notes the popups that opened since the last call; call once a frame.
    void Update();

    /// Coins credited from `source`, and spent on skins, since `Begin`.
    int Credited(CoinSource source) const { return credited[static_cast<std::size_t>(source)]; }
    int Spent() const { return spent; }
    /// The coins and keys the wallets must hold now.
    int ExpectedCoins() const;
    int ExpectedKeys() const { return keys; }
    /// Chests opened, chest popups shown, gifts opened.
    int ChestsOpened() const { return chestsOpened; }
    int ChestPopups() const { return chestPopups; }
    int GiftsOpened() const { return giftsOpened; }
    /// Rewarded videos watched to their reward, in all and for one placement.
    int VideosWatched() const;
    int VideosWatched(const std::string& placement) const;
    /// Skins unlocked since `Begin`: bought for coins, unlocked by a video (the shop's or the gift's),
    /// won in a chest; and all of their ids in the order they came.
    int SkinsBought() const { return skinsBought; }
    int SkinsByVideo() const { return skinsByVideo; }
    int SkinsFromChests() const { return skinsFromChests; }
    const std::vector<std::string>& Unlocked() const { return unlocked; }
    /// Levels skipped by the skip video since `Begin`.
    int Skips() const { return skips; }

    /// One line per difference between the ledger and `reopened`, the store read again from disk
    /// after the run: the wallets, the owned and the worn skin, the level number and the counters.
    /// Empty when they agree (and when the ledger never began).
    std::vector<std::string> Compare(const platform::IKeyValueStore& reopened) const;
    /// The block printed at the end of a run: coins by source, keys, chests, gifts, videos, skins.
    std::string Summary() const;

private:
    void Credit(CoinSource source, int amount);
    void InventoryUpdated();
    void ChestOpened();
    void PrizeOpened();

    GameScene& scene;
    std::shared_ptr<Shop::TamroShopGoods> catalogue;
    bool begun = false;
    int coinsMultiplier = 1;
    int coinsForShopVideo = 0;

    int startCoins = 0;
    std::array<int, SOURCES> credited{};
    int spent = 0;
    int keys = 0;
    int keysCollected = 0;
    int keysSpent = 0;
    int chestsOpened = 0;
    int chestPopups = 0;
    int giftsOpened = 0;
    int skinsBought = 0;
    int skinsByVideo = 0;
    int skinsFromChests = 0;
    int skips = 0;
    std::map<std::string, int> videos;

    std::vector<std::string> startItems;
    std::vector<std::string> unlocked;
    std::size_t itemsSeen = 0;
    // Skins a chest or the gift showed as won: each must be owned at the end.
    std::vector<std::string> skinPrizes;
    std::string wornSkin;

    int startLevel = 0;
    int regularWins = 0;
    int startBonusNumber = 1;
    int bonusWins = 0;
    int lastBonusCoins = 0;
    bool levelCompleted = false;
    int lossesSinceComplete = 0;
    bool rateShownBefore = false;
    bool rateShown = false;
    bool firstKeySetSpent = false;
    std::map<std::string, int> startOffers;
    std::map<std::string, int> offers;

    engine::Ref<engine::GameObject> chestPopup;
    std::vector<engine::Ref<engine::GameObject>> chestsCounted;
    engine::Ref<engine::GameObject> offerPopup;
    engine::Ref<engine::GameObject> ratePopup;
    engine::Connections connections;
};

}
