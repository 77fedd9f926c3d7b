#include "bot/SwipeSolver.h"

#include "game/bot/BotWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using engine::Vector2;
using engine::Vector3;

namespace {

/// How far (metres) a kick's curve bows sideways off the chord from the ball to its end: a quadratic
/// curve strays half its middle control point's distance from that chord.
float Bow(const BezieCurve& curve) {
    const Vector2 middle(curve.offsetForSecond.x, curve.offsetForSecond.z);
    const Vector2 end(curve.offsetForThird.x, curve.offsetForThird.z);
    const float length = glm::length(end);
    if (length <= 0.0f) {
        return 0.0f;
    }
    const Vector2 along = end / length;
    return 0.5f * std::abs(middle.x * along.y - middle.y * along.x);
}

/// A kick bowing less than this is what a player gets from a swipe with no sideways intent: a drag
/// straight up the screen still bows a little under the kick tuning, so "straight" means "nearly".
constexpr float STRAIGHT_BOW = 0.7f;

/// Medium and Hard stages are the ones built to ask for a bend.
bool AsksForABend(const std::string& path) {
    return path.find("_Medium_") != std::string::npos || path.find("_Hard_") != std::string::npos;
}

}

TEST(StageBendTest, BowMeasuresTheSidewaysStrayOfTheCurve) {
    struct Case {
        Vector3 second;
        Vector3 third;
        float bow;
    };
    const Case cases[] = {
        {{0, 0, 6}, {0, 0, 12}, 0.0f},  // dead ahead
        {{1, 0, 6}, {2, 0, 12}, 0.0f},  // straight, aimed aside
        {{2, 0, 6}, {0, 0, 12}, 1.0f},  // bent out and back
        {{-4, 0, 6}, {0, 0, 12}, 2.0f}, // bent the other way
        {{0, 0, 0}, {0, 0, 0}, 0.0f},   // no kick
    };
    for (const Case& c : cases) {
        BezieCurve curve;
        curve.offsetForSecond = c.second;
        curve.offsetForThird = c.third;
        EXPECT_NEAR(Bow(curve), c.bow, 1e-4f);
    }
}

// Easy stages score with a plain kick; Medium and Hard ones must not: every nearly straight swipe
// (a fine sweep of the drag, far finer than the solver's own search) is kept out by a defender, a
// keeper, a wall, a parked car or a narrow gap, while the solver still finds a bent kick that scores.
// A moving obstacle does not count: it leaves the straight line open at some moment, so the straight
// swipes are tried with every moving obstacle out of the way.
TEST(StageBendTest, MediumAndHardStagesAreNotScoredByAStraightKick) {
    constexpr int COLUMNS = 81;
    constexpr int ROWS = 40;
    const std::vector<std::string> stages = bot_test::ShippedStageTemplates();
    ASSERT_FALSE(stages.empty());
    int checked = 0;
    int bendsLeft = 0;
    int bendsRight = 0;
    for (const std::string& path : stages) {
        if (!AsksForABend(path)) {
            continue;
        }
        SCOPED_TRACE(path);
        bot_test::BotWorld w(path);
        ASSERT_TRUE(w.Ready());
        ++checked;
        const SwipeSolver solver(*w.input, engine::Camera::Main());
        const BezieControllSettings& kick = *w.input->Settings();
        const BallPhysics& ball = *w.ball->BallPhysics();

        int straightSwipes = 0;
        int straightGoals = 0;
        Vector2 firstGoal(0.0f);
        for (int c = -1; c <= COLUMNS; ++c) {
            // The two ends of the sweep are a hair either side of a dead-vertical drag.
            const float x = c < 0          ? -1e-4f
                            : c == COLUMNS ? 1e-4f
                                           : kick.maxXOffset * (2.0f * c / (COLUMNS - 1) - 1.0f);
            for (int r = 1; r <= ROWS; ++r) {
                const Vector2 d(x, kick.maxYOffset * static_cast<float>(r) / ROWS);
                const SwipePrediction p = solver.PredictWithoutMovingObstacles(*w.stage, ball, d);
                if (!p.isShotAvailable || Bow(p.curve) >= STRAIGHT_BOW) {
                    continue;
                }
                ++straightSwipes;
                if (p.scores) {
                    if (straightGoals++ == 0) {
                        firstGoal = d;
                    }
                }
            }
        }
        EXPECT_GT(straightSwipes, 0) << "the sweep found no straight swipe to try";
        EXPECT_EQ(straightGoals, 0) << straightGoals << " straight swipes score, e.g. a drag of ("
                                    << firstGoal.x << ", " << firstGoal.y << ")";

        const SwipePlan plan = solver.Solve(*w.stage, ball);
        EXPECT_TRUE(plan.prediction.scores) << "no swipe scores";
        EXPECT_GE(Bow(plan.prediction.curve), STRAIGHT_BOW) << "the solver's goal is a straight kick";
        (plan.prediction.curve.offsetForSecond.x < 0.0f ? bendsLeft : bendsRight) += 1;
    }
    EXPECT_GT(checked, 0);
    // The puzzles ask for bends to both sides, in similar numbers.
    EXPECT_GE(3 * bendsLeft, checked) << bendsLeft << " of " << checked << " stages bend to the left";
    EXPECT_GE(3 * bendsRight, checked) << bendsRight << " of " << checked << " stages bend to the right";
}
