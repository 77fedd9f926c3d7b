#pragma once

#include "common/StageType.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"
#include "levels/LevelSettings.h"
#include "levels/PopupType.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Template;
}
namespace platform {
class IKeyValueStore;
}
namespace Managers {
class RemoteConfigManager;
}
namespace Shop {
class IShop;
}

class Ball;
class Generator;
class HumanContent;
class ILevelPopups;
class Level;
class Stage;

/// The game scene's one owner of the level cycle: keeps the stored level number, has the generator
/// build each level and hands it to the level session, follows the current stage, and runs the step
/// between two levels (the rate-us request once, the key chest at three keys, the gift every few
/// levels, the offer of an affordable skin, then the next level). The screens' buttons reach it
/// through the `..._On...` handlers. Main thread only.
class LevelManager : public engine::Component {
public:
    /// Store key of the level number.
    static constexpr const char* LAST_COMPLETED_LEVEL = "LastCompletedLevel";
    /// Store key written as 1 once the rate-us popup was shown.
    static constexpr const char* SHOW_RATE_US = "Show_RateUs";
    /// Prefix of the store key, followed by a skin's inventory id, counting the offers of that skin.
    static constexpr const char* HUMAN_BUY_TRY_COUNT_PREFIX = "human_buy_try_count_";
    /// A skin offered this many times is not offered again.
    static constexpr int MAX_BUY_HUMAN_OFFERS = 2;

    /// A new level is ready: its stages, the level number shown to the player (`LastCompletedLevel`
    /// + 1) and whether it is a bonus level.
    static inline engine::StaticEvent<LevelManager, const std::vector<engine::Ref<Stage>>&, int, bool>
        OnLevelCreated;
    /// The previous level is about to be replaced.
    static inline engine::StaticEvent<LevelManager> OnLevelDestroyed;

    LevelManager();
    /// Clears `Instance` when it is this manager.
    ~LevelManager() override;

    /// The manager of the game scene, or nullptr; set when it is created, cleared when destroyed.
    static LevelManager* Instance() { return instance; }

    /// The level session, the generator, the people's skin content and the key template (loaded from
    /// the settings' path when none is given); set before the object wakes. None is owned.
    void SetLevel(Level* value) { level = value; }
    void SetGenerator(Generator* value) { generator = value; }
    void SetHumanContent(HumanContent* value) { humanContent = value; }
    void SetGameKeyPrefab(std::shared_ptr<const engine::Template> value) { gameKeyPrefab = std::move(value); }
    /// Replaces the tuned values (content/tuning/level.json is read on wake when none were given).
    void SetSettings(const LevelManagerSettings& value);
    const LevelManagerSettings& Settings() const { return settings; }
    /// The store of the level number and the offer counts (nullptr: the process's store); not owned.
    void SetStore(platform::IKeyValueStore* value) { store = value; }
    /// What opens the popups between levels (not owned). Without one no popup is shown and every step
    /// goes straight on to the next level.
    void SetPopups(ILevelPopups* value) { popups = value; }

    /// Builds and starts the level of the stored level number.
    void CreateNewLevel();
    /// Share of the current level's stages passed, in whole percent (0 without a level).
    int CalcProgressPercent() const;

    /// The end screen's next-level button.
    void EndScreen_OnNextLevel();
    /// The dead screen's restart button.
    void DeadScreen_OnRestart();
    /// The restart screen's button.
    void RestartScreen_OnRestartNew();
    /// The dead screen's continue: rebuilds the stage being played and has the level put the ball
    /// back on it (the one handler of that button for both).
    void DeadScreen_OnReborn();
    /// The debug screen's level choice: the level number becomes `levelNumber` (at least 0) and that
    /// level is built.
    void DebugScreen_OnSetLevel(int levelNumber);
    /// The skip video was watched: the level counts as passed and pays its reward.
    void UiManager_OnSkip();

    /// The level number: regular levels completed or skipped (stored; the player sees it + 1). Never
    /// below 0 and never beyond the largest int.
    int LastCompletedLevel() const;
    void SetLastCompletedLevel(int value);

    /// The key template every stage places.
    const std::shared_ptr<const engine::Template>& GameKeyPrefab() const { return gameKeyPrefab; }
    /// The current level's ball, or nullptr.
    Ball* CurrentBall() const { return ball.Get(); }
    /// Index of the stage being played, from 0.
    int CurrentStageNumber() const { return currentStageNumber; }
    /// Name of the last completed stage.
    const std::string& CurrentStageName() const { return currentStageName; }
    /// Number of stages of the current level.
    int CurrentStagesCount() const { return currentStagesCount; }
    /// Theme of the current level's first stage.
    StageType CurrentStagesType() const;
    /// The people's skin content, or nullptr.
    HumanContent* GetHumanContent() const { return humanContent; }
    /// True while the current level is a bonus level.
    bool IsCurrentLevelBonus() const { return isCurrentLevelBonus; }
    /// Regular levels left until the gift popup may show.
    int GameBetweenLevelTMP() const { return gameBetweenLevelTMP; }
    /// True while the rate-us popup was never shown.
    bool IsNeedShowRateUs() const { return isNeedShowRateUs; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Level_OnStageCompleted(int index, const std::string& name);
    void Level_OnLevelComplete(bool isBonusLevel, int coinsCount);
    void ClaimReward(bool isLose, bool isSkip);
    bool TryShowKeyPopup(const std::function<void()>& callback);
    bool TryShowGiftPopup(const std::function<void()>& callback);
    bool TryShowBuyHumanPopup(const std::function<void()>& callback);
    void AddCompletedLevel();
    bool ShowPopup(PopupType type, std::function<void()> callback);
    void OfferSkinThenNewLevel();
    int LevelsBetweenPrize() const;
    int ReadInt(const std::string& key, int defaultValue) const;
    void WriteInt(const std::string& key, int value);

    static inline LevelManager* instance = nullptr;

    Level* level = nullptr;
    Generator* generator = nullptr;
    HumanContent* humanContent = nullptr;
    std::shared_ptr<const engine::Template> gameKeyPrefab;
    LevelManagerSettings settings;
    bool settingsGiven = false;
    platform::IKeyValueStore* store = nullptr;
    ILevelPopups* popups = nullptr;
    std::unique_ptr<Managers::RemoteConfigManager> ownRemoteConfig;

    Shop::IShop* tamroShop = nullptr;
    std::vector<engine::Ref<Stage>> stages;
    int currentStageNumber = 0;
    std::string currentStageName;
    int currentStagesCount = 0;
    int gameBetweenLevelTMP = 0;
    int levelForRateUs = 2;
    bool isCurrentLevelBonus = false;
    bool isNeedShowRateUs = false;
    engine::Ref<Ball> ball;

    engine::Connections connections;
};
