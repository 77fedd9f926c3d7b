#pragma once

#include "ball/BezieCurve.h"
#include "bot/BotSkill.h"
#include "engine/core/MathUtil.h"

#include <vector>

namespace engine {
class Camera;
class Collider;
}

class BallPhysics;
class BezieControll;
class Stage;

/// One swipe in screen pixels (origin bottom-left, y up): where the drag begins and where the finger
/// lifts. The kick input shapes its curve from the difference of the two.
struct Swipe {
    engine::Vector2 begin{0.0f};
    engine::Vector2 end{0.0f};
};

/// What a swipe is predicted to do.
struct SwipePrediction {
    /// The curve the swipe shapes.
    BezieCurve curve;
    /// False when the swipe is too short to shoot.
    bool isShotAvailable = false;
    /// True when the ball is predicted to enter a goal.
    bool scores = false;
    /// True when it enters the goal while still on its curve (a sure goal); false when the free roll
    /// after the hand-over takes it there (an estimate: straight on, no bounces).
    bool scoresOnCurve = false;
    /// True when the look-ahead sweep stops the curve flight on a solid collider.
    bool blocked = false;
    /// Curve steps flown before the goal, the block or the curve's end.
    int curveSteps = 0;
};

/// A swipe found for a stage, with its prediction.
struct SwipePlan {
    Swipe swipe;
    SwipePrediction prediction;
    /// Neighbouring swipes of the search that score too (0 to 8): how much aim error it forgives.
    int tolerance = 0;
};

/// Finds a swipe that scores on a stage, the way a player would aim: for each swipe of a search over
/// drag lengths and directions it shapes the kick input's curve and flies it step by step with the
/// ball's own curve-flight step, whose look-ahead sweep against the physics world is the one that
/// ends a real flight on defenders, keepers and obstacles. A swipe counts when the ball reaches a
/// goal's trigger on the curve or, failing any such, on a straight roll after the hand-over. The
/// safest scoring swipe wins. The swipe's begin point is the ball as the main camera shows it. Reads
/// the world, moves nothing; main thread only.
class SwipeSolver {
public:
    /// Search steps across the drag's horizontal and vertical range.
    static constexpr int COLUMNS = 25;
    static constexpr int ROWS = 11;

    /// Plans with `input`'s settings, base curve in force and screen size; `camera` places the swipe
    /// on the screen (the lower middle of the screen without one). Both must outlive the solver.
    SwipeSolver(const BezieControll& input, const engine::Camera* camera);

    /// The safest scoring swipe for `ball` (waiting on `stage`); when none scores, the straight
    /// swipe that comes closest, with `prediction.scores` false.
    SwipePlan Solve(const Stage& stage, const BallPhysics& ball) const;
    /// The same swipe performed by a player of `skill`: its direction and length are put off by
    /// the skill's aim noise, drawn from the engine's random generator, and predicted again.
    SwipePlan Solve(const Stage& stage, const BallPhysics& ball, BotSkill skill) const;

    /// What a drag of `displacement` (normalised screen units, end minus begin) does.
    SwipePrediction Predict(const Stage& stage, const BallPhysics& ball,
                            const engine::Vector2& displacement) const;
    /// The swipe of `displacement`, begun at the ball on screen and shifted to fit on the screen.
    Swipe SwipeFor(const BallPhysics& ball, const engine::Vector2& displacement) const;
    /// `displacement` as a player of `skill` would perform it.
    static engine::Vector2 WithAimNoise(const engine::Vector2& displacement, BotSkill skill);

private:
    SwipePrediction Predict(const std::vector<const engine::Collider*>& goals, const BallPhysics& ball,
                            const engine::Vector2& displacement) const;
    SwipePlan PlanOf(const std::vector<const engine::Collider*>& goals, const BallPhysics& ball,
                     const engine::Vector2& displacement) const;

    const BezieControll& input;
    const engine::Camera* camera;
};
