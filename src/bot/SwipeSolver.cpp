#include "bot/SwipeSolver.h"

#include "ball/BallPhysics.h"
#include "ball/BezieControll.h"
#include "bot/BotRandom.h"
#include "characters/CircularMovement.h"
#include "characters/MovingObstacle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "levels/FootballGoal.h"
#include "levels/Stage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <tuple>

namespace {

// Where the drag begins when no camera shows the ball: the lower middle, where a thumb rests.
constexpr engine::Vector2 FALLBACK_BEGIN{0.5f, 0.2f};
// Swipes keep this fraction of the screen's shorter side away from its edges.
constexpr float SCREEN_MARGIN = 0.03f;
// Longest free roll considered after the hand-over, world units.
constexpr float MAX_ROLL = 60.0f;
// Share of the damped roll's length a ball really covers: landing from the curve, bouncing and the
// ground's friction take about a third (measured on the shipped ball tuning).
constexpr float ROLL_SHARE = 0.7f;
// A curve flight never takes more steps than this; guards against a curve that never ends.
constexpr int MAX_CURVE_STEPS = 100000;
// Clearance above this ranks no better: far is far.
constexpr float CLEARANCE_CAP = 2.0f;
// How the planner waits for a gap: in steps of this many seconds, at most this long (longer than
// the slowest shipped cycle, a crossing car's).
constexpr float WAIT_STEP = 0.1f;
constexpr float MAX_WAIT = 10.0f;

std::vector<const engine::Collider*> GoalTriggers(const Stage& stage) {
    std::vector<const engine::Collider*> out;
    for (const engine::Ref<FootballGoal>& goal : stage.FootballGoals()) {
        if (const FootballGoal* g = goal.Get()) {
            for (const engine::Collider* c : g->GetGameObject().GetComponentsInChildren<engine::Collider>()) {
                if (c->IsTrigger()) {
                    out.push_back(c);
                }
            }
        }
    }
    return out;
}

bool IsGoal(const std::vector<const engine::Collider*>& goals, const engine::Collider* collider) {
    return std::find(goals.begin(), goals.end(), collider) != goals.end();
}

bool TouchesGoal(const std::vector<const engine::Collider*>& goals, const engine::Vector3& center,
                 float radius) {
    return std::any_of(goals.begin(), goals.end(), [&](const engine::Collider* c) {
        return glm::length(c->ClosestPoint(center) - center) <= radius;
    });
}

// Metres between a ball at `center` and the moving body where the body will be `seconds` from
// now: the ball is carried into the body's frame at that moment and back out at its pose now, where
// its colliders stand, so every collider shape answers with its own closest point.
float ClearanceAt(const SwipeSolver::MovingBody& moving, const engine::Vector3& center, float radius,
                  float seconds) {
    const engine::Vector3 at =
        moving.shuttle ? moving.shuttle->PositionAfter(seconds) : moving.circling->PositionAfter(seconds);
    const engine::Quaternion turn =
        moving.shuttle ? moving.shuttle->RotationAfter(seconds) : moving.circling->RotationAfter(seconds);
    const engine::Vector3 mapped =
        moving.body->Position() + moving.body->Rotation() * (glm::inverse(turn) * (center - at));
    float best = std::numeric_limits<float>::infinity();
    for (const engine::Collider* c : moving.colliders) {
        best = std::min(best, glm::length(c->ClosestPoint(mapped) - mapped) - radius);
    }
    return best;
}

float ClearanceAt(const std::vector<SwipeSolver::MovingBody>& bodies, const engine::Vector3& center,
                  float radius, float seconds) {
    float best = std::numeric_limits<float>::infinity();
    for (const SwipeSolver::MovingBody& moving : bodies) {
        best = std::min(best, ClearanceAt(moving, center, radius, seconds));
    }
    return best;
}

// A standard normal draw from the bot's sequence (Box-Muller), so a seeded run repeats.
float Gaussian() {
    const float u1 = std::max(BotRandom::Stream().Value(), 1e-7f);
    const float u2 = BotRandom::Stream().Value();
    return std::sqrt(-2.0f * std::log(u1)) * std::cos(2.0f * std::numbers::pi_v<float> * u2);
}

}

SwipeSolver::SwipeSolver(const BezieControll& inputValue, const engine::Camera* cameraValue)
    : input(inputValue), camera(cameraValue) {}

std::vector<SwipeSolver::MovingBody> SwipeSolver::MovingBodies(const Stage& stage) {
    std::vector<MovingBody> out;
    auto add = [&out](MovingBody moving) {
        if (!moving.body) {
            return;
        }
        // Everything solid the body carries along: its own colliders and those of the parts under it
        // (a diving keeper's limbs are bodies of their own that follow it).
        for (const engine::Collider* c :
             moving.body->GetGameObject().GetComponentsInChildren<engine::Collider>()) {
            if (!c->IsTrigger()) {
                moving.colliders.push_back(c);
            }
        }
        if (!moving.colliders.empty()) {
            out.push_back(std::move(moving));
        }
    };
    for (const MovingObstacle* shuttle : stage.GetGameObject().GetComponentsInChildren<MovingObstacle>()) {
        if (!shuttle->IsStopped() && shuttle->toTransform && shuttle->fromTransfrom) {
            add({shuttle, nullptr, shuttle->movingTransform.Get(), {}});
        }
    }
    for (const CircularMovement* circling :
         stage.GetGameObject().GetComponentsInChildren<CircularMovement>()) {
        const engine::Rigidbody* body = circling->GetGameObject().GetComponent<engine::Rigidbody>();
        if (circling->CanMove() && circling->center && body && body->IsKinematic()) {
            add({nullptr, circling, body, {}});
        }
    }
    return out;
}

SwipeSolver::Hazards SwipeSolver::HazardsOf(const Stage& stage, float lead, bool withMoving) {
    Hazards out{GoalTriggers(stage), MovingBodies(stage), {}, lead};
    for (const MovingBody& moving : out.moving) {
        out.passThrough.insert(out.passThrough.end(), moving.colliders.begin(), moving.colliders.end());
    }
    // Out of the way entirely: neither swept against nor placed ahead.
    if (!withMoving) {
        out.moving.clear();
    }
    return out;
}

SwipePrediction SwipeSolver::Predict(const Stage& stage, const BallPhysics& ball,
                                     const engine::Vector2& displacement, float leadSeconds) const {
    return Predict(HazardsOf(stage, leadSeconds, true), ball, displacement);
}

SwipePrediction SwipeSolver::PredictWithoutMovingObstacles(const Stage& stage, const BallPhysics& ball,
                                                           const engine::Vector2& displacement) const {
    return Predict(HazardsOf(stage, 0.0f, false), ball, displacement);
}

SwipePrediction SwipeSolver::Predict(const Hazards& hazards, const BallPhysics& ball,
                                     const engine::Vector2& displacement) const {
    const std::vector<const engine::Collider*>& goals = hazards.goals;
    SwipePrediction out;
    const BezieControllSettings* settings = input.Settings();
    if (!settings) {
        return out;
    }
    // The drag start copies the base curve in force and every movement re-shapes its two offsets;
    // the release shoots when the unclamped drag is long enough, whatever the last movement said.
    out.curve = input.StartBezieCurve();
    BezieControll::ShapeCurve(*settings, input.StartBezieCurve(), displacement, out.curve);
    out.isShotAvailable = glm::length(displacement) >= settings->minOffset;
    if (!out.isShotAvailable) {
        return out;
    }
    const engine::Vector3 p0 = ball.BodyPosition();
    const BallPhysics::BezieCurveInfo info{p0, p0 + out.curve.offsetForSecond, p0 + out.curve.offsetForThird,
                                           out.curve.yOffsetEnd};
    const float needed = ball.FlightTimeFor(info);
    const float radius = ball.SweepRadius();
    float time = 0.0f;
    engine::Vector3 position = p0;
    BallPhysics::CurveStep step;
    const float stepSeconds = engine::Time::FixedDeltaTime();
    for (int i = 0; i < MAX_CURVE_STEPS; ++i) {
        step = ball.StepCurve(info, p0, position, time, needed, hazards.passThrough);
        ++out.curveSteps;
        if (step.blocked) {
            out.blocked = true;
            return out;
        }
        if (!hazards.moving.empty()) {
            // The step looked for the moving bodies where they will be, a ball's width at a time.
            const float length = glm::length(step.step);
            const int samples = std::max(1, static_cast<int>(std::ceil(length / std::max(radius, 0.01f))));
            for (int k = 1; k <= samples; ++k) {
                const float f = static_cast<float>(k) / static_cast<float>(samples);
                out.movingClearance =
                    std::min(out.movingClearance,
                             ClearanceAt(hazards.moving, position + step.step * f, radius,
                                         hazards.lead + (static_cast<float>(i) + f) * stepSeconds));
                if (out.movingClearance <= 0.0f) {
                    out.blocked = true;
                    return out;
                }
            }
        }
        position = step.target;
        if (TouchesGoal(goals, position, radius)) {
            out.scores = true;
            out.scoresOnCurve = true;
            return out;
        }
        if (step.last) {
            break;
        }
    }

    // The hand-over impulse carries the last (often partial) step on; the roll is taken as straight
    // and level, as far as the body's damping lets that speed go.
    const engine::Rigidbody* body = ball.MainRigidbody();
    const float mass = body ? body->Mass() : 1.0f;
    const float drag = body ? body->Drag() : 0.0f;
    engine::Vector3 velocity = step.step * ball.SpeedCoefficient() / mass;
    velocity.y = 0.0f;
    const float speed = glm::length(velocity);
    if (speed <= BallPhysics::STOP_VELOCITY) {
        return out;
    }
    // Linear damping takes the speed down by the factor (1 - drag) each second, so the ball runs
    // speed / -ln(1 - drag) until it would halt, less the last stretch below the stop speed.
    const float roll =
        drag > 0.0f && drag < 1.0f
            ? std::min(MAX_ROLL, ROLL_SHARE * (speed - BallPhysics::STOP_VELOCITY) / -std::log(1.0f - drag))
            : MAX_ROLL;
    const int bezieLayer = ball.BezieLayer();
    const std::uint32_t layers = engine::Physics::DEFAULT_RAYCAST_LAYERS & ~(1u << bezieLayer);
    const engine::Vector3 direction = velocity / speed;
    const float flown = hazards.lead + static_cast<float>(out.curveSteps) * stepSeconds;
    // Seconds the damped roll takes to cover `d` (its speed falls by the factor 1 - drag a second).
    const float decay = drag > 0.0f && drag < 1.0f ? -std::log(1.0f - drag) : 0.0f;
    auto rollSeconds = [&](float d) {
        if (decay <= 0.0f) {
            return d / speed;
        }
        return -std::log(std::max(1e-3f, 1.0f - d * decay / (speed * ROLL_SHARE))) / decay;
    };
    for (const engine::RaycastHit& hit : engine::Physics::SphereCastAll(
             position, radius, direction, roll, layers, true, ball.GetSphereCollider())) {
        if (std::find(hazards.passThrough.begin(), hazards.passThrough.end(), hit.collider) !=
            hazards.passThrough.end()) {
            continue;
        }
        if (IsGoal(goals, hit.collider)) {
            // The roll up to the goal, sampled a ball's width apart, meets the moving bodies where
            // they will be by then.
            for (float d = 0.0f; d <= hit.distance && !hazards.moving.empty(); d += radius) {
                out.movingClearance =
                    std::min(out.movingClearance, ClearanceAt(hazards.moving, position + direction * d,
                                                              radius, flown + rollSeconds(d)));
                if (out.movingClearance <= 0.0f) {
                    return out;
                }
            }
            out.scores = true;
            return out;
        }
        if (!hit.isTrigger && hit.collider->GetGameObject().Layer() != bezieLayer) {
            return out;
        }
    }
    return out;
}

Swipe SwipeSolver::SwipeFor(const BallPhysics& ball, const engine::Vector2& displacement) const {
    const engine::Vector2 resolution = input.Resolution();
    engine::Vector2 begin = FALLBACK_BEGIN;
    if (camera) {
        const engine::Vector3 onScreen = camera->WorldToScreenPoint(ball.BodyPosition());
        if (onScreen.z > 0.0f) {
            begin = engine::Vector2(onScreen.x / static_cast<float>(camera->PixelWidth()),
                                    onScreen.y / static_cast<float>(camera->PixelHeight()));
        }
    }
    Swipe swipe{begin * resolution, (begin + displacement) * resolution};
    // A finger cannot leave the screen: the whole swipe moves in, keeping its shape.
    const float margin = SCREEN_MARGIN * std::min(resolution.x, resolution.y);
    const engine::Vector2 low = glm::min(swipe.begin, swipe.end);
    const engine::Vector2 high = glm::max(swipe.begin, swipe.end);
    engine::Vector2 shift(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        if (low[axis] < margin) {
            shift[axis] = margin - low[axis];
        } else if (high[axis] > resolution[axis] - margin) {
            shift[axis] = resolution[axis] - margin - high[axis];
        }
    }
    swipe.begin += shift;
    swipe.end += shift;
    return swipe;
}

SwipePlan SwipeSolver::PlanOf(const Hazards& hazards, const BallPhysics& ball,
                              const engine::Vector2& displacement) const {
    SwipePlan plan;
    plan.swipe = SwipeFor(ball, displacement);
    // Predicted from the pixels, as the kick input will normalise them.
    const engine::Vector2 resolution = input.Resolution();
    plan.prediction = Predict(hazards, ball, plan.swipe.end / resolution - plan.swipe.begin / resolution);
    return plan;
}

SwipePlan SwipeSolver::Solve(const Stage& stage, const BallPhysics& ball, const std::vector<SwipeCell>& tried,
                             float leadSeconds) const {
    Hazards hazards = HazardsOf(stage, leadSeconds, true);
    const BezieControllSettings* settings = input.Settings();
    const float maxX = settings && settings->maxXOffset > 0.0f ? settings->maxXOffset : 0.3f;
    const float maxY = settings && settings->maxYOffset > 0.0f ? settings->maxYOffset : 0.3f;
    auto displacementAt = [&](int column, int row) {
        return engine::Vector2(maxX * (2.0f * static_cast<float>(column) / (COLUMNS - 1) - 1.0f),
                               maxY * static_cast<float>(row + 1) / ROWS);
    };
    using Grid = std::array<std::array<SwipePlan, ROWS>, COLUMNS>;
    using Mask = std::array<std::array<bool, ROWS>, COLUMNS>;
    Mask all;
    for (auto& column : all) {
        column.fill(true);
    }
    const int middle = COLUMNS / 2;

    // 2 for a goal on the curve, 1 for one on the roll after it, 0 for a miss.
    auto grade = [](const SwipePrediction& p) { return p.scoresOnCurve ? 2 : (p.scores ? 1 : 0); };
    // A swipe not yet tried beats one that already failed here (a player learns from a miss), one
    // clear of the moving obstacles a near miss, a sure goal a rolled one, a forgiving swipe a
    // touchy one, more room from the moving obstacles less, a straighter one a bent one.
    auto rank = [&](const SwipePlan& plan) {
        const SwipePrediction& p = plan.prediction;
        const bool fresh = std::find(tried.begin(), tried.end(), plan.cell) == tried.end();
        return std::make_tuple(fresh, p.movingClearance >= SAFE_CLEARANCE, grade(p), plan.tolerance,
                               std::min(p.movingClearance, CLEARANCE_CAP),
                               -std::abs(plan.cell.column - middle));
    };
    // The best scoring plan among the cells of `mask`, its tolerance counted among them too.
    auto pick = [&](Grid& plans, const Mask& mask) -> const SwipePlan* {
        const SwipePlan* best = nullptr;
        for (int c = 0; c < COLUMNS; ++c) {
            for (int r = 0; r < ROWS; ++r) {
                if (!mask[c][r] || grade(plans[c][r].prediction) == 0) {
                    continue;
                }
                int tolerance = 0;
                for (int dc = -1; dc <= 1; ++dc) {
                    for (int dr = -1; dr <= 1; ++dr) {
                        const int nc = c + dc;
                        const int nr = r + dr;
                        if ((dc != 0 || dr != 0) && nc >= 0 && nc < COLUMNS && nr >= 0 && nr < ROWS &&
                            mask[nc][nr] && grade(plans[nc][nr].prediction) > 0) {
                            ++tolerance;
                        }
                    }
                }
                plans[c][r].tolerance = tolerance;
                if (!best || rank(plans[c][r]) > rank(*best)) {
                    best = &plans[c][r];
                }
            }
        }
        return best;
    };
    auto fill = [&](Grid& plans, const Hazards& h, const Mask& mask) {
        for (int c = 0; c < COLUMNS; ++c) {
            for (int r = 0; r < ROWS; ++r) {
                if (mask[c][r]) {
                    plans[c][r] = PlanOf(h, ball, displacementAt(c, r));
                    plans[c][r].cell = SwipeCell{c, r};
                }
            }
        }
    };

    Grid plans;
    fill(plans, hazards, all);
    const SwipePlan* best = pick(plans, all);
    if (hazards.moving.empty() || (best && best->prediction.movingClearance >= SAFE_CLEARANCE)) {
        return best ? *best : plans[middle][ROWS - 1];
    }

    // Nothing gets through cleanly now: like a player watching the obstacles, wait for a gap. Only
    // the swipes that would score with the moving obstacles out of the way can be let through.
    Grid open;
    fill(open, HazardsOf(stage, leadSeconds, false), all);
    Mask candidates{};
    bool any = false;
    for (int c = 0; c < COLUMNS; ++c) {
        for (int r = 0; r < ROWS; ++r) {
            candidates[c][r] = grade(open[c][r].prediction) > 0;
            any = any || candidates[c][r];
        }
    }
    // The first gap that opens is taken, at the moment within it that leaves the most room.
    Grid later;
    std::optional<SwipePlan> chosen;
    for (float wait = WAIT_STEP; any && wait <= MAX_WAIT; wait += WAIT_STEP) {
        hazards.lead = leadSeconds + wait;
        fill(later, hazards, candidates);
        const SwipePlan* found = pick(later, candidates);
        const bool clear = found && found->prediction.movingClearance >= SAFE_CLEARANCE;
        if (!clear) {
            if (chosen) {
                break;
            }
            continue;
        }
        if ((!best || rank(*found) > rank(*best)) && (!chosen || rank(*found) > rank(*chosen))) {
            chosen = *found;
            chosen->wait = wait;
        }
    }
    if (chosen) {
        return *chosen;
    }
    return best ? *best : plans[middle][ROWS - 1];
}

SwipePlan SwipeSolver::Solve(const Stage& stage, const BallPhysics& ball, BotSkill skill,
                             const std::vector<SwipeCell>& tried, float leadSeconds) const {
    SwipePlan exact = Solve(stage, ball, tried, leadSeconds);
    if (skill == BotSkill::Exact) {
        return exact;
    }
    const engine::Vector2 resolution = input.Resolution();
    const engine::Vector2 aimed = exact.swipe.end / resolution - exact.swipe.begin / resolution;
    SwipePlan noisy =
        PlanOf(HazardsOf(stage, leadSeconds + exact.wait, true), ball, WithAimNoise(aimed, skill));
    noisy.cell = exact.cell;
    noisy.wait = exact.wait;
    return noisy;
}

engine::Vector2 SwipeSolver::WithAimNoise(const engine::Vector2& displacement, BotSkill skill) {
    const BotSkillProfile& profile = BotSkillProfile::Of(skill);
    if (profile.angleSigma <= 0.0f && profile.lengthSigma <= 0.0f) {
        return displacement;
    }
    const float angle = glm::radians(Gaussian() * profile.angleSigma);
    // A swipe never shrinks to nothing or flips over, however shaky the hand.
    const float length = std::max(0.2f, 1.0f + Gaussian() * profile.lengthSigma);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return engine::Vector2(c * displacement.x - s * displacement.y, s * displacement.x + c * displacement.y) *
           length;
}
