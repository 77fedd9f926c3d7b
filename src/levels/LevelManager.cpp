/*
 * Runs the cycle from one level to the next and keeps the stored number of completed levels.
 * CreateNewLevel clears the old level, has the generator build stages for that number, hands them
 * to the level and announces the result. Level events then move the stage counter and the
 * progress. The answers that end a level go through ClaimReward, which may put popups in between
 * before it comes back to CreateNewLevel. Popup callbacks hold a checked reference, so one that
 * runs after the manager is gone starts no level.
 */
#include "levels/LevelManager.h"

#include "ball/Ball.h"
#include "characters/HumanContent.h"
#include "common/ServiceLocator.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "levels/Generator.h"
#include "levels/ILevelPopups.h"
#include "levels/Level.h"
#include "levels/Stage.h"
#include "platform/IKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/StoredCounter.h"
#include "profile/CoinCurrency.h"
#include "profile/IUserProfileModel.h"
#include "profile/KeyCurrency.h"
#include "profile/StatisticsManager.h"
#include "services/AnalyticsKeys.h"
#include "services/AnalyticsManager.h"
#include "services/RemoteConfigManager.h"
#include "shop/IShop.h"

namespace {

using Keys = Integration::AnalyticsKeys;

Profile::IUserProfileModel* ProfileModel() {
    Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance();
    return statistics ? statistics->UserProfileModel() : nullptr;
}

// Reads 0 when the statistics manager, the model or the wallet is missing, so without a profile no
// key popup appears and no skin with a price is affordable.
template <typename Currency>
float WalletAmount() {
    Profile::IUserProfileModel* model = ProfileModel();
    std::shared_ptr<Profile::ICurrency> wallet = model ? model->GetWallet<Currency>() : nullptr;
    return wallet ? wallet->Amount() : 0.0f;
}

}

LevelManager::LevelManager() = default;

LevelManager::~LevelManager() {
    if (instance == this) {
        instance = nullptr;
    }
}

void LevelManager::SetSettings(const LevelManagerSettings& value) {
    settings = value;
    settingsGiven = true;
}

void LevelManager::Awake() {
    instance = this;
    stages.clear();
    if (!store) {
        store = platform::PlatformServices::Current().store;
    }
    // Settings given through SetSettings before Awake win over the loaded ones; when loading gives
    // nothing either, the defaults stay.
    if (!settingsGiven) {
        if (std::optional<LevelManagerSettings> loaded = LevelManagerSettings::Load()) {
            settings = *loaded;
        }
    }
    // Only a game scene started without the start-up scene gets here without a configuration.
    if (!Managers::RemoteConfigManager::Instance()) {
        ownRemoteConfig = std::make_unique<Managers::RemoteConfigManager>();
        ownRemoteConfig->Init();
    }
    if (!gameKeyPrefab && !settings.gameKeyPrefab.empty()) {
        engine::Resources* resources = engine::Resources::Instance();
        engine::TemplateResult key =
            resources ? resources->Load(settings.gameKeyPrefab) : engine::TemplateResult{};
        if (key) {
            gameKeyPrefab = key.asset;
        } else {
            engine::Log::Error("LevelManager: the key template \"{}\" did not load; no key is placed",
                               settings.gameKeyPrefab);
        }
    }
    HumanContent::SetCurrent(humanContent);
    Stage::SetGameKeyPrefab(gameKeyPrefab);
    connections += Level::OnStageCompleted.Subscribe(
        [this](int index, const std::string& name) { Level_OnStageCompleted(index, name); });
    connections += Level::OnBallCreated.Subscribe([this](Ball& created) { ball = &created; });
    connections += Level::OnLevelComplete.Subscribe(
        [this](bool isBonusLevel, int coinsCount) { Level_OnLevelComplete(isBonusLevel, coinsCount); });
    // Read only now, because the value comes from the remote configuration, which is made above
    // when none existed.
    gameBetweenLevelTMP = LevelsBetweenPrize();
    engine::Time::SetTargetFrameRate(60);
}

void LevelManager::Start() {
    CreateNewLevel();
    isNeedShowRateUs = !(store && store->HasKey(SHOW_RATE_US));
    ServiceLocator* locator = ServiceLocator::Instance();
    tamroShop = locator ? locator->Get<Shop::IShop>() : nullptr;
    if (tamroShop) {
        tamroShop->Open();
    } else {
        engine::Log::Error("LevelManager: no shop service, no skin is offered between levels");
    }
}

// Shared values are cleared only when they are still the ones this manager set, so a manager that
// took over in the meantime keeps its own.
void LevelManager::OnDestroy() {
    connections.Clear();
    if (tamroShop) {
        tamroShop->Close();
        tamroShop = nullptr;
    }
    if (HumanContent::Current() == humanContent) {
        HumanContent::SetCurrent(nullptr);
    }
    if (Stage::GameKeyPrefab() == gameKeyPrefab) {
        Stage::SetGameKeyPrefab(nullptr);
    }
    if (ownRemoteConfig && Managers::RemoteConfigManager::Instance() == ownRemoteConfig.get()) {
        Managers::RemoteConfigManager::ClearInstance();
    }
    if (instance == this) {
        instance = nullptr;
    }
}

// The old stages, the level's state and the counters are cleared before OnLevelDestroyed is
// raised, so its listeners find them already reset. OnLevelCreated comes last, once the level has
// its stages; when nothing could be built, the method returns before that and announces no level.
void LevelManager::CreateNewLevel() {
    if (!level || !generator) {
        engine::Log::Error("LevelManager: no level or generator, no level is built");
        return;
    }
    generator->ResetGenerator();
    level->ClearLevel();
    currentStagesCount = 0;
    currentStageNumber = 0;
    OnLevelDestroyed.Raise();

    // The number is a count from 0: with 4 levels completed the generator gets 4, and
    // OnLevelCreated announces level 5.
    const int levelNumber = LastCompletedLevel();
    stages = generator->GenerateAndInstantiateLevel(levelNumber, isCurrentLevelBonus);
    currentStagesCount = static_cast<int>(stages.size());
    if (stages.empty() || !stages.front()) {
        engine::Log::Error("LevelManager: level {} has no stages and cannot be played", levelNumber);
        return;
    }
    // The people on the pitch dress for the theme when they are built, the kicker among them.
    HumanContent::SetCurrentStagesType(stages.front()->Type());
    level->SetNewStages(stages, isCurrentLevelBonus);

    if (isCurrentLevelBonus) {
        Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance();
        Managers::AnalyticsManager::LogEvent(
            Keys::Message::BONUS_LEVEL_START,
            {{Keys::KeyNames::BONUS_LEVEL_NUMBER, statistics ? statistics->BonusLevelNumber() : 1}}, false);
    } else {
        Managers::AnalyticsManager::LogEvent(Keys::ParameterNames::LEVEL_START, {}, false);
    }
    OnLevelCreated.Raise(stages, platform::StoredCounter::SaturatingAdd(levelNumber, 1), isCurrentLevelBonus);
}

// Whole percent, rounded down: 1 of 3 stages gives 100 / 3 = 33. The check avoids a division by
// zero while no level is built.
int LevelManager::CalcProgressPercent() const {
    return currentStagesCount > 0 ? currentStageNumber * 100 / currentStagesCount : 0;
}

StageType LevelManager::CurrentStagesType() const {
    return level ? level->LevelType() : StageType::Field;
}

// The index counts from 0, so after stage 0 the number is 1: both the count of completed stages
// and the index of the next one, which is what ResetStage takes.
void LevelManager::Level_OnStageCompleted(int index, const std::string& name) {
    currentStageNumber = index + 1;
    currentStageName = name;
}

void LevelManager::Level_OnLevelComplete(bool isBonusLevel, int /*coinsCount*/) {
    if (isBonusLevel) {
        return;
    }
    AddCompletedLevel();
    --gameBetweenLevelTMP;
}

void LevelManager::EndScreen_OnNextLevel() {
    ClaimReward(false, false);
}

void LevelManager::DeadScreen_OnRestart() {
    ClaimReward(true, false);
}

void LevelManager::RestartScreen_OnRestartNew() {
    ClaimReward(true, false);
}

// The generator rebuilds the stage first, so the level continues when the old instance has already
// been replaced.
void LevelManager::DeadScreen_OnReborn() {
    if (generator) {
        generator->ResetStage(currentStageNumber);
    }
    if (level) {
        level->DeadScreen_OnReborn();
    }
}

void LevelManager::DebugScreen_OnSetLevel(int levelNumber) {
    SetLastCompletedLevel(levelNumber);
    CreateNewLevel();
}

// A skip counts as a completed level and pays its coins. Progress is stored first, and a failed
// payment is only logged, so the next level still comes. The event sends the stage number counted
// from 1.
void LevelManager::UiManager_OnSkip() {
    Managers::AnalyticsManager::LogEvent(Keys::ParameterNames::LEVEL_SKIP,
                                         {{Keys::KeyNames::STAGES_NUMBER, currentStageNumber + 1},
                                          {Keys::KeyNames::STAGES_NAME, currentStageName}},
                                         false);
    AddCompletedLevel();
    Profile::IUserProfileModel* model = ProfileModel();
    const int reward = level ? level->LeveReward() : 0;
    if (!model || !model->UpdateWallet<Profile::CoinCurrency>(static_cast<float>(reward))) {
        engine::Log::Error("LevelManager: the {} coins of the skipped level could not be credited", reward);
    }
    ClaimReward(false, true);
}

// Tries the popups in a fixed order, and the first that opens takes over: rating, keys, gift, then
// the skin offer. The rating leads straight to the new level, as does a skip; a loss leaves out
// only the gift. Key and gift popups continue with the skin offer, so two popups may follow each
// other.
void LevelManager::ClaimReward(bool isLose, bool isSkip) {
    if (LastCompletedLevel() == levelForRateUs && isNeedShowRateUs) {
        // Shown at most once: the flag is stored while the popup is open, so a run that ends before
        // it closes does not ask again. Without popups nothing is used up.
        auto next = [self = engine::Ref<LevelManager>(this)] {
            if (LevelManager* manager = self.Get()) {
                manager->CreateNewLevel();
            }
        };
        if (ShowPopup(PopupType::RateUs, next)) {
            WriteInt(SHOW_RATE_US, 1);
            isNeedShowRateUs = false;
            return;
        }
    }
    if (isSkip) {
        CreateNewLevel();
        return;
    }
    auto callback = [self = engine::Ref<LevelManager>(this)] {
        if (LevelManager* manager = self.Get()) {
            manager->OfferSkinThenNewLevel();
        }
    };
    if (TryShowKeyPopup(callback)) {
        return;
    }
    if (!isLose && TryShowGiftPopup(callback)) {
        return;
    }
    callback();
}

void LevelManager::OfferSkinThenNewLevel() {
    auto next = [self = engine::Ref<LevelManager>(this)] {
        if (LevelManager* manager = self.Get()) {
            manager->CreateNewLevel();
        }
    };
    if (!TryShowBuyHumanPopup(next)) {
        CreateNewLevel();
    }
}

// The amount is cut to a whole number and must be exactly 3; 2 or 4 keys open nothing.
bool LevelManager::TryShowKeyPopup(const std::function<void()>& callback) {
    if (static_cast<int>(WalletAmount<Profile::KeyCurrency>()) != 3) {
        return false;
    }
    return ShowPopup(PopupType::GameKey, callback);
}

// The counter drops by one with each completed regular level: from 3 it reaches 0 after three of
// them. It starts again only when the popup really opened, so a refused gift stays due and is
// tried again at the next chance.
bool LevelManager::TryShowGiftPopup(const std::function<void()>& callback) {
    if (gameBetweenLevelTMP > 0 || LastCompletedLevel() < settings.minLevelsForGift) {
        return false;
    }
    if (!ShowPopup(PopupType::Prize, callback)) {
        return false;
    }
    gameBetweenLevelTMP = LevelsBetweenPrize();
    return true;
}

// Picks the cheapest locked item of category 0 that the coins cover and that has not used up its
// offers; on equal cost the first one stays. With 500 coins and items at 450, 300 and 600, the
// third is too dear and the one at 300 is chosen.
bool LevelManager::TryShowBuyHumanPopup(const std::function<void()>& callback) {
    if (!tamroShop) {
        return false;
    }
    const float coins = WalletAmount<Profile::CoinCurrency>();
    std::shared_ptr<Shop::IShopItem> chosen;
    for (const std::shared_ptr<Shop::IShopItem>& item : tamroShop->Goods()) {
        if (!item || item->CategoryId() != 0 || item->Cost() > coins || !item->IsLocked() ||
            ReadInt(HUMAN_BUY_TRY_COUNT_PREFIX + item->InventoryId(), 0) == MAX_BUY_HUMAN_OFFERS) {
            continue;
        }
        if (!chosen || chosen->Cost() > item->Cost()) {
            chosen = item;
        }
    }
    if (!chosen) {
        return false;
    }
    const std::string countKey = HUMAN_BUY_TRY_COUNT_PREFIX + chosen->InventoryId();
    // The offer is counted when the popup calls back, not when it opens. The manager is looked up
    // after the callback, because it may be gone by then.
    return ShowPopup(PopupType::BuyHuman, [self = engine::Ref<LevelManager>(this), callback, countKey] {
        if (callback) {
            callback();
        }
        if (LevelManager* manager = self.Get()) {
            manager->WriteInt(countKey, manager->ReadInt(countKey, 0) + 1);
        }
    });
}

bool LevelManager::ShowPopup(PopupType type, std::function<void()> callback) {
    return popups && popups->ShowPopup(type, std::move(callback));
}

int LevelManager::LastCompletedLevel() const {
    const int value = ReadInt(LAST_COMPLETED_LEVEL, 0);
    return value < 0 ? 0 : value;
}

void LevelManager::AddCompletedLevel() {
    // Saturates: the level number never wraps round to a negative or earlier level.
    SetLastCompletedLevel(platform::StoredCounter::SaturatingAdd(LastCompletedLevel(), 1));
}

void LevelManager::SetLastCompletedLevel(int value) {
    WriteInt(LAST_COMPLETED_LEVEL, value < 0 ? 0 : value);
}

int LevelManager::LevelsBetweenPrize() const {
    const Managers::RemoteConfigManager* remote = Managers::RemoteConfigManager::Instance();
    return remote ? remote->CurrentConfig().LevelsBetweenPrize() : 1;
}

int LevelManager::ReadInt(const std::string& key, int defaultValue) const {
    return store ? store->GetInt(key, defaultValue) : defaultValue;
}

// A failed write is logged and nothing more, so play goes on with what the store still holds.
void LevelManager::WriteInt(const std::string& key, int value) {
    if (!store || !store->SetInt(key, value)) {
        engine::Log::Error("LevelManager: \"{}\" = {} could not be stored", key, value);
    }
}
