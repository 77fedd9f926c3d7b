/*
 * Searches a grid of drags for one that both scores and takes the ball through the key. Solve
 * turns each untried cell into a displacement, PlanOf turns that into pixels and a predicted
 * flight, and ClosestApproach replays the flight to measure how near it passes. Skills other than
 * Exact get the best cell replanned with aim noise. An empty result sends BotPlayer to the plain
 * SwipeSolver.
 */
#include "bot/KeyAim.h"

#include "ball/BallPhysics.h"
#include "ball/BezieControll.h"
#include "ball/BezieControllSettings.h"
#include "ball/BezieCurve.h"
#include "engine/core/GameObject.h"
#include "engine/physics/SphereCollider.h"
#include "levels/GameKey.h"
#include "levels/Stage.h"

#include <algorithm>
#include <limits>

namespace {

// A curve flight never takes more steps than this; guards against a curve that never ends.
constexpr int MAX_CURVE_STEPS = 2000;
// Trigger radius of a key whose collider cannot be read.
constexpr float DEFAULT_KEY_RADIUS = 0.5f;

}

KeyAim::KeyAim(const BezieControll& kickInput, const engine::Camera* camera)
    : input(kickInput), solver(kickInput, camera) {}

// The start position counts as a sample, so a key already beside the ball is near from the outset.
// Distances are taken at step ends, not along the path between them.
float KeyAim::ClosestApproach(const BallPhysics& ball, const BezieCurve& curve, const engine::Vector3& key) {
    const engine::Vector3 p0 = ball.BodyPosition();
    const BallPhysics::BezieCurveInfo info{p0, p0 + curve.offsetForSecond, p0 + curve.offsetForThird,
                                           curve.yOffsetEnd};
    const float needed = ball.FlightTimeFor(info);
    float time = 0.0f;
    engine::Vector3 position = p0;
    float closest = glm::length(position - key);
    for (int i = 0; i < MAX_CURVE_STEPS; ++i) {
        const BallPhysics::CurveStep step = ball.StepCurve(info, p0, position, time, needed);
        // A blocked step's target is not measured, so a key behind a solid collider does not count
        // as reached.
        if (step.blocked) {
            break;
        }
        position = step.target;
        closest = std::min(closest, glm::length(position - key));
        if (step.last) {
            break;
        }
    }
    return closest;
}

SwipePlan KeyAim::PlanOf(const Stage& stage, const BallPhysics& ball, const engine::Vector2& displacement,
                         float leadSeconds) const {
    SwipePlan plan;
    plan.swipe = solver.SwipeFor(ball, displacement);
    // Predicted from the pixels, as the kick input will normalise them.
    const engine::Vector2 resolution = input.Resolution();
    plan.prediction =
        solver.Predict(stage, ball, plan.swipe.end / resolution - plan.swipe.begin / resolution, leadSeconds);
    return plan;
}

std::optional<SwipePlan> KeyAim::Solve(const Stage& stage, const BallPhysics& ball, BotSkill skill,
                                       const std::vector<SwipeCell>& tried, float leadSeconds) const {
    const GameKey* key = stage.CurrentGameKey();
    if (!stage.IsKeyOnStage() || !key) {
        return std::nullopt;
    }
    const engine::Vector3 at = key->GetTransform().Position();
    const engine::SphereCollider* trigger = key->GetGameObject().GetComponent<engine::SphereCollider>();
    // Compared with a centre-to-centre distance, so both radii are added: a key of 0.5 and a ball
    // of 0.2 give a reach of 0.7.
    const float reach = (trigger ? trigger->WorldRadius() : DEFAULT_KEY_RADIUS) + ball.SweepRadius();
    const BezieControllSettings* settings = input.Settings();
    const float maxX = settings && settings->maxXOffset > 0.0f ? settings->maxXOffset : 0.3f;
    const float maxY = settings && settings->maxYOffset > 0.0f ? settings->maxYOffset : 0.3f;

    std::optional<SwipePlan> best;
    float bestApproach = std::numeric_limits<float>::max();
    for (int c = 0; c < SwipeSolver::COLUMNS; ++c) {
        for (int r = 0; r < SwipeSolver::ROWS; ++r) {
            const SwipeCell cell{c, r};
            if (std::find(tried.begin(), tried.end(), cell) != tried.end()) {
                continue;
            }
            // Columns run from -maxX to maxX and rows from maxY / ROWS to maxY; the r + 1 keeps
            // the lowest row from being a drag with no upward part.
            const engine::Vector2 displacement(
                maxX * (2.0f * static_cast<float>(c) / (SwipeSolver::COLUMNS - 1) - 1.0f),
                maxY * static_cast<float>(r + 1) / SwipeSolver::ROWS);
            SwipePlan plan = PlanOf(stage, ball, displacement, leadSeconds);
            if (!plan.prediction.scores) {
                continue;
            }
            const float approach = ClosestApproach(ball, plan.prediction.curve, at);
            if (approach > reach) {
                continue;
            }
            plan.cell = cell;
            // A sure goal clear of moving obstacles first, then the swipe nearest the key.
            const auto rank = [](const SwipePlan& p) {
                // Ranks run from 0 to 3. Scoring on the curve outweighs clearance: on the curve
                // but close to a moving obstacle gives 2, clear but not on the curve gives 1.
                return (p.prediction.scoresOnCurve ? 2 : 0) +
                       (p.prediction.movingClearance >= SwipeSolver::SAFE_CLEARANCE ? 1 : 0);
            };
            if (!best || rank(plan) > rank(*best) || (rank(plan) == rank(*best) && approach < bestApproach)) {
                best = plan;
                bestApproach = approach;
            }
        }
    }
    if (!best || skill == BotSkill::Exact) {
        return best;
    }
    // The chosen swipe as the player's hand performs it.
    const engine::Vector2 resolution = input.Resolution();
    const engine::Vector2 aimed =
        SwipeSolver::WithAimNoise(best->swipe.end / resolution - best->swipe.begin / resolution, skill);
    // Planned again so that the prediction matches the noisy swipe. Neither the goal nor the key
    // is checked again, so the noise can cost both.
    SwipePlan performed = PlanOf(stage, ball, aimed, leadSeconds);
    // BotPlayer records a miss under this cell, so it must name the grid choice for the next
    // search to skip it.
    performed.cell = best->cell;
    return performed;
}
