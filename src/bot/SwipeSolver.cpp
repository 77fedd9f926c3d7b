#include "bot/SwipeSolver.h"

#include "ball/BallPhysics.h"
#include "ball/BezieControll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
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
#include <numbers>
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

// A standard normal draw from the engine's generator (Box-Muller), so a seeded run repeats.
float Gaussian() {
    const float u1 = std::max(engine::Random::Value(), 1e-7f);
    const float u2 = engine::Random::Value();
    return std::sqrt(-2.0f * std::log(u1)) * std::cos(2.0f * std::numbers::pi_v<float> * u2);
}

}

SwipeSolver::SwipeSolver(const BezieControll& inputValue, const engine::Camera* cameraValue)
    : input(inputValue), camera(cameraValue) {}

SwipePrediction SwipeSolver::Predict(const Stage& stage, const BallPhysics& ball,
                                     const engine::Vector2& displacement) const {
    return Predict(GoalTriggers(stage), ball, displacement);
}

SwipePrediction SwipeSolver::Predict(const std::vector<const engine::Collider*>& goals,
                                     const BallPhysics& ball, const engine::Vector2& displacement) const {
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
    for (int i = 0; i < MAX_CURVE_STEPS; ++i) {
        step = ball.StepCurve(info, p0, position, time, needed);
        ++out.curveSteps;
        if (step.blocked) {
            out.blocked = true;
            return out;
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
    for (const engine::RaycastHit& hit : engine::Physics::SphereCastAll(
             position, radius, velocity / speed, roll, layers, true, ball.GetSphereCollider())) {
        if (IsGoal(goals, hit.collider)) {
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

SwipePlan SwipeSolver::PlanOf(const std::vector<const engine::Collider*>& goals, const BallPhysics& ball,
                              const engine::Vector2& displacement) const {
    SwipePlan plan;
    plan.swipe = SwipeFor(ball, displacement);
    // Predicted from the pixels, as the kick input will normalise them.
    const engine::Vector2 resolution = input.Resolution();
    plan.prediction = Predict(goals, ball, plan.swipe.end / resolution - plan.swipe.begin / resolution);
    return plan;
}

SwipePlan SwipeSolver::Solve(const Stage& stage, const BallPhysics& ball) const {
    const std::vector<const engine::Collider*> goals = GoalTriggers(stage);
    const BezieControllSettings* settings = input.Settings();
    const float maxX = settings && settings->maxXOffset > 0.0f ? settings->maxXOffset : 0.3f;
    const float maxY = settings && settings->maxYOffset > 0.0f ? settings->maxYOffset : 0.3f;
    auto displacementAt = [&](int column, int row) {
        return engine::Vector2(maxX * (2.0f * static_cast<float>(column) / (COLUMNS - 1) - 1.0f),
                               maxY * static_cast<float>(row + 1) / ROWS);
    };

    // 2 for a goal on the curve, 1 for one on the roll after it, 0 for a miss.
    std::array<std::array<int, ROWS>, COLUMNS> grade{};
    std::array<std::array<SwipePlan, ROWS>, COLUMNS> plans;
    for (int c = 0; c < COLUMNS; ++c) {
        for (int r = 0; r < ROWS; ++r) {
            plans[c][r] = PlanOf(goals, ball, displacementAt(c, r));
            const SwipePrediction& p = plans[c][r].prediction;
            grade[c][r] = p.scoresOnCurve ? 2 : (p.scores ? 1 : 0);
        }
    }

    const int middle = COLUMNS / 2;
    // A sure goal beats a rolled one, a forgiving swipe a touchy one, a straighter one a bent one.
    auto rank = [&](int c, int r) {
        return std::make_tuple(grade[c][r], plans[c][r].tolerance, -std::abs(c - middle));
    };
    int bestColumn = -1;
    int bestRow = -1;
    for (int c = 0; c < COLUMNS; ++c) {
        for (int r = 0; r < ROWS; ++r) {
            if (grade[c][r] == 0) {
                continue;
            }
            int tolerance = 0;
            for (int dc = -1; dc <= 1; ++dc) {
                for (int dr = -1; dr <= 1; ++dr) {
                    const int nc = c + dc;
                    const int nr = r + dr;
                    if ((dc != 0 || dr != 0) && nc >= 0 && nc < COLUMNS && nr >= 0 && nr < ROWS &&
                        grade[nc][nr] > 0) {
                        ++tolerance;
                    }
                }
            }
            plans[c][r].tolerance = tolerance;
            if (bestColumn < 0 || rank(c, r) > rank(bestColumn, bestRow)) {
                bestColumn = c;
                bestRow = r;
            }
        }
    }
    return bestColumn >= 0 ? plans[bestColumn][bestRow] : plans[middle][ROWS - 1];
}

SwipePlan SwipeSolver::Solve(const Stage& stage, const BallPhysics& ball, BotSkill skill) const {
    SwipePlan exact = Solve(stage, ball);
    if (skill == BotSkill::Exact) {
        return exact;
    }
    const engine::Vector2 resolution = input.Resolution();
    const engine::Vector2 aimed = exact.swipe.end / resolution - exact.swipe.begin / resolution;
    return PlanOf(GoalTriggers(stage), ball, WithAimNoise(aimed, skill));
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
