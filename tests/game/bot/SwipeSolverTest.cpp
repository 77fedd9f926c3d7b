/*
 * Holds the swipe solver's predictions against kicks the bot really plays in the headless world.
 * Most tests build a fresh BotWorld, change the scene where needed, ask the solver for a plan and
 * then let the bot kick. The skill test compares two worlds with the same seed, and the noise test
 * needs no world at all.
 */
#include "bot/SwipeSolver.h"

#include "game/bot/BotWorld.h"

#include <gtest/gtest.h>

using engine::Vector2;

namespace {

constexpr const char* EXAMPLE = "Stages/Field/Field_Example";

}

TEST(SwipeSolverTest, EveryShippedStageIsScoredByTheExactBot) {
    const std::vector<std::string> stages = bot_test::ShippedStageTemplates();
    ASSERT_FALSE(stages.empty());
    for (const std::string& path : stages) {
        SCOPED_TRACE(path);
        bot_test::BotWorld w(path);
        ASSERT_TRUE(w.Ready());
        EXPECT_EQ(w.PlayOneKick(), BotOutcome::Goal) << "no swipe scores on this stage";
        ASSERT_TRUE(w.bot->LastPlan());
        EXPECT_TRUE(w.bot->LastPlan()->prediction.scores);
        EXPECT_EQ(w.bot->Kicks(), 1);
        EXPECT_EQ(w.bot->Goals(), 1);
    }
}

TEST(SwipeSolverTest, AWallInTheStraightLineNeedsABendAndTheSolverFindsIt) {
    bot_test::BotWorld w(EXAMPLE);
    ASSERT_TRUE(w.Ready());
    const float goalZ = w.GoalZ();
    w.Wall({0.0f, 1.5f, goalZ - 10.0f}, {2.4f, 3.0f, 0.4f});
    w.engine.RunFrames(1);
    const SwipeSolver solver(*w.input, engine::Camera::Main());
    const BezieControllSettings& kick = *w.input->Settings();

    // No sideways drag at the full forward offset: the straight kick that the wall has to stop.
    const SwipePrediction straight =
        solver.Predict(*w.stage, *w.ball->BallPhysics(), Vector2(0.0f, kick.maxYOffset));
    EXPECT_TRUE(straight.blocked) << "the wall must stand in the straight line";
    EXPECT_FALSE(straight.scores);

    const SwipePlan plan = solver.Solve(*w.stage, *w.ball->BallPhysics());
    ASSERT_TRUE(plan.prediction.scores);
    // Divided by the input's resolution, the swipe is in the same terms as the drag given to
    // Predict above.
    const Vector2 d = (plan.swipe.end - plan.swipe.begin) / w.input->Resolution();
    EXPECT_GT(std::abs(d.x), 0.05f) << "a straight swipe cannot pass the wall";
    EXPECT_GT(std::abs(plan.prediction.curve.offsetForSecond.x), 0.5f);

    EXPECT_EQ(w.PlayOneKick(), BotOutcome::Goal);
}

TEST(SwipeSolverTest, PoorPlayersMissMoreThanGoodOnesOnAGuardedGoal) {
    constexpr int TRIES = 20;
    int goals[2] = {0, 0};
    const BotSkill skills[2] = {BotSkill::Good, BotSkill::Poor};
    for (int s = 0; s < 2; ++s) {
        // Both skills start from the same seed and the same guarded stage, so skill is the only
        // setting that differs.
        bot_test::BotWorld w(EXAMPLE, 42);
        ASSERT_TRUE(w.Ready());
        w.AddKeeperAndDefenders();
        w.bot->SetSkill(skills[s]);
        int tries = 0;
        w.bot->SetNextStep([&](BotOutcome o) {
            // The goal is counted before the stop check, so the 20th kick counts too.
            goals[s] += o == BotOutcome::Goal ? 1 : 0;
            if (++tries == TRIES) {
                return BotAction::Stop();
            }
            // The keeper and defenders are objects of their own, not children of the stage, so
            // they stay in place when it is replaced.
            w.RebuildStage();
            return BotAction::Kick();
        });
        ASSERT_TRUE(w.PlayUntilStopped(TRIES * 30.0f));
        EXPECT_EQ(w.bot->Swipes(), TRIES);
    }
    SCOPED_TRACE(testing::Message() << "good " << goals[0] << ", poor " << goals[1] << " of " << TRIES);
    EXPECT_GE(goals[0], TRIES * 6 / 10);
    EXPECT_LT(goals[1], goals[0]);
    // With 14 goals the good player misses 6, so the poor one must miss at least 12. Had the good
    // player scored all 20, this line would hold by itself and the strict check above would still
    // demand a poor miss.
    EXPECT_GE(TRIES - goals[1], 2 * (TRIES - goals[0])) << "poor players miss at least twice as often";
}

TEST(SwipeSolverTest, AimNoiseIsSeededAndExactAimHasNone) {
    const Vector2 d(0.1f, 0.2f);
    EXPECT_EQ(SwipeSolver::WithAimNoise(d, BotSkill::Exact), d);
    // Seeding again with the same number before the second call must bring back the same noise.
    engine::Random::InitState(7);
    const Vector2 first = SwipeSolver::WithAimNoise(d, BotSkill::Average);
    engine::Random::InitState(7);
    EXPECT_EQ(SwipeSolver::WithAimNoise(d, BotSkill::Average), first);
    EXPECT_NE(first, d);
}

TEST(SwipeSolverTest, AGoalBeyondTheCurvesReachIsScoredByTheRollAfterTheHandOver) {
    bot_test::BotWorld w(EXAMPLE);
    ASSERT_TRUE(w.Ready());
    w.ball->SetBallOnNewStage(engine::Vector3(0.0f, 0.22f, w.GoalZ() - 34.0f), false, 1);
    // The ball has moved, so the follower is told again before the solver works with the main
    // camera.
    w.follower->HandleLevelCreated(false);
    w.engine.RunFrames(1);
    const SwipeSolver solver(*w.input, engine::Camera::Main());
    const SwipePlan plan = solver.Solve(*w.stage, *w.ball->BallPhysics());
    EXPECT_TRUE(plan.prediction.scores);
    // Scoring overall but not on the curve means the goal comes from the part of the flight after
    // the curve ends.
    EXPECT_FALSE(plan.prediction.scoresOnCurve) << "no curve reaches that far";
    EXPECT_EQ(w.PlayOneKick(), BotOutcome::Goal);
}
