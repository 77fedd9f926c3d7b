#pragma once

#include "ball/BezieCurve.h"
#include "bot/BotSkill.h"
#include "engine/core/MathUtil.h"

#include <limits>
#include <vector>

namespace engine {
class Camera;
class Collider;
class Rigidbody;
}

class BallPhysics;
class BezieControll;
class CircularMovement;
class MovingObstacle;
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
    /// Metres between the ball and the nearest moving obstacle (a shuttling or circling body) where
    /// that obstacle will be as the ball passes; infinity on a stage where nothing moves. A small
    /// margin is a near miss a slip of timing or aim could spoil.
    float movingClearance = std::numeric_limits<float>::infinity();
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
    /// Seconds to hold the swipe back, beyond the lead it was planned with, so that the ball meets
    /// the gap the moving obstacles open (0 when it is open now).
    float wait = 0.0f;
};

/// Finds a swipe that scores on a stage, the way a player would aim: for each swipe of a search over
/// drag lengths and directions it shapes the kick input's curve and flies it step by step with the
/// ball's own curve-flight step, whose look-ahead sweep against the physics world is the one that
/// ends a real flight on defenders, keepers and obstacles. A swipe counts when the ball reaches a
/// goal's trigger on the curve or, failing any such, on a straight roll after the hand-over. Moving
/// obstacles are read like a player reads them: each is placed where its motion will have taken it
/// when the ball gets there, given the lead (seconds from planning to the kick), so a gap that opens
/// in time is used and one that closes is not; a swipe that passes them with room to spare beats a
/// near miss. When no swipe gets through now, the planner waits for the gap. The safest scoring swipe
/// wins. The swipe's begin point is the ball as the main camera shows it. Reads the world, moves
/// nothing; main thread only.
class SwipeSolver {
public:
    /// Room (metres) by which a ball passing a moving obstacle counts as clear of it: the obstacles
    /// move at a few metres a second, so this forgives a slip of timing of about a fifth of a second.
    static constexpr float SAFE_CLEARANCE = 0.8f;
    /// Search steps across the drag's horizontal and vertical range.
    static constexpr int COLUMNS = 25;
    static constexpr int ROWS = 11;

    /// Plans with `input`'s settings, base curve in force and screen size; `camera` places the swipe
    /// on the screen (the lower middle of the screen without one). Both must outlive the solver.
    SwipeSolver(const BezieControll& input, const engine::Camera* camera);

    /// The safest scoring swipe for `ball` (waiting on `stage`) when the ball is kicked `leadSeconds`
    /// from now; when none gets past the moving obstacles with room to spare then, the best one
    /// within the first gap they open, with the plan's `wait`; when none scores at all, the straight
    /// swipe that comes closest, with
    /// `prediction.scores` false. Cells in `tried` (swipes that already failed here) rank below
    /// every other scoring swipe; they are chosen again only when no other swipe scores.
    SwipePlan Solve(const Stage& stage, const BallPhysics& ball, const std::vector<SwipeCell>& tried = {},
                    float leadSeconds = 0.0f) const;
    /// The same swipe performed by a player of `skill`: its direction and length are put off by
    /// the skill's aim noise, drawn from the engine's random generator, and predicted again.
    SwipePlan Solve(const Stage& stage, const BallPhysics& ball, BotSkill skill,
                    const std::vector<SwipeCell>& tried = {}, float leadSeconds = 0.0f) const;

    /// What a drag of `displacement` (normalised screen units, end minus begin) does when the ball is
    /// kicked `leadSeconds` from now.
    SwipePrediction Predict(const Stage& stage, const BallPhysics& ball, const engine::Vector2& displacement,
                            float leadSeconds = 0.0f) const;
    /// What the drag would do with every moving obstacle out of the way, whenever it is kicked.
    SwipePrediction PredictWithoutMovingObstacles(const Stage& stage, const BallPhysics& ball,
                                                  const engine::Vector2& displacement) const;
    /// The swipe of `displacement`, begun at the ball on screen and shifted to fit on the screen.
    Swipe SwipeFor(const BallPhysics& ball, const engine::Vector2& displacement) const;
    /// `displacement` as a player of `skill` would perform it.
    static engine::Vector2 WithAimNoise(const engine::Vector2& displacement, BotSkill skill);

    /// A moving obstacle of a stage as the planner reads it: its motion and its solid colliders.
    struct MovingBody {
        /// The motion: a shuttle or a circling body (one of the two is set).
        const MovingObstacle* shuttle = nullptr;
        const CircularMovement* circling = nullptr;
        /// The body that moves, and every solid collider it carries along.
        const engine::Rigidbody* body = nullptr;
        std::vector<const engine::Collider*> colliders;
    };
    /// The stage's moving obstacles that still move.
    static std::vector<MovingBody> MovingBodies(const Stage& stage);

private:
    struct Hazards {
        std::vector<const engine::Collider*> goals;
        std::vector<MovingBody> moving;
        // The moving bodies' colliders, which the flight's sweep leaves to the prediction.
        std::vector<const engine::Collider*> passThrough;
        float lead = 0.0f;
    };
    static Hazards HazardsOf(const Stage& stage, float lead, bool withMoving);
    SwipePrediction Predict(const Hazards& hazards, const BallPhysics& ball,
                            const engine::Vector2& displacement) const;
    SwipePlan PlanOf(const Hazards& hazards, const BallPhysics& ball,
                     const engine::Vector2& displacement) const;

    const BezieControll& input;
    const engine::Camera* camera;
};
