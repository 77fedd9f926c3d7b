#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <cstdint>
#include <string>

namespace Profile {
class IUserProfileModel;
}

namespace Managers {

/// The play statistics sent with analytics: attempts and revives of the current level and of the
/// analytics session, the last stage reached, the next bonus level's number, the session id and the
/// active play time of the run. The counters live in the key-value store and survive restarts; the end
/// of the previous run's session is reported when the next run starts. Also the game's access point to
/// the profile model. A scene component; main thread only.
class StatisticsManager : public engine::Component {
public:
    /// Keys of the stored entries ("CurrentStageName" holds a string, the others integers).
    static constexpr const char* FIRST_GAME_START = "First_Game_Start";
    static constexpr const char* CURRENT_STAGE_NAME = "CurrentStageName";
    static constexpr const char* CURRENT_STAGE_NUMBER = "CurrentStageNumber";
    static constexpr const char* LEVEL_ATTEMPTS_COUNT = "LevelAttemptsCount";
    static constexpr const char* LEVEL_REVIVES_COUNT = "LevelRevivesCount";
    static constexpr const char* SESSION_ATTEMPTS_COUNT = "SessionAttemptsCount";
    static constexpr const char* SESSION_REVIVES_COUNT = "SessionRevivesCount";
    static constexpr const char* LST_SEC_IN_GAME = "LastSecsInGame";
    static constexpr const char* SESSION_ID = "SessionId";
    static constexpr const char* BONUS_LEVEL_NUMBER = "BonusLevelNumber";

    /// Clears `Instance` when it is this manager.
    ~StatisticsManager() override;

    /// The manager of the game scene, or nullptr; set when it is created, cleared when destroyed.
    static StatisticsManager* Instance() { return instance; }

    /// Stored counters; absent entries read as the defaults given.
    /// Name of the last completed stage ("no").
    std::string CurrentStageName() const;
    void SetCurrentStageName(const std::string& value);
    /// Index plus 1 of the last completed stage in its level (1).
    int CurrentStageNumber() const;
    void SetCurrentStageNumber(int value);
    /// Tries of the current level (1; 0 right after a completed level).
    int LevelAttemptsCount() const;
    void SetLevelAttemptsCount(int value);
    /// Restarts of the current level from the dead screen (0).
    int LevelRevivesCount() const;
    void SetLevelRevivesCount(int value);
    /// Lost levels in this analytics session (0).
    int SessionAttemptsCount() const;
    /// Restarts from the dead screen in this analytics session (0).
    int SessionRevivesCount() const;
    /// Active seconds of the run, stored at its last pause (0).
    int LastSecInGame() const;
    /// The analytics session's number (1).
    int SessionId() const;
    /// Number of the next bonus level (1).
    int BonusLevelNumber() const;
    void SetBonusLevelNumber(int value);

    /// Active seconds of this run: wall-clock seconds since the manager was created, rounded to the
    /// nearest integer (halves to even), minus the paused seconds.
    int SecInSession();
    /// The registry's profile model, fetched when the manager is created; nullptr when there was none.
    Profile::IUserProfileModel* UserProfileModel() const { return userProfileModel; }
    /// True when this is the first start ever.
    bool IsFirstOpen() const { return isFirstOpen; }
    /// Debug switch: every skin counts as owned by the profile model while this manager lives. Never
    /// stored; off when the manager is created.
    bool IsAllCharacterOpen() const { return isAllCharacterOpen; }
    void SetIsAllCharacterOpen(bool value) { isAllCharacterOpen = value; }

    /// A level was lost: one more attempt of the level and of the session.
    void LevelOnLevelLosed();
    /// Stage `index` (from 0) of the level, named `stageName`, was completed.
    void LevelOnStageCompleted(int index, const std::string& stageName);
    /// The dead screen restarted the level: one more revive of the level and of the session.
    void DeadScreenOnRestart();
    /// Subscribes the two level handlers above to the level's `onLevelLosed()` and
    /// `onStageCompleted(index, stageName)`; the subscriptions end when this manager is destroyed.
    template <typename LevelLosed, typename StageCompleted>
    void ConnectLevelEvents(LevelLosed& onLevelLosed, StageCompleted& onStageCompleted) {
        connections += onLevelLosed.Subscribe([this] { LevelOnLevelLosed(); });
        connections += onStageCompleted.Subscribe(
            [this](int index, const std::string& stageName) { LevelOnStageCompleted(index, stageName); });
    }
    /// Subscribes `DeadScreenOnRestart` to the dead screen's `onRestart()`; it ends with this manager.
    template <typename Restart>
    void ConnectDeadScreenRestart(Restart& onRestart) {
        connections += onRestart.Subscribe([this] { DeadScreenOnRestart(); });
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnApplicationPause(bool paused);
    void Release();
    void ReportSessionEnd(bool atStart);
    void SetSessionAttemptsCount(int value);
    void SetSessionRevivesCount(int value);
    void SetLastSecInGame(int value);

    static inline StatisticsManager* instance = nullptr;

    engine::Clock::TimePoint openTime{};
    engine::Clock::TimePoint pauseTime{};
    bool pausePending = false;
    int lastTime = 0;
    int secInSession = 0;
    bool isOpen = false;
    bool isFirstOpen = false;
    bool isAllCharacterOpen = false;
    Profile::IUserProfileModel* userProfileModel = nullptr;
    engine::Connection pauseConnection;
    engine::Connections connections;
};

}
