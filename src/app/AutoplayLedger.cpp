/*
 * Keeps a second set of books on the game's economy and checks the saved data against it. Begin
 * takes the starting balances from the store and subscribes to game events; the handlers then add
 * up coins by source, keys, skins and videos, while Update watches for popups by polling. Compare
 * works out what the store should hold from the start values plus these counts and lists each
 * mismatch found, and Summary prints the same counts. Begin has to run before play changes the
 * store, or the start values are already off.
 */
#include "app/AutoplayLedger.h"

#include "ads/AdvertisingManager.h"
#include "ads/RewardInfo.h"
#include "app/GameScene.h"
#include "bot/BotPlayer.h"
#include "common/ServiceLocator.h"
#include "engine/core/GameObject.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "levels/Stage.h"
#include "platform/IKeyValueStore.h"
#include "profile/CoinManager.h"
#include "profile/GameKeyManager.h"
#include "profile/IUserProfileModel.h"
#include "profile/PlayerPrefsStorage.h"
#include "profile/PlayerSkinManager.h"
#include "profile/StatisticsManager.h"
#include "services/AnalyticsKeys.h"
#include "shop/IShopItem.h"
#include "shop/TamroShopGoods.h"
#include "shop/TamroShopSettings.h"
#include "ui/BuyHumanPopup.h"
#include "ui/GameKeyPopup.h"
#include "ui/GameKeyRewardButton.h"
#include "ui/PrizePopup.h"
#include "ui/UiManager.h"
#include "ui/UiSettings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace app {
namespace {

using Message = Integration::AnalyticsKeys::Message;

// Read with the same index as credited, which Credit fills by CoinSource value, so the names must
// stay in the order of that enumeration.
constexpr const char* SOURCE_NAMES[AutoplayLedger::SOURCES] = {
    "levels", "lost levels", "skips", "bonus x5", "chests", "gifts", "shop videos"};

Profile::IUserProfileModel* Model() {
    Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance();
    return statistics ? statistics->UserProfileModel() : nullptr;
}

// Finds a shown object by name and takes its component; null when the object is not shown or
// carries no T.
template <typename T>
T* Shown(const char* name) {
    engine::GameObject* object = BotPlayer::FindShown(name);
    return object ? object->GetComponent<T>() : nullptr;
}

std::string Joined(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) {
        text += (text.empty() ? "" : ",") + id;
    }
    return text.empty() ? "none" : text;
}

}

AutoplayLedger::AutoplayLedger(GameScene& game) : scene(game) {}

AutoplayLedger::~AutoplayLedger() = default;

// Works once; a second call would subscribe the handlers again and count each event twice.
void AutoplayLedger::Begin(const platform::IKeyValueStore& store) {
    if (begun) {
        return;
    }
    begun = true;
    if (ServiceLocator* locator = ServiceLocator::Instance()) {
        if (Shop::TamroShopGoods* goods = locator->Find<Shop::TamroShopGoods>()) {
            // Takes a copy, so the prices used here do not depend on how long the located
            // catalogue lives.
            catalogue = std::make_shared<Shop::TamroShopGoods>(*goods);
        }
    }
    if (!catalogue) {
        // The file stands in when no catalogue is registered. The result may still be null, so
        // each later use tests it.
        catalogue = Shop::TamroShopGoods::LoadFile(Shop::TamroShopGoods::DefaultPath());
    }
    coinsMultiplier = Ui::UiSettings::LoadOrDefault().coinMultiplier;
    const std::shared_ptr<Shop::TamroShopSettings> shopSettings =
        Shop::TamroShopSettings::LoadFile(Shop::TamroShopSettings::DefaultPath());
    coinsForShopVideo = shopSettings ? static_cast<int>(shopSettings->CoinsForAds) : 0;

    startCoins = store.GetInt(Managers::CoinManager::PLAYER_COINS_COUNT, 0);
    // Unlike the coins, keys is a running balance: pickups raise it and a chest popup empties it.
    keys = store.GetInt(Managers::GameKeyManager::CURRENT_KEYS_COUNT, 0);
    startItems = Profile::Impl::PlayerPrefsStorage::SplitInventoryIds(
        store.GetString(Profile::Impl::PlayerPrefsStorage::PLAYER_INVENTORY_ITEMS, ""));
    startLevel = store.GetInt(LevelManager::LAST_COMPLETED_LEVEL, 0);
    // Each default here has to match the one Compare reads with; a key that is absent both times
    // then gives no false difference.
    startBonusNumber = store.GetInt(Managers::StatisticsManager::BONUS_LEVEL_NUMBER, 1);
    rateShownBefore = store.HasKey(LevelManager::SHOW_RATE_US);
    // A missing flag reads as 1, meaning the first set has not been used up. Another value means
    // it was spent in an earlier run.
    firstKeySetSpent = store.GetInt(Ui::GameKeyPopup::IS_FIRST_KEY_REWARD, 1) != 1;
    if (catalogue) {
        for (const Shop::TamroShopGood& good : catalogue->Goods) {
            const std::string key = Ui::BuyHumanPopup::HUMAN_BUY_TRY_COUNT + good._inventoryId;
            // The shop counts offers per skin under its own key. Without a catalogue this map
            // stays empty and Compare checks no offer counts.
            startOffers[good._inventoryId] = store.GetInt(key, 0);
        }
    }

    if (Profile::IUserProfileModel* model = Model()) {
        // Skins already owned are marked as seen, so InventoryUpdated counts only what is added
        // from now on.
        itemsSeen = model->InventoryItems().size();
        wornSkin = model->CurrentSkinId();
        connections += model->OnInventoryUpdated.Subscribe([this] { InventoryUpdated(); });
        connections += model->OnSkinUpdated.Subscribe([this](const std::string& id) { wornSkin = id; });
    }
    connections += Level::OnLevelComplete.Subscribe([this](bool isBonus, int coins) {
        Credit(CoinSource::Level, coins);
        levelCompleted = true;
        lossesSinceComplete = 0;
        if (isBonus) {
            ++bonusWins;
            // Kept for the multiplier video, which is reported after the bonus level has paid its
            // plain reward.
            lastBonusCoins = coins;
        } else {
            ++regularWins;
        }
    });
    connections += Level::OnLevelLosed.Subscribe([this] {
        ++lossesSinceComplete;
        // Raised before the level credits what was picked up and not yet paid.
        if (const Level* level = scene.GetLevel()) {
            // Only the unpaid part is added: with 30 coins picked up and 20 already credited, 10
            // go to the lost level.
            Credit(CoinSource::LostLevel, level->RewardedCoinsCount() - level->CreditedCoinsCount());
        }
    });
    connections += Ui::UiManager::OnSkip.Subscribe([this] {
        ++skips;
        if (const Level* level = scene.GetLevel()) {
            Credit(CoinSource::Skip, level->LeveReward());
        }
    });
    connections += Stage::OnGameKeyCollected.Subscribe([this] {
        ++keys;
        ++keysCollected;
    });
    connections += Ui::GameKeyPopup::OnChestButton.Subscribe([this] { ChestOpened(); });
    connections += Ui::GameKeyPopup::OnAllKeySpend.Subscribe([this] { firstKeySetSpent = true; });
    connections += Ui::PrizePopup::OnOpenPrize.Subscribe([this] { PrizeOpened(); });
    connections += Managers::AdvertisingManager::OnRewardedReported.Subscribe(
        [this](const std::string& placement, bool earned) {
            // A video closed before its reward gives nothing, so it is neither counted nor
            // credited.
            if (!earned) {
                return;
            }
            ++videos[placement];
            if (placement == Message::PLACEMENT_SHOP_COINS) {
                Credit(CoinSource::ShopVideo, coinsForShopVideo);
            } else if (placement == Message::PLACEMENT_BONUS_MULTIPLIER) {
                // The plain reward was credited when the level completed, so only the rest is
                // added. For 20 coins and a multiplier of 5 that is 20 * 4 = 80, which makes 100
                // in all.
                Credit(CoinSource::BonusMultiplier, lastBonusCoins * (coinsMultiplier - 1));
            }
        });
}

// Call it each frame: a popup that opens and closes between two calls is not seen. Each popup
// object is remembered, so it counts once however many frames it stays up.
void AutoplayLedger::Update() {
    if (!begun) {
        return;
    }
    // The chest popup takes every key held the moment it opens.
    if (engine::GameObject* popup = BotPlayer::FindShown("GameKeyPopup");
        popup && chestPopup.Get() != popup) {
        chestPopup = popup;
        // A new popup brings new chests, so the list of counted ones starts again. Holding 3 keys
        // here adds 3 to keysSpent and leaves 0 held.
        chestsCounted.clear();
        ++chestPopups;
        keysSpent += keys;
        keys = 0;
    }
    if (engine::GameObject* popup = BotPlayer::FindShown("BuyHumanPopup");
        popup && offerPopup.Get() != popup) {
        // The skin on offer is chosen in the popup's first frame.
        const Ui::BuyHumanPopup* offer = popup->GetComponent<Ui::BuyHumanPopup>();
        // Until a skin is chosen the popup is not remembered, so the next frame looks again
        // instead of losing the offer.
        if (offer && offer->BouthItem()) {
            offerPopup = popup;
            ++offers[offer->BouthItem()->InventoryId()];
        }
    }
    if (engine::GameObject* popup = BotPlayer::FindShown("RateUsPopup"); popup && ratePopup.Get() != popup) {
        ratePopup = popup;
        rateShown = true;
    }
}

void AutoplayLedger::Credit(CoinSource source, int amount) {
    credited[static_cast<std::size_t>(source)] += amount;
}

// Start plus all credits minus the skins bought: a start of 100, credits of 70 and a skin for 50
// give 120.
int AutoplayLedger::ExpectedCoins() const {
    return startCoins + std::accumulate(credited.begin(), credited.end(), 0) - spent;
}

int AutoplayLedger::VideosWatched() const {
    int total = 0;
    for (const auto& [placement, count] : videos) {
        total += count;
    }
    return total;
}

// Looks the placement up without adding it, so asking about a video that was not watched leaves
// the summary's list unchanged.
int AutoplayLedger::VideosWatched(const std::string& placement) const {
    const auto found = videos.find(placement);
    return found == videos.end() ? 0 : found->second;
}

// Goes through the items added since the last call, several at once if need be. This relies on new
// items being put at the end of the inventory. An empty entry is recorded with an empty id and
// still moves the position on.
void AutoplayLedger::InventoryUpdated() {
    Profile::IUserProfileModel* model = Model();
    if (!model) {
        return;
    }
    const auto& items = model->InventoryItems();
    for (; itemsSeen < items.size(); ++itemsSeen) {
        const std::string id = items[itemsSeen] ? items[itemsSeen]->InventoryId() : std::string();
        unlocked.push_back(id);
        const Shop::TamroShopGood* good = nullptr;
        if (catalogue) {
            for (const Shop::TamroShopGood& entry : catalogue->Goods) {
                if (entry._inventoryId == id) {
                    good = &entry;
                    break;
                }
            }
        }
        // The unlock goes by the price's kind: coins are taken, a video or the keys of a chest paid.
        if (!good || good->Currency == Shop::TamroShopGoodsCurrency::Key) {
            ++skinsFromChests;
        } else if (good->Currency == Shop::TamroShopGoodsCurrency::Ad) {
            ++skinsByVideo;
        } else {
            ++skinsBought;
            // The fraction of a price is dropped, so 250.9 takes 250 coins from the expected
            // balance.
            spent += static_cast<int>(std::trunc(good->Price));
        }
    }
}

// The event does not say which chest was pressed, so the popup's chests are searched for it. The
// prize goes to the skins or to the coins, not to both.
void AutoplayLedger::ChestOpened() {
    const Ui::GameKeyPopup* popup = Shown<Ui::GameKeyPopup>("GameKeyPopup");
    if (!popup) {
        return;
    }
    // The chest just opened is the one face up that was not counted yet.
    for (const engine::Ref<Ui::GameKeyRewardButton>& chest : popup->RewardButtons()) {
        if (!chest || !chest->IsFaceUp()) {
            continue;
        }
        const engine::Ref<engine::GameObject> object(&chest->GetGameObject());
        if (std::find(chestsCounted.begin(), chestsCounted.end(), object) != chestsCounted.end()) {
            continue;
        }
        chestsCounted.push_back(object);
        ++chestsOpened;
        const Ui::RewardInfo& prize = chest->GetReward();
        if (prize.isHuman && prize.shopItem) {
            skinPrizes.push_back(prize.shopItem->InventoryId());
        } else {
            Credit(CoinSource::Chest, prize.coinsCount);
        }
        // One event stands for one chest, so the search ends at the first new one.
        return;
    }
}

// A gift skin is only noted as a prize, for Compare to look up among the owned skins; a coin gift
// is credited at once.
void AutoplayLedger::PrizeOpened() {
    const Ui::PrizePopup* popup = Shown<Ui::PrizePopup>("PrizePopup");
    if (!popup) {
        return;
    }
    ++giftsOpened;
    const Ui::RewardInfo& prize = popup->Reward();
    if (prize.isHuman && prize.shopItem) {
        skinPrizes.push_back(prize.shopItem->InventoryId());
    } else {
        Credit(CoinSource::Gift, prize.coinsCount);
    }
}

// Expects a store opened afresh after play, so that the values come from the save itself. An empty
// list means nothing differed, but it is also the answer when Begin was not called.
std::vector<std::string> AutoplayLedger::Compare(const platform::IKeyValueStore& reopened) const {
    std::vector<std::string> differences;
    if (!begun) {
        return differences;
    }
    const auto expect = [&differences](const std::string& what, int onDisk, int expected,
                                       const std::string& why) {
        if (onDisk != expected) {
            differences.push_back(
                fmt::format("{} on disk {}, expected {} ({})", what, onDisk, expected, why));
        }
    };
    std::string credits;
    for (int i = 0; i < SOURCES; ++i) {
        credits +=
            fmt::format("{}{} {}", i ? ", " : "", SOURCE_NAMES[i], credited[static_cast<std::size_t>(i)]);
    }
    expect("coins", reopened.GetInt(Managers::CoinManager::PLAYER_COINS_COUNT, 0), ExpectedCoins(),
           fmt::format("start {} + {} - skins {}", startCoins, credits, spent));
    expect("keys", reopened.GetInt(Managers::GameKeyManager::CURRENT_KEYS_COUNT, 0), keys,
           fmt::format("{} picked up, {} spent on {} chest popups", keysCollected, keysSpent, chestPopups));

    const std::vector<std::string> owned = Profile::Impl::PlayerPrefsStorage::SplitInventoryIds(
        reopened.GetString(Profile::Impl::PlayerPrefsStorage::PLAYER_INVENTORY_ITEMS, ""));
    std::vector<std::string> expectedItems = startItems;
    expectedItems.insert(expectedItems.end(), unlocked.begin(), unlocked.end());
    // The order counts as well as the content: the starting skins first, then the unlocked ones in
    // the order they came.
    if (owned != expectedItems) {
        differences.push_back(
            fmt::format("skins on disk {}, expected {}", Joined(owned), Joined(expectedItems)));
    }
    // Sorting puts equal ids side by side for adjacent_find, which reports the first repeated
    // skin. It works on a copy because the search below still uses the list as stored.
    std::vector<std::string> sorted = owned;
    std::sort(sorted.begin(), sorted.end());
    if (const auto twice = std::adjacent_find(sorted.begin(), sorted.end()); twice != sorted.end()) {
        differences.push_back(fmt::format("skin {} is owned twice", *twice));
    }
    for (const std::string& prize : skinPrizes) {
        // A skin whose id holds "default" is owned without being stored.
        if (prize.find(Managers::PlayerSkinManager::DEFAULT_SKIN_PREFIX) == std::string::npos &&
            std::find(owned.begin(), owned.end(), prize) == owned.end()) {
            differences.push_back(fmt::format("skin {} was won but is not owned on disk", prize));
        }
    }
    const std::string worn = reopened.GetString(Managers::PlayerSkinManager::CURRENT_SKIN,
                                                Managers::PlayerSkinManager::DEFAULT_SKIN);
    if (worn != wornSkin) {
        differences.push_back(fmt::format("worn skin on disk {}, expected {}", worn, wornSkin));
    }

    // Skips move the level number on just as wins do, while bonus wins have a counter of their
    // own. From level 4, 3 wins and 1 skip should leave 8.
    expect("LastCompletedLevel", reopened.GetInt(LevelManager::LAST_COMPLETED_LEVEL, 0),
           startLevel + regularWins + skips,
           fmt::format("start {} + {} levels won + {} skipped", startLevel, regularWins, skips));
    expect("BonusLevelNumber", reopened.GetInt(Managers::StatisticsManager::BONUS_LEVEL_NUMBER, 1),
           startBonusNumber + bonusWins,
           fmt::format("start {} + {} bonus levels won", startBonusNumber, bonusWins));
    // The starting count of attempts is not recorded, so the value can be foretold only after a
    // completed level has set it back to zero. The default of -1 makes a missing key show up as a
    // difference.
    if (levelCompleted) {
        expect("LevelAttemptsCount", reopened.GetInt(Managers::StatisticsManager::LEVEL_ATTEMPTS_COUNT, -1),
               lossesSinceComplete, "losses since the last completed level");
    }
    // If the key was there at the start, its presence says nothing about this run, so the check is
    // left out.
    if (!rateShownBefore && rateShown != reopened.HasKey(LevelManager::SHOW_RATE_US)) {
        differences.push_back(fmt::format("the rating popup was {}shown but \"{}\" is {}on disk",
                                          rateShown ? "" : "not ", LevelManager::SHOW_RATE_US,
                                          rateShown ? "not " : ""));
    }
    for (const auto& [id, before] : startOffers) {
        const auto shown = offers.find(id);
        // A skin that was not offered in this run must keep the count it started with.
        const int times = shown == offers.end() ? 0 : shown->second;
        expect(std::string(Ui::BuyHumanPopup::HUMAN_BUY_TRY_COUNT) + id,
               reopened.GetInt(Ui::BuyHumanPopup::HUMAN_BUY_TRY_COUNT + id, 0), before + times,
               fmt::format("start {} + {} offers shown", before, times));
    }
    expect(Ui::GameKeyPopup::IS_FIRST_KEY_REWARD, reopened.GetInt(Ui::GameKeyPopup::IS_FIRST_KEY_REWARD, 1),
           firstKeySetSpent ? 0 : 1, firstKeySetSpent ? "a set of chest keys was used up" : "no set used up");
    return differences;
}

std::string AutoplayLedger::Summary() const {
    std::string credits;
    for (int i = 0; i < SOURCES; ++i) {
        // Sources that paid nothing are left out here, while Compare lists all of them to show the
        // whole sum.
        if (const int amount = credited[static_cast<std::size_t>(i)]) {
            credits += fmt::format("{}{} {}", credits.empty() ? "" : ", ", SOURCE_NAMES[i], amount);
        }
    }
    std::string watched;
    for (const auto& [placement, count] : videos) {
        watched += fmt::format("{}{} {}", watched.empty() ? "" : ", ", placement, count);
    }
    return fmt::format("economy: coins {} -> {} (+{}; -{} on skins)\n"
                       "  keys: {} picked up, {} spent on {} chest popups, {} held\n"
                       "  chests opened: {}; gifts opened: {}; levels skipped: {}\n"
                       "  videos watched: {}{}\n"
                       "  skins: {} bought for coins, {} unlocked by video, {} won in chests; worn {}",
                       startCoins, ExpectedCoins(), credits.empty() ? "nothing" : credits, spent,
                       keysCollected, keysSpent, chestPopups, keys, chestsOpened, giftsOpened, skips,
                       VideosWatched(), watched.empty() ? std::string() : " (" + watched + ")", skinsBought,
                       skinsByVideo, skinsFromChests, wornSkin);
}

}
