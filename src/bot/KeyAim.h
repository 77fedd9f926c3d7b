#pragma once

#include "bot/BotSkill.h"
#include "bot/SwipeSolver.h"
#include "engine/core/MathUtil.h"

#include <optional>
#include <vector>

class BallPhysics;
class BezieControll;
class Stage;
struct BezieCurve;

namespace engine {
class Camera;
}

/// Aims for the key lying on a stage as well as for the goal, the way a player who wants the chest
/// does: over the same drags as `SwipeSolver` it keeps the scoring swipes whose curve flight (the
/// ball's own flight step) passes through the key's trigger, and takes the surest of them, the one
/// nearest the key on ties. Reads the world, moves nothing; main thread only.
class KeyAim {
public:
    /// Aims with `input`'s settings and `camera` as `SwipeSolver` does; both must outlive this.
    KeyAim(const BezieControll& input, const engine::Camera* camera);

    /// A scoring swipe for `ball` that takes the key waiting on `stage`, performed by a player of
    /// `skill` and kicked `leadSeconds` from now; nothing when the stage holds no key or no scoring
    /// swipe outside `tried` reaches it.
    std::optional<SwipePlan> Solve(const Stage& stage, const BallPhysics& ball, BotSkill skill,
                                   const std::vector<SwipeCell>& tried = {}, float leadSeconds = 0.0f) const;
    /// The closest the ball comes to `key` (world position) on the curve flight of `curve`, centre to
    /// centre, in world units; the flight ends where a solid collider stops it.
    static float ClosestApproach(const BallPhysics& ball, const BezieCurve& curve,
                                 const engine::Vector3& key);

private:
    SwipePlan PlanOf(const Stage& stage, const BallPhysics& ball, const engine::Vector2& displacement,
                     float leadSeconds) const;

    const BezieControll& input;
    SwipeSolver solver;
};
