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
    /// True when the flight passes through the path of a moving obstacle (a shuttling or circling
    /// body), where the obstacle may stand by the time the ball gets there.
    bool crossesMovingPath = false;
};

/// A cell of the solver's search grid: which drag direction (column) and length (row).
struct SwipeCell {
    int column = -1;
    int row = -1;
    bool operator==(const SwipeCell&) const = default;
};

/// A swipe found for a stage, with its prediction.
struct SwipePlan {
    Swipe swipe;
    SwipePrediction prediction;
    /// Neighbouring swipes of the search that score too (0 to 8): how much aim error it forgives.
    int tolerance = 0;
    /// Where in the search grid the swipe was found (-1, -1 for one not from the grid).
    SwipeCell cell;
};

/// Finds a swipe that scores on a stage, the way a player would aim: for each swipe of a search over
/// drag lengths and directions it shapes the kick input's curve and flies it step by step with the
/// ball's own curve-flight step, whose look-ahead sweep against the physics world is the one that
/// ends a real flight on defenders, keepers and obstacles. A swipe counts when the ball reaches a
/// goal's trigger on the curve or, failing any such, on a straight roll after the hand-over. A moving
/// obstacle is swept where it stands now, so its whole path counts as a hazard: a scoring swipe clear
/// of every moving path beats one through them. The safest scoring swipe wins. The swipe's begin point is the
/// ball as the main camera shows it. Reads the world, moves nothing; main thread only.
class SwipeSolver {
public:
    /// Search steps across the drag's horizontal and vertical range.
    static constexpr int COLUMNS = 25;
    static constexpr int ROWS = 11;

    /// Plans with `input`'s settings, base curve in force and screen size; `camera` places the swipe
    /// on the screen (the lower middle of the screen without one). Both must outlive the solver.
    SwipeSolver(const BezieControll& input, const engine::Camera* camera);

    /// The safest scoring swipe for `ball` (waiting on `stage`); when none scores, the straight
    /// swipe that comes closest, with `prediction.scores` false. Cells in `tried` (swipes that
    /// already failed here) rank below every other scoring swipe; they are chosen again only when no
    /// other swipe scores.
    SwipePlan Solve(const Stage& stage, const BallPhysics& ball,
                    const std::vector<SwipeCell>& tried = {}) const;
    /// The same swipe performed by a player of `skill`: its direction and length are put off by
    /// the skill's aim noise, drawn from the engine's random generator, and predicted again.
    SwipePlan Solve(const Stage& stage, const BallPhysics& ball, BotSkill skill,
                    const std::vector<SwipeCell>& tried = {}) const;

    /// What a drag of `displacement` (normalised screen units, end minus begin) does.
    SwipePrediction Predict(const Stage& stage, const BallPhysics& ball,
                            const engine::Vector2& displacement) const;
    /// The swipe of `displacement`, begun at the ball on screen and shifted to fit on the screen.
    Swipe SwipeFor(const BallPhysics& ball, const engine::Vector2& displacement) const;
    /// `displacement` as a player of `skill` would perform it.
    static engine::Vector2 WithAimNoise(const engine::Vector2& displacement, BotSkill skill);

    /// Where a moving obstacle may be while a ball flies: a horizontal capsule around the body's path
    /// (its end points, widened by the body's reach) and the heights the body spans.
    struct MovingPath {
        engine::Vector3 from{0.0f};
        engine::Vector3 to{0.0f};
        float reach = 0.0f;
        float bottom = 0.0f;
        float top = 0.0f;
    };
    /// The paths of the stage's moving obstacles that still move.
    static std::vector<MovingPath> MovingPaths(const Stage& stage);

private:
    struct Hazards {
        std::vector<const engine::Collider*> goals;
        std::vector<MovingPath> moving;
    };
    SwipePrediction Predict(const Hazards& hazards, const BallPhysics& ball,
                            const engine::Vector2& displacement) const;
    SwipePlan PlanOf(const Hazards& hazards, const BallPhysics& ball,
                     const engine::Vector2& displacement) const;

    const BezieControll& input;
    const engine::Camera* camera;
};
