#pragma once

#include "ball/BallSettings.h"
#include "ball/BezieCurve.h"
#include "characters/PlayerAnimationSettings.h"
#include "common/CameraState.h"
#include "common/StageType.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"
#include "levels/LevelSettings.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Aim;
class Ball;
class PlayerAnimation;
class Stage;

/// Plays one level at a time: creates the ball and the kicker, lets the player aim and kick, moves the
/// ball from stage to stage as stages are completed, loses the level when the ball stops short or
/// leaves the pitch, and puts the ball back after a continue. Lives in the game scene for the whole
/// game; the level manager hands it each new level's stages. Its outputs are class-wide events.
/// Main thread only.
class Level : public engine::Component {
public:
    /// A stage was completed: its index from 0 and its object's name.
    static inline engine::StaticEvent<Level, int, const std::string&> OnStageCompleted;
    /// The ball has been put on the next stage, or back on a bonus stage.
    static inline engine::StaticEvent<Level> OnNextStageReady;
    /// The first drag of an aim (raised only while someone listens).
    static inline engine::StaticEvent<Level> OnGameStart;
    /// A level's ball has been created.
    static inline engine::StaticEvent<Level, Ball&> OnBallCreated;
    /// The last stage was completed: whether the level is a bonus level, and the coins of the level
    /// not yet credited to the wallet (for a regular level with the level reward added). Whoever pays
    /// the level out credits exactly these.
    static inline engine::StaticEvent<Level, bool, int> OnLevelComplete;
    /// The level is lost (its coins so far are credited at that moment).
    static inline engine::StaticEvent<Level> OnLevelLosed;
    /// An aim was let go without a kick.
    static inline engine::StaticEvent<Level> OnAimingStopped;

    /// Replaces the tuned values (content/tuning/level.json is read on wake when none were given).
    void SetSettings(const LevelSettings& value);
    const LevelSettings& Settings() const { return settings; }
    /// The ball each level creates (content/tuning/ball.json is read on wake when none were given).
    void SetBallSettings(const BallSettings& value) { ballSettings = value; }
    /// The kicker's values for each level's kicker (his own tuning file when none are given).
    void SetPlayerAnimationSettings(const PlayerAnimationSettings& value) { playerSettings = value; }
    /// The aiming dots (not owned; nullptr: no dots).
    void SetAim(Aim* value);

    /// Starts a level of `stages` (not empty), a bonus level when `isBonus`: creates the ball and the
    /// kicker as children of this object, puts them on the first stage and raises `OnBallCreated`.
    void SetNewStages(const std::vector<engine::Ref<Stage>>& stages, bool isBonus);
    /// Destroys the previous level's ball and kicker, each if it exists, and stops its pending steps.
    void ClearLevel();
    /// Continue after a loss: the ball goes back on the stage being played and may be kicked again.
    void DeadScreen_OnReborn();

    /// The theme of the first stage (Field without stages).
    StageType LevelType() const;
    /// Coins added for completing a regular level.
    int LeveReward() const { return settings.levelReward; }
    /// The current level's ball, or nullptr.
    Ball* CurrentBall() const { return ball.Get(); }
    /// The current level's kicker, or nullptr.
    PlayerAnimation* CurrentPlayerAnimation() const { return playerAnimation.Get(); }
    /// The stages of the current level (a rebuilt stage replaces its entry).
    const std::vector<engine::Ref<Stage>>& CurrentStages() const { return currentStages; }
    /// True while a kick may be started.
    bool IsShotAvailable() const { return isShotAvailable; }
    /// True while the current stage is over (scored, lost or the level done): no loss is detected.
    bool IsStageCompleted() const { return isStageCompleted; }
    /// True while the level being played is a bonus level (and before the first level).
    bool IsBonusLevel() const { return isBonusLevel; }
    /// Coins collected in this level so far.
    int RewardedCoinsCount() const { return rewardedCoinsCount; }
    /// Of those, the coins already credited to the wallet at a loss.
    int CreditedCoinsCount() const { return creditedCoinsCount; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PutBallOnStage(Stage& stage, bool isLastStage);
    void Stage_OnStageCompleted(Stage& stage);
    void BezieControll_OnBallDrag(bool isAvailable, const std::shared_ptr<const BezieCurve>& curve);
    void BezieControll_OnShot(bool isAvailable, const std::shared_ptr<const BezieCurve>& curve);
    void CameraFollower_OnCameraStateChanged(CameraState last, CameraState current);
    void Generator_OnStageReset(Stage& stage);
    void BonusStage_OnNeedResetLevel(Stage& stage);
    void Ball_OnBallStopped();
    void CheckBonusStage();
    void CompleteLevel();
    void LoseLevel();
    void DisableAim();
    int CurrentStageNumber() const;
    std::string CurrentStageName() const;

    LevelSettings settings;
    bool settingsGiven = false;
    std::optional<BallSettings> ballSettings;
    std::optional<PlayerAnimationSettings> playerSettings;
    engine::Ref<Aim> aim;

    std::vector<engine::Ref<Stage>> currentStages;
    engine::Ref<Ball> ball;
    engine::Ref<PlayerAnimation> playerAnimation;
    bool isShotAvailable = false;
    bool isStageCompleted = false;
    // Lost and not yet continued: a ball that rolls into the goal after its loss was reported
    // (stopped short, then crept on) scores nothing behind the dead screen.
    bool isLevelLost = false;
    // The ball came to rest in a physics step; judged in the frame's update, after the steps' trigger
    // callbacks, because a ball that stops in the step that carries it into the goal has scored.
    bool isBallStopped = false;
    bool gameStart = false;
    bool isBonusLevel = true;
    int rewardedCoinsCount = 0;
    int creditedCoinsCount = 0;
    bool bonusStageMissingReported = false;
    bool isPlayerOnBegin = false;
    bool isCameraReady = false;
    // Kept beside the level manager's own copy so the level plays without one (tests, tools).
    int currentStageNumber = 0;
    std::string currentStageName;

    engine::Connections connections;
    engine::Connection ballStoppedConnection;
};
