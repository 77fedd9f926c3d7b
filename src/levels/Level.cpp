/*
 * Runs a level as a set of flags driven by class-wide events and a per-frame check of the ball.
 * SetNewStages builds the ball and kicker, and drags and shots pass only while isShotAvailable
 * holds. A completed stage leads, after a delay, to the next stage or to CompleteLevel; a ball at
 * rest or out of bounds on a regular level leads to LoseLevel, from which DeadScreen_OnReborn
 * returns. isStageCompleted suspends the loss checks in between, and isLevelLost also refuses late
 * goals.
 */
#include "levels/Level.h"

#include "ball/Aim.h"
#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "ball/BezieControll.h"
#include "ball/CameraFollower.h"
#include "characters/Player.h"
#include "characters/PlayerAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "levels/BonusStage.h"
#include "levels/Generator.h"
#include "levels/LevelManager.h"
#include "levels/Stage.h"
#include "profile/CoinCurrency.h"
#include "profile/IUserProfileModel.h"
#include "profile/StatisticsManager.h"
#include "services/AnalyticsKeys.h"
#include "services/AnalyticsManager.h"

#include <algorithm>
#include <utility>

namespace {

using Keys = Integration::AnalyticsKeys;

}

// The flag keeps Awake from replacing these values with the tuning file. A call after waking still
// takes effect, because the settings are read when used.
void Level::SetSettings(const LevelSettings& value) {
    settings = value;
    settingsGiven = true;
}

void Level::SetAim(Aim* value) {
    aim = value;
}

void Level::Awake() {
    if (!settingsGiven) {
        // If loading yields nothing, the default-constructed settings stay in force.
        if (std::optional<LevelSettings> loaded = LevelSettings::Load()) {
            settings = *loaded;
        }
    }
    // There is no such default for the ball: while ballSettings is empty, SetNewStages refuses to
    // start a level.
    if (!ballSettings) {
        ballSettings = BallSettings::Load();
    }
    connections += Stage::OnStageCompleted.Subscribe([this](Stage& stage) { Stage_OnStageCompleted(stage); });
    // This total runs through losses and continues of one level; creditedCoinsCount records how
    // much of it the wallet already has.
    connections += Stage::OnCoinsCollected.Subscribe([this](int count) { rewardedCoinsCount += count; });
    connections +=
        BezieControll::OnBallDrag.Subscribe([this](bool isAvailable, BezieControll::CurvePtr curve) {
            BezieControll_OnBallDrag(isAvailable, curve);
        });
    connections += BezieControll::OnShot.Subscribe([this](bool isAvailable, BezieControll::CurvePtr curve) {
        BezieControll_OnShot(isAvailable, curve);
    });
    connections +=
        CameraFollower::OnCameraStateChanged.Subscribe([this](CameraState last, CameraState current) {
            CameraFollower_OnCameraStateChanged(last, current);
        });
    connections += Generator::OnStageReset.Subscribe([this](Stage& stage) { Generator_OnStageReset(stage); });
    connections +=
        BonusStage::OnNeedResetLevel.Subscribe([this](Stage& stage) { BonusStage_OnNeedResetLevel(stage); });
}

// The callbacks and delayed steps capture this, and the static events outlive the component, so
// both must be cut here or they would run on a destroyed object.
void Level::OnDestroy() {
    connections.Clear();
    ballStoppedConnection.Disconnect();
    engine::Tweens::Kill(*this);
}

StageType Level::LevelType() const {
    const Stage* first = currentStages.empty() ? nullptr : currentStages.front().Get();
    return first ? first->Type() : StageType::Field;
}

// Both checks come before any state changes, so a refused call leaves the fields as they were.
// Call ClearLevel before starting another level: the ball and kicker references are overwritten
// here without destroying the old objects.
void Level::SetNewStages(const std::vector<engine::Ref<Stage>>& stages, bool isBonus) {
    if (stages.empty() || !stages.front()) {
        engine::Log::Error("Level: a level without stages cannot be played");
        return;
    }
    if (!ballSettings) {
        engine::Log::Error("Level: no ball settings, the level cannot be played");
        return;
    }
    currentStages = stages;
    isCameraReady = false;
    isPlayerOnBegin = false;
    gameStart = false;
    isLevelLost = false;
    currentStageNumber = 0;

    Ball& newBall = Ball::Create(*ballSettings, currentStages.front()->BallPosition());
    newBall.GetTransform().SetParent(&GetTransform(), true);
    ball = &newBall;
    engine::GameObject& figure = engine::GameObject::Create("Player");
    // Kept inactive until both components are there: the holder builds the skin when it wakes and
    // hands it to the animation beside it.
    figure.SetActive(false);
    figure.GetTransform().SetParent(&GetTransform(), false);
    PlayerAnimation& animation = figure.AddComponent<PlayerAnimation>();
    if (playerSettings) {
        animation.SetSettings(*playerSettings);
    }
    figure.AddComponent<Player>();
    figure.SetActive(true);
    playerAnimation = &animation;
    PutBallOnStage(*currentStages.front(), currentStages.size() == 1);

    isBonusLevel = isBonus;
    if (isBonusLevel) {
        animation.SetRunAfterHit([this] {
            if (!isCameraReady) {
                isShotAvailable = true;
            }
            isPlayerOnBegin = true;
        });
    }
    OnBallCreated.Raise(newBall);

    rewardedCoinsCount = 0;
    creditedCoinsCount = 0;
    bonusStageMissingReported = false;
    // PutBallOnStage does not tell a stage about the ball, so the later stages have to learn it
    // here too.
    for (const engine::Ref<Stage>& stage : currentStages) {
        if (Stage* s = stage.Get()) {
            s->SetBall(ball);
        }
    }
    if (Aim* a = aim.Get()) {
        a->SetBallTransform(newBall.GetTransform());
    }
    ballStoppedConnection.Disconnect();
    if (BallPhysics* physics = newBall.BallPhysics()) {
        ballStoppedConnection = physics->OnBallStopped.Subscribe([this] { Ball_OnBallStopped(); });
    }
    isShotAvailable = true;
    isStageCompleted = false;
    // A rest noted for the previous ball must not count as a loss of the new one.
    isBallStopped = false;
}

void Level::ClearLevel() {
    // A pending step from Stage_OnStageCompleted would otherwise move the ball or complete the
    // level after it was cleared.
    engine::Tweens::Kill(*this);
    ballStoppedConnection.Disconnect();
    if (Ball* b = ball.Get()) {
        engine::GameObject::Destroy(b->GetGameObject());
    }
    if (PlayerAnimation* p = playerAnimation.Get()) {
        engine::GameObject::Destroy(p->GetGameObject());
    }
    ball = nullptr;
    playerAnimation = nullptr;
    DisableAim();
}

// The ball moves first because the kicker is placed from its resulting position. The shot and
// completion flags are left to the callers.
void Level::PutBallOnStage(Stage& stage, bool isLastStage) {
    Ball* b = ball.Get();
    if (!b) {
        return;
    }
    b->SetBallOnNewStage(stage.BallPosition(), isLastStage, static_cast<int>(currentStages.size()));
    if (PlayerAnimation* p = playerAnimation.Get()) {
        p->ChangeBallPosition(b->GetTransform().Position());
    }
}

void Level::BezieControll_OnBallDrag(bool isAvailable, const std::shared_ptr<const BezieCurve>& curve) {
    // Marked as started only when someone heard the event, so a listener that subscribes later
    // still gets it on the next drag.
    if (!gameStart && OnGameStart.HasListeners()) {
        OnGameStart.Raise();
        gameStart = true;
    }
    if (!isShotAvailable) {
        return;
    }
    if (isAvailable && curve) {
        if (Aim* a = aim.Get()) {
            a->UpdateAim(*curve);
        }
        if (PlayerAnimation* p = playerAnimation.Get()) {
            p->AimingUpdate();
        }
    } else {
        DisableAim();
    }
}

void Level::BezieControll_OnShot(bool isAvailable, const std::shared_ptr<const BezieCurve>& curve) {
    if (!isShotAvailable) {
        return;
    }
    if (isAvailable && curve) {
        if (PlayerAnimation* p = playerAnimation.Get()) {
            // The kick happens when the animation runs this callback. The ball is looked up again
            // then, since ClearLevel may have destroyed it meanwhile; the shared pointer keeps the
            // curve alive.
            p->StartMoveAnimation([shotBall = ball, curve] {
                if (Ball* b = shotBall.Get()) {
                    b->Shot(*curve);
                }
            });
        }
        isShotAvailable = false;
        DisableAim();
        return;
    }
    // The shot stays available after a release without a usable curve, and clearing gameStart lets
    // the next drag raise OnGameStart again.
    DisableAim();
    gameStart = false;
    OnAimingStopped.Raise();
}

// On a regular level this transition reopens aiming after the ball moves on, because the delayed
// step in Stage_OnStageCompleted leaves isShotAvailable false.
void Level::CameraFollower_OnCameraStateChanged(CameraState last, CameraState current) {
    if (last != CameraState::PrepareShot || current != CameraState::Follow) {
        return;
    }
    if (!isBonusLevel || isPlayerOnBegin) {
        isShotAvailable = true;
    }
    isCameraReady = true;
}

void Level::Stage_OnStageCompleted(Stage& stage) {
    // The event is class-wide, so the stage is matched by identity, which also yields its index.
    const auto found = std::find_if(currentStages.begin(), currentStages.end(),
                                    [&stage](const engine::Ref<Stage>& s) { return s.Get() == &stage; });
    if (found == currentStages.end()) {
        engine::Log::Error("Level: stage {} completed is not a stage of the level being played",
                           stage.Name());
        return;
    }
    const int index = static_cast<int>(found - currentStages.begin());
    if (isLevelLost) {
        // Completing it now would end the level behind the dead screen and leave its continue
        // nowhere to put the ball.
        engine::Log::Info("Level: the ball reached the goal of stage {} after the level was lost; no goal",
                          stage.Name());
        return;
    }
    isShotAvailable = false;
    // Names the stage to play next. After the last of three stages it is 3, one past the end, so
    // code that indexes with it must check the range.
    currentStageNumber = index + 1;
    currentStageName = stage.Name();
    OnStageCompleted.Raise(index, stage.Name());
    isStageCompleted = true;
    // With three stages, completing index 1 gives next 2, and 2 + 1 equals 3, so the ball is
    // placed as on the last stage. Completing index 2 gives next 3 and ends the level, with
    // isStageCompleted left true so no loss can follow.
    engine::Tweens::DelayedCall(settings.delayForNexStage, [this, index] {
        const std::size_t next = static_cast<std::size_t>(index) + 1;
        if (next < currentStages.size()) {
            if (Stage* s = currentStages[next].Get()) {
                PutBallOnStage(*s, next + 1 == currentStages.size());
            }
            OnNextStageReady.Raise();
            isStageCompleted = false;
        } else {
            CompleteLevel();
        }
    }).SetId(*this);
}

void Level::CompleteLevel() {
    Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance();
    // The event has to read the counters before they are zeroed below. Bonus levels send no event
    // but reset the counters too.
    if (!isBonusLevel) {
        Managers::AnalyticsManager::LogEvent(
            Keys::ParameterNames::LEVEL_COMPLETED,
            {{Keys::KeyNames::LAST_LEVEL_ATTEMPTS_COUNT, statistics ? statistics->LevelAttemptsCount() : 0},
             {Keys::KeyNames::LAST_LEVEL_REVIVES_COUNT, statistics ? statistics->LevelRevivesCount() : 0}},
            false);
    }
    if (statistics) {
        statistics->SetLevelAttemptsCount(0);
        statistics->SetLevelRevivesCount(0);
    }
    // Coins credited at a loss earlier in this level are not reported again, so a continued level
    // pays each coin once.
    const int uncredited = rewardedCoinsCount - creditedCoinsCount;
    // With 12 coins collected, 5 credited at an earlier loss and a reward of 20, a regular level
    // reports 7 + 20 = 27 and a bonus level 7.
    OnLevelComplete.Raise(isBonusLevel, isBonusLevel ? uncredited : uncredited + settings.levelReward);
}

void Level::LoseLevel() {
    isLevelLost = true;
    OnLevelLosed.Raise();
    const int uncredited = rewardedCoinsCount - creditedCoinsCount;
    if (uncredited > 0) {
        Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance();
        Profile::IUserProfileModel* model = statistics ? statistics->UserProfileModel() : nullptr;
        // The credited count advances only when the wallet accepts the coins; otherwise they stay
        // due at the next loss or at completion. After 5 credited coins and 7 more collected, a
        // second loss pays 12 - 5 = 7.
        if (model && model->UpdateWallet<Profile::CoinCurrency>(static_cast<float>(uncredited))) {
            creditedCoinsCount = rewardedCoinsCount;
        } else {
            engine::Log::Error("Level: the {} coins of the lost level could not be credited", uncredited);
        }
    }
    // Stops the checks in Update, which would otherwise lose the level again each frame while the
    // ball stays out.
    isStageCompleted = true;
    Managers::AnalyticsManager::LogEvent(Keys::ParameterNames::LEVEL_END,
                                         {{Keys::KeyNames::STAGES_NUMBER, CurrentStageNumber() + 1},
                                          {Keys::KeyNames::STAGES_NAME, CurrentStageName()}},
                                         false);
}

void Level::Update() {
    // The flag is consumed even when the stage is completed, so a stop in the scoring step is
    // dropped instead of being judged on the next stage.
    if (std::exchange(isBallStopped, false) && !isStageCompleted) {
        LoseLevel();
        return;
    }
    Ball* b = ball.Get();
    if (!b || isStageCompleted) {
        return;
    }
    const engine::Vector3 position = b->GetTransform().Position();
    // The limits themselves count as inside. Height has only a lower limit, and z is not checked.
    if (position.y >= settings.minYPosition && position.x >= settings.minXPosition &&
        position.x <= settings.maxXPosition) {
        return;
    }
    if (isBonusLevel) {
        CheckBonusStage();
    } else {
        LoseLevel();
    }
}

// Coming to rest does not end a bonus level; there only leaving the bounds is acted on.
void Level::Ball_OnBallStopped() {
    if (!isBonusLevel && !isStageCompleted) {
        isBallStopped = true;
    }
}

void Level::CheckBonusStage() {
    // front() needs a non-empty list. Update gets here only with a live ball, which SetNewStages
    // creates after checking that. A destroyed first stage fails the cast like one of another
    // type.
    if (BonusStage* bonus = dynamic_cast<BonusStage*>(currentStages.front().Get())) {
        bonus->CheckStage();
        return;
    }
    // Reported once per level: the check runs every frame while the ball is out.
    if (!bonusStageMissingReported) {
        bonusStageMissingReported = true;
        engine::Log::Error("Bonus stage not FIRST");
    }
}

// Coin counts are kept, so coins paid at the loss are not paid again. The ball must be back inside
// the bounds before isStageCompleted is cleared, or the next Update would lose the level at once.
void Level::DeadScreen_OnReborn() {
    const int number = CurrentStageNumber();
    if (number < 0 || static_cast<std::size_t>(number) >= currentStages.size()) {
        engine::Log::Error("Level: no stage {} to continue on", number);
        return;
    }
    if (Stage* s = currentStages[static_cast<std::size_t>(number)].Get()) {
        PutBallOnStage(*s, static_cast<std::size_t>(number) + 1 == currentStages.size());
    }
    isShotAvailable = true;
    isStageCompleted = false;
    isLevelLost = false;
    isBallStopped = false;
}

// Takes the rebuilt stage to be the one being played. Without the new entry,
// Stage_OnStageCompleted would not recognise it and its goal would be refused.
void Level::Generator_OnStageReset(Stage& stage) {
    const int number = CurrentStageNumber();
    if (number < 0 || static_cast<std::size_t>(number) >= currentStages.size()) {
        return;
    }
    currentStages[static_cast<std::size_t>(number)] = &stage;
    // The rebuilt stage is a fresh object: it learns the ball as its predecessor did.
    stage.SetBall(ball);
}

// Only the ball is put back; coins and stages stay as they are. Clearing isStageCompleted turns
// the bounds check on again.
void Level::BonusStage_OnNeedResetLevel(Stage& stage) {
    PutBallOnStage(stage, static_cast<std::size_t>(CurrentStageNumber()) + 1 == currentStages.size());
    OnNextStageReady.Raise();
    isStageCompleted = false;
}

void Level::DisableAim() {
    if (Aim* a = aim.Get()) {
        a->DisableAim();
    }
}

// The level manager's number wins when there is a manager; the local copy serves only without one.
int Level::CurrentStageNumber() const {
    const LevelManager* manager = LevelManager::Instance();
    return manager ? manager->CurrentStageNumber() : currentStageNumber;
}

std::string Level::CurrentStageName() const {
    const LevelManager* manager = LevelManager::Instance();
    return manager ? manager->CurrentStageName() : currentStageName;
}
