/*
 * Plays whole levels inside a LevelScene and checks what listeners, analytics, the coin balance
 * and the stages see of goals, stops, losses, continues, bonus kicks and aiming. Recorders attach
 * to the events of Level itself, so they can be in place before scene.Build() creates anything. A
 * goal comes from Score() or from handing the ball's collider to the goal's OnTriggerEnter, which
 * gives control over its order against a stop. Time passes through Wait(), RunFrames() and
 * RunUntil().
 */
#include "levels/Level.h"

#include "ball/BallPhysics.h"
#include "ball/BezieControll.h"
#include "ball/BezieControllSettings.h"
#include "characters/PlayerAnimation.h"
#include "characters/PlayerAnimationEvent.h"
#include "common/BallState.h"
#include "engine/anim/Animator.h"
#include "game/levels/LevelScene.h"
#include "levels/BonusStage.h"
#include "services/AnalyticsKeys.h"
#include "support/EventTestHook.h"

#include <gtest/gtest.h>

using testing_levels::LevelScene;
using testing_levels::Recorder;

namespace {

using Keys = Integration::AnalyticsKeys;

// The test framework makes a new fixture for each test, so no level carries over from one to the
// next. Build() is left to the tests because some prepare the store or choose a configuration
// first.
class LevelTest : public ::testing::Test {
protected:
    LevelScene scene;
};

}

TEST_F(LevelTest, ALevelOfThreeStagesReportsEachStageTwoNextStagesAndOneCompletion) {
    Recorder<int, const std::string&> stagesDone(Level::OnStageCompleted);
    Recorder<> nextStages(Level::OnNextStageReady);
    Recorder<bool, int> completed(Level::OnLevelComplete);
    scene.Build();
    ASSERT_EQ(scene.manager->CurrentStagesCount(), 3);
    EXPECT_TRUE(scene.level->IsShotAvailable());

    // Three goals give three stage completions but only two moves to a next stage, so the camera
    // wait applies for i = 0 and i = 1. After the goal at i = 2 the level is complete and there is
    // nothing to glide to.
    for (int i = 0; i < 3; ++i) {
        const engine::Vector3 start = scene.StageAt(i).BallPosition();
        EXPECT_NEAR(glm::length(scene.manager->CurrentBall()->GetTransform().Position() - start), 0.0f, 1e-4f)
            << "the ball waits on stage " << i;
        scene.Score();
        if (i < 2) {
            EXPECT_FALSE(scene.level->IsShotAvailable()) << "not while the camera glides to stage " << i + 1;
            scene.Wait(scene.camera->Settings().newLevelDuration);
            EXPECT_TRUE(scene.level->IsShotAvailable()) << "once the camera has arrived";
        }
    }
    // The count is asserted, not just expected, because the loop below indexes three calls.
    ASSERT_EQ(stagesDone.Count(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::get<0>(stagesDone.calls[static_cast<std::size_t>(i)]), i);
        EXPECT_EQ(std::get<1>(stagesDone.calls[static_cast<std::size_t>(i)]), "FieldStage");
    }
    EXPECT_EQ(nextStages.Count(), 2u);
    ASSERT_EQ(completed.Count(), 1u);
    EXPECT_EQ(completed.calls[0], std::make_tuple(false, 20)) << "no coins taken: the level reward alone";
    EXPECT_EQ(scene.Events("cloud", Keys::ParameterNames::LEVEL_COMPLETED).size(), 1u);
    EXPECT_TRUE(scene.level->IsStageCompleted());
}

TEST_F(LevelTest, ABallThatStopsAfterAGoalDoesNotLose) {
    Recorder<> lost(Level::OnLevelLosed);
    scene.Build();
    // The goal comes first and the stop second, before the wait that leads to the next stage. A
    // stop in that pause has to be ignored because the stage is already won.
    scene.StageAt(0).FootballGoals().front()->OnTriggerEnter(scene.BallCollider());
    scene.StopBall();
    // The extra 0.1 s carries the clock past the delay, so the move to stage 1 has happened and a
    // late loss would have been raised by now.
    scene.Wait(scene.levelSettings.delayForNexStage + 0.1f);
    EXPECT_EQ(lost.Count(), 0u);
    EXPECT_EQ(scene.manager->CurrentStageNumber(), 1);
    scene.WinLevel();
    scene.StopBall();
    EXPECT_EQ(lost.Count(), 0u) << "nor after the last stage";
}

TEST_F(LevelTest, ABallThatStopsInTheStepThatCarriesItIntoTheGoalScores) {
    Recorder<> lost(Level::OnLevelLosed);
    Recorder<int, const std::string&> stagesDone(Level::OnStageCompleted);
    scene.Build();
    // The stop is checked before the step's simulation, the goal's trigger reported after it.
    scene.manager->CurrentBall()->BallPhysics()->OnBallStopped.Raise();
    scene.StageAt(0).FootballGoals().front()->OnTriggerEnter(scene.BallCollider());
    scene.Wait(scene.levelSettings.delayForNexStage + 0.1f);
    EXPECT_EQ(lost.Count(), 0u);
    EXPECT_EQ(stagesDone.Count(), 1u);
    EXPECT_EQ(scene.manager->CurrentStageNumber(), 1);
}

TEST_F(LevelTest, ABallThatRollsIntoTheGoalAfterTheLossScoresNothingAndTheContinueStillWorks) {
    Recorder<int, const std::string&> stagesDone(Level::OnStageCompleted);
    Recorder<bool, int> completed(Level::OnLevelComplete);
    Recorder<> lost(Level::OnLevelLosed);
    scene.Build();
    scene.Score();
    scene.Score();
    ASSERT_EQ(scene.manager->CurrentStageNumber(), 2);
    // Declared stopped on the last stage, the ball creeps on into the goal behind the dead screen.
    scene.StopBall();
    scene.StageAt(2).FootballGoals().front()->OnTriggerEnter(scene.BallCollider());
    scene.Wait(scene.levelSettings.delayForNexStage + 0.1f);
    EXPECT_EQ(lost.Count(), 1u);
    EXPECT_EQ(stagesDone.Count(), 2u) << "no goal after the loss";
    EXPECT_EQ(completed.Count(), 0u) << "the level does not complete behind the dead screen";
    EXPECT_EQ(scene.manager->CurrentStageNumber(), 2);

    // The continue rebuilds once and keeps both the stage number, 2, and the two completions
    // already reported. One more goal therefore brings the count to three and ends the level.
    scene.manager->DeadScreen_OnReborn();
    EXPECT_EQ(scene.instantiation.rebuilds, 1);
    EXPECT_TRUE(scene.level->IsShotAvailable()) << "the continue puts the ball back on the last stage";
    EXPECT_NEAR(glm::length(scene.manager->CurrentBall()->GetTransform().Position() -
                            scene.StageAt(2).BallPosition()),
                0.0f, 1e-4f);
    scene.Score();
    EXPECT_EQ(stagesDone.Count(), 3u);
    EXPECT_EQ(completed.Count(), 1u);
}

// ballAt is read only when stopBall is false, so the stopped case leaves it empty. The name
// becomes part of the test's name and must be unique, with letters, digits and underscores only.
struct LossCase {
    const char* name;
    engine::Vector3 ballAt;
    bool stopBall;
};

// The second base adds GetParam() to the ordinary fixture, so each loss case runs against its own
// scene.
class LevelLossTest : public LevelTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(LevelLossTest, TheBallStoppingShortOrLeavingThePitchLosesTheLevelOnce) {
    Recorder<> lost(Level::OnLevelLosed);
    scene.Build();
    // One goal first moves the loss to the second stage, which is why the analytics event is
    // expected to carry a stage count of 2.
    scene.Score();
    scene.TakeCoin(1);
    Ball& ball = *scene.manager->CurrentBall();
    const LossCase& c = GetParam();
    if (c.stopBall) {
        scene.StopBall();
    } else {
        ball.GetTransform().SetPosition(c.ballAt);
        // The ball was only placed outside the pitch and no event was raised, so frames have to
        // run for the level to notice its position.
        scene.engine.RunFrames(2);
    }
    // By now the level is lost in every case. This further stop tries to lose it again, and a
    // second loss would show in the event count, the attempts and the analytics.
    scene.StopBall();
    scene.engine.RunFrames(2);
    EXPECT_EQ(lost.Count(), 1u) << "a lost stage is not lost again";
    EXPECT_FLOAT_EQ(scene.Coins(), 3.0f) << "the coins taken so far stay with the player";
    EXPECT_EQ(scene.statistics->LevelAttemptsCount(), 2);
    const auto failed = scene.Events("cloud", Keys::ParameterNames::LEVEL_END);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(testing_analytics::Find(failed[0].parameters, Keys::KeyNames::STAGES_NUMBER),
              platform::AnalyticsValue(2.0));
    EXPECT_EQ(testing_analytics::Find(failed[0].parameters, Keys::KeyNames::STAGES_NAME),
              platform::AnalyticsValue(std::string("FieldStage")));
}

// Each position off the pitch breaks one limit only: the low one keeps x at 0, and the two side
// ones share a height of 0.1 and differ in the sign of x. A failure then points at a single bound.
INSTANTIATE_TEST_SUITE_P(Losses, LevelLossTest,
                         ::testing::Values(LossCase{"Stopped", {}, true},
                                           LossCase{"BelowTheGround", {0.0f, -2.5f, 40.0f}, false},
                                           LossCase{"OffTheLeft", {-12.5f, 0.1f, 40.0f}, false},
                                           LossCase{"OffTheRight", {12.5f, 0.1f, 40.0f}, false}),
                         [](const ::testing::TestParamInfo<LossCase>& p) { return p.param.name; });

TEST_F(LevelTest, ABonusLevelIsNeverLostAndEndsAfterItsKicks) {
    Recorder<> lost(Level::OnLevelLosed);
    Recorder<> resets(Level::OnNextStageReady);
    Recorder<bool, int> completed(Level::OnLevelComplete);
    // Forest from level number 1: the first level built is the Field bonus level in between.
    scene.store.SetInt(LevelManager::LAST_COMPLETED_LEVEL, 1);
    // The completed level number has to be in the store before this call, since it decides that a
    // bonus level is the one built.
    scene.Build(testing_levels::TestConfig(3, 1));
    ASSERT_TRUE(scene.manager->IsCurrentLevelBonus());
    ASSERT_NE(dynamic_cast<BonusStage*>(&scene.StageAt(0)), nullptr);
    const BezieCurve curve{{0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, 12.0f}, 0.0f};
    Ball& ball = *scene.manager->CurrentBall();
    const engine::Vector3 start = scene.StageAt(0).BallPosition();

    // Three kicks with three outcomes follow: a goal, a ball off the side and a stop. The first
    // two each raise OnNextStageReady, which here means that the ball is put back on the same
    // stage. The third completes the level, even though the ball merely stopped.
    ball.Shot(curve);
    scene.StageAt(0).FootballGoals().front()->OnTriggerEnter(scene.BallCollider());
    EXPECT_EQ(resets.Count(), 1u) << "a goal on the first kick puts the ball back";
    // This curve reaches out to x = 30, so the ball really travels off the pitch instead of being
    // placed there. RunUntil() gives up at its limit if the reset does not come.
    ball.Shot(BezieCurve{{8.0f, 0.0f, 3.0f}, {30.0f, 0.0f, 4.0f}, 0.0f});
    EXPECT_TRUE(scene.engine.RunUntil([&] { return resets.Count() == 2u; }, 5.0f))
        << "a kick off the side of the pitch puts it back";
    EXPECT_NEAR(glm::length(ball.GetTransform().Position() - start), 0.0f, 1e-3f);
    ball.Shot(curve);
    scene.StopBall();
    scene.Wait(scene.levelSettings.delayForNexStage);
    EXPECT_EQ(lost.Count(), 0u);
    ASSERT_EQ(completed.Count(), 1u) << "the third kick ends the stage and the level";
    EXPECT_EQ(completed.calls[0], std::make_tuple(true, 10)) << "the goal's coins, no level reward";
}

TEST_F(LevelTest, CoinsTakenBeforeLossesArePaidOnceWhenTheLevelIsFinallyWon) {
    Recorder<bool, int> completed(Level::OnLevelComplete);
    scene.Build();
    // Each coin is worth 3. The first loss pays 3 and the second pays 3 more, making 6. The third
    // coin is still unpaid at the win, so the level reports 3 + 20 = 23, while
    // RewardedCoinsCount() covers all three coins and gives 9.
    scene.TakeCoin(0);
    scene.Score();
    scene.StopBall();
    EXPECT_FLOAT_EQ(scene.Coins(), 3.0f);

    scene.manager->DeadScreen_OnReborn();
    EXPECT_EQ(scene.instantiation.rebuilds, 1);
    EXPECT_FALSE(scene.level->IsStageCompleted());
    EXPECT_TRUE(scene.level->IsShotAvailable());
    scene.TakeCoin(1);
    scene.StopBall();
    EXPECT_FLOAT_EQ(scene.Coins(), 6.0f) << "the second loss credits only the coin taken since the first";

    scene.manager->DeadScreen_OnReborn();
    // The same coin can be taken again because the continue has rebuilt the stage.
    scene.TakeCoin(1);
    scene.WinLevel();
    ASSERT_EQ(completed.Count(), 1u);
    EXPECT_EQ(std::get<1>(completed.calls[0]), 3 + 20) << "only the coin not yet paid, and the reward";
    EXPECT_EQ(scene.level->RewardedCoinsCount(), 9);
}

TEST_F(LevelTest, AnAimShowsTheDotsAndALetGoWithoutAKickStopsIt) {
    Recorder<> started(Level::OnGameStart);
    Recorder<> stopped(Level::OnAimingStopped);
    scene.Build();
    auto curve =
        std::make_shared<const BezieCurve>(BezieCurve{{0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, 12.0f}, 0.0f});
    engine::EventTestHook::Raise(BezieControll::OnBallDrag, true, curve);
    // A drag repeats for as long as the aim lasts, so the second one must not start the game
    // again. Only the let-go below makes the next drag count as a new aim.
    engine::EventTestHook::Raise(BezieControll::OnBallDrag, true, curve);
    EXPECT_EQ(started.Count(), 1u) << "once per aim";
    EXPECT_TRUE(scene.level->CurrentPlayerAnimation()->IsAimingStarted());
    // The false marks a let-go that does not kick, so aiming stops and the shot stays available.
    engine::EventTestHook::Raise(BezieControll::OnShot, false, curve);
    EXPECT_EQ(stopped.Count(), 1u);
    EXPECT_TRUE(scene.level->IsShotAvailable());
    engine::EventTestHook::Raise(BezieControll::OnBallDrag, true, curve);
    EXPECT_EQ(started.Count(), 2u) << "the next aim starts the game again";
}

TEST_F(LevelTest, ASwipeKicksTheBallThroughTheSkinsClipAndRelayAlsoAfterASkinChange) {
    scene.Build(testing_levels::TestConfig(), true, false, LevelScene::Goods({100.0f}), true);
    PlayerAnimation* kicker = scene.level->CurrentPlayerAnimation();
    ASSERT_NE(kicker, nullptr);
    // A Ref turns false once its object is destroyed, which the check after the skin change relies
    // on. A raw pointer would still look valid there.
    const engine::Ref<PlayerAnimationEvent> firstRelay(
        kicker->GetGameObject().GetComponentInChildren<PlayerAnimationEvent>());
    ASSERT_TRUE(firstRelay) << "the skin's animator carries the relay";

    scene.Model().SetCurrentSkinId("skin_0");
    scene.engine.RunFrames(1);
    EXPECT_FALSE(firstRelay) << "the old skin is gone";
    EXPECT_TRUE(kicker->Enabled()) << "switched off only while the skin is rebuilt";
    // The relay has to be looked up again, since the first one went with the old skin and a
    // recorder on it would hear nothing.
    PlayerAnimationEvent* relay = kicker->GetGameObject().GetComponentInChildren<PlayerAnimationEvent>();
    ASSERT_NE(relay, nullptr);
    Recorder<> hits(relay->OnBallHit);

    engine::GameObject& input = engine::GameObject::Create("Input");
    // The object stays inactive until the settings are in, so the component does not start working
    // without them.
    input.SetActive(false);
    BezieControll& swipe = input.AddComponent<BezieControll>();
    if (std::optional<BezieControllSettings> settings = BezieControllSettings::Load()) {
        swipe.SetSettings(*settings);
    }
    input.SetActive(true);
    const engine::Vector2 size = swipe.Resolution();
    // The points are fractions of Resolution(), so the swipe keeps its shape at any screen size.
    // It runs from 10% to 50% of the height and drifts 5% of the width sideways.
    swipe.BeginDrag({size.x * 0.5f, size.y * 0.1f});
    swipe.Drag({size.x * 0.55f, size.y * 0.4f});
    swipe.EndDrag({size.x * 0.55f, size.y * 0.5f});
    // The swipe uses up the shot at once, but the ball leaves PrepareShot only when the clip
    // reaches its hit frame. That is why the kick itself is awaited separately below.
    ASSERT_FALSE(scene.level->IsShotAvailable()) << "the swipe was long enough to kick";

    Ball& ball = *scene.manager->CurrentBall();
    EXPECT_TRUE(scene.engine.RunUntil(
        [&] { return ball.BallPhysics()->CurrentBallState() != BallState::PrepareShot; }, 5.0f))
        << "the clip's hit frame kicks the ball";
    EXPECT_EQ(hits.Count(), 1u);
}
