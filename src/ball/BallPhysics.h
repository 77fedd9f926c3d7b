#pragma once

#include "ball/BallSettings.h"
#include "ball/BezieCurve.h"
#include "common/BallState.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"

#include <span>

namespace engine {
class Collider;
class Rigidbody;
class SphereCollider;
}

/// Flies the ball. After a kick the body is moved kinematically along the shot's quadratic Bezier
/// curve at a set ground speed, one move per physics step, looking one step ahead with a sphere sweep;
/// at the curve's end, or when something solid lies ahead, it is handed to the simulation with an
/// impulse that carries on its last step, and rolls and bounces freely until it is slow enough to count
/// as stopped. Every solid contact of the ball is reported. Needs a `Rigidbody` and a `SphereCollider`
/// (the sibling components unless others are set) and a `PhysicsWorld` in the engine.
class BallPhysics : public engine::Component {
public:
    /// Speed (world units per second) at or below which a free ball counts as stopped.
    static constexpr float STOP_VELOCITY = 1.0f;

    /// The curve of one shot in world positions, with the shot's height scale.
    struct BezieCurveInfo {
        engine::Vector3 firstPoint{0.0f};
        engine::Vector3 secondPoint{0.0f};
        engine::Vector3 thirdPoint{0.0f};
        float yOffset = 0.0f;
    };

    /// Raised with the other collider whenever the ball starts touching a collider that is not a
    /// trigger, in curve flight and in free flight alike (static and kinematic solids included); while
    /// it waits for its kick, only for moving (dynamic) bodies.
    static inline engine::StaticEvent<BallPhysics, engine::Collider&> OnBallCollided;
    /// Raised once per flight when the free ball has come to rest (it is then frozen where it lies).
    engine::Event<> OnBallStopped;

    /// Takes the flight values of `settings` (speed, coefficients, curves, layer).
    void SetSettings(const BallSettings& settings);
    /// The ball's body and own collider; the sibling components are used when none is set.
    void SetMainRigidbody(engine::Rigidbody* value);
    void SetSphereCollider(engine::SphereCollider* value);
    engine::Rigidbody* MainRigidbody() const { return mainRigidbody.Get(); }
    engine::SphereCollider* GetSphereCollider() const { return sphereCollider.Get(); }

    /// What moves the ball now. Setting it enters the state: `PrepareShot` makes the body kinematic
    /// and ends any flight; `BeziePhysicsUpdate` makes it kinematic, records the start position and
    /// starts the curve steps; `EnginePhysics` hands it over to the simulation (with the impulse of the
    /// last curve step when it came from curve flight). Entering the current state does nothing.
    BallState CurrentBallState() const { return currentBallState; }
    void SetCurrentBallState(BallState value);
    /// During curve flight the last step vector times `speedCoefficient` (kept from the previous
    /// flight until the first step); otherwise the body's velocity. World units per second.
    engine::Vector3 Velocity() const;

    /// Starts the curve flight from the body's position along P1 = P0 + `curve.offsetForSecond` to
    /// P2 = P0 + `curve.offsetForThird`, timed by the curve's horizontal length over `speed`.
    void Shot(const BezieCurve& curve);
    /// Ends any flight (state `PrepareShot`) and puts the ball at `ballPosition`, the stage's ball
    /// start. Does not reset the stopped flag.
    void SetBallOnNewStage(const engine::Vector3& ballPosition);

    /// What one curve-flight step does, worked out without moving anything.
    struct CurveStep {
        /// Where the step puts the ball.
        engine::Vector3 target{0.0f};
        /// Target minus the ball's position.
        engine::Vector3 step{0.0f};
        /// True when the look-ahead sweep met a solid collider that ends the curve flight (the ball is
        /// then not moved and is handed over with this step's impulse).
        bool blocked = false;
        /// True when the step reaches the end of the curve (the ball is handed over after the move).
        bool last = false;
    };

    /// Seconds of curve flight a shot along `info` takes with this ball's speed and the physics step.
    float FlightTimeFor(const BezieCurveInfo& info) const;
    /// One step of a curve flight along `info` begun at `startPosition`, for a ball now at `position`,
    /// `currentTime` of `neededTime` seconds in: the target, the look-ahead sweep against the running
    /// physics world (this ball's collider and radius, the bezie layer and triggers left out) and
    /// whether it is the last. Unless blocked, `currentTime` moves on by one physics step. The ball's
    /// own flight runs on it, so a player planning a shot sees exactly what the ball will. Colliders
    /// in `passThrough` do not block (a planner that places moving bodies where they will be).
    CurveStep StepCurve(const BezieCurveInfo& info, const engine::Vector3& startPosition,
                        const engine::Vector3& position, float& currentTime, float neededTime,
                        std::span<const engine::Collider* const> passThrough = {}) const;
    /// Radius of the look-ahead sweep: the collider's radius times the ball's local x scale.
    float SweepRadius() const;
    /// Ground speed along the curve, world units per second.
    float Speed() const { return flight.speed; }
    /// Factor from a step vector to the reported velocity and the hand-over impulse.
    float SpeedCoefficient() const { return flight.speedCoefficient; }
    /// Physics layer whose colliders never interrupt the curve flight.
    int BezieLayer() const { return flight.bezieLayer; }
    /// Where the body is (the object's position without a body).
    engine::Vector3 BodyPosition() const;

    /// Seconds of curve flight elapsed and needed.
    float CurrentTime() const { return currentTime; }
    float NeededTime() const { return neededTime; }
    /// The current shot's curve.
    const BezieCurveInfo& CurrentBezieCurveInfo() const { return currentBezieCurveInfo; }
    /// Body position when the curve flight began.
    engine::Vector3 StartBezieBallPosition() const { return startBezieBallPosition; }
    /// True from the stop event until the next free flight has gone faster than `STOP_VELOCITY`.
    bool IsBallStopped() const { return isBallStopped; }
    /// True while the curve-flight step runs every physics step.
    bool HasCustomStep() const { return customStep != nullptr; }

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void BezieStep();
    void CheckStopped();
    void StartBezieMove(const BezieCurveInfo& info);

    engine::Ref<engine::Rigidbody> mainRigidbody;
    engine::Ref<engine::SphereCollider> sphereCollider;
    // Only the curve flight's values are read here; the ball puts the rest on its body and collider.
    BallSettings flight;

    float currentTime = 0.0f;
    float neededTime = 0.0f;
    void (BallPhysics::*customStep)() = nullptr;
    BezieCurveInfo currentBezieCurveInfo;
    engine::Vector3 currentSpeed{0.0f};
    BallState currentBallState = BallState::PrepareShot;
    engine::Vector3 startBezieBallPosition{0.0f};
    bool isBallStopped = false;
};
