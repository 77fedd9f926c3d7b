#include "ball/BallPhysics.h"

#include "ball/BallSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <algorithm>

void BallPhysics::SetSettings(const BallSettings& value) {
    flight = value;
}

void BallPhysics::SetMainRigidbody(engine::Rigidbody* value) {
    mainRigidbody = value;
}

void BallPhysics::SetSphereCollider(engine::SphereCollider* value) {
    sphereCollider = value;
}

void BallPhysics::Awake() {
    if (!mainRigidbody) {
        mainRigidbody = GetGameObject().GetComponent<engine::Rigidbody>();
    }
    if (!sphereCollider) {
        sphereCollider = GetGameObject().GetComponent<engine::SphereCollider>();
    }
    if (!mainRigidbody || !sphereCollider) {
        engine::Log::Error("BallPhysics on \"{}\" needs a Rigidbody and a SphereCollider", Name());
        return;
    }
    // The ball waits for its kick from the start.
    mainRigidbody->SetIsKinematic(true);
    // In its curve flight the ball is kinematic and still reports what it touches, static solids and
    // the solids on its pass-through layer included.
    mainRigidbody->SetReportsAllContacts(true);
}

void BallPhysics::SetCurrentBallState(BallState value) {
    if (value == currentBallState) {
        return;
    }
    const BallState previous = currentBallState;
    currentBallState = value;
    engine::Rigidbody* body = mainRigidbody.Get();
    switch (value) {
    case BallState::PrepareShot:
        customStep = nullptr;
        if (body) {
            body->SetIsKinematic(true);
        }
        break;
    case BallState::BeziePhysicsUpdate:
        if (body) {
            body->SetIsKinematic(true);
        }
        startBezieBallPosition = BodyPosition();
        customStep = &BallPhysics::BezieStep;
        break;
    case BallState::EnginePhysics:
        customStep = nullptr;
        if (body) {
            body->SetIsKinematic(false);
            if (previous == BallState::BeziePhysicsUpdate) {
                body->AddForce(currentSpeed, engine::ForceMode::Impulse);
            }
        }
        break;
    }
}

engine::Vector3 BallPhysics::Velocity() const {
    if (currentBallState == BallState::BeziePhysicsUpdate) {
        return currentSpeed;
    }
    const engine::Rigidbody* body = mainRigidbody.Get();
    return body ? body->Velocity() : engine::Vector3(0.0f);
}

void BallPhysics::Shot(const BezieCurve& curve) {
    const engine::Vector3 p0 = BodyPosition();
    StartBezieMove({p0, p0 + curve.offsetForSecond, p0 + curve.offsetForThird, curve.yOffsetEnd});
}

void BallPhysics::StartBezieMove(const BezieCurveInfo& info) {
    currentBezieCurveInfo = info;
    currentTime = 0.0f;
    neededTime = FlightTimeFor(info);
    SetCurrentBallState(BallState::BeziePhysicsUpdate);
}

float BallPhysics::FlightTimeFor(const BezieCurveInfo& info) const {
    return BezieCurve::HorizontalLength(info.firstPoint, info.secondPoint, info.thirdPoint,
                                        engine::Time::FixedDeltaTime()) /
           flight.speed;
}

void BallPhysics::SetBallOnNewStage(const engine::Vector3& ballPosition) {
    SetCurrentBallState(BallState::PrepareShot);
    GetTransform().SetPosition(ballPosition);
    // The body takes a teleport of its transform over only at the next step; a kick before that would
    // start from the old stage.
    if (auto* world = engine::Engine::System<engine::PhysicsWorld>()) {
        world->SyncTransforms();
    }
}

void BallPhysics::FixedUpdate() {
    if (customStep) {
        (this->*customStep)();
    }
    if (currentBallState == BallState::EnginePhysics) {
        CheckStopped();
    }
}

void BallPhysics::BezieStep() {
    engine::Rigidbody* body = mainRigidbody.Get();
    if (!body || !sphereCollider) {
        return;
    }
    const CurveStep next =
        StepCurve(currentBezieCurveInfo, startBezieBallPosition, body->Position(), currentTime, neededTime);
    currentSpeed = next.step * flight.speedCoefficient;
    if (next.blocked) {
        SetCurrentBallState(BallState::EnginePhysics);
        return;
    }
    body->MovePosition(next.target);
    const engine::Vector3 euler = engine::ToEulerDegrees(body->Rotation());
    const float forwardSpin =
        engine::Random::Range(flight.minXRotationCoefficient, flight.maxXRotationCoefficient);
    body->MoveRotation(engine::EulerDegrees(euler.x + next.step.z * forwardSpin,
                                            euler.y + next.step.x * flight.yRotationCoefficient, euler.z));
    if (next.last) {
        SetCurrentBallState(BallState::EnginePhysics);
    }
}

BallPhysics::CurveStep BallPhysics::StepCurve(const BezieCurveInfo& info,
                                              const engine::Vector3& startPosition,
                                              const engine::Vector3& position, float& time, float needed,
                                              std::span<const engine::Collider* const> passThrough) const {
    CurveStep result;
    const float u = needed > 0.0f ? std::clamp(time / needed, 0.0f, 1.0f) : 0.0f;
    const float s = flight.movingAnimationCurve.Evaluate(u);
    const engine::Vector3 q = BezieCurve::Evaluate(info.firstPoint, info.secondPoint, info.thirdPoint, s);
    result.target =
        engine::Vector3(q.x, startPosition.y + info.yOffset * flight.yOffsetCurve.Evaluate(s), q.z);
    result.step = result.target - position;

    const engine::SphereCollider* own = sphereCollider.Get();
    // Triggers, the bezie layer (the ground) and the ball itself never stop the flight, so the sweep
    // leaves them out at once.
    const std::uint32_t layers = engine::Physics::DEFAULT_RAYCAST_LAYERS & ~(1u << flight.bezieLayer);
    const std::vector<engine::RaycastHit> hits = engine::Physics::SphereCastAll(
        position, SweepRadius(), result.step, glm::length(result.step), layers, false, own);
    for (const engine::RaycastHit& hit : hits) {
        if (hit.collider != own && !hit.isTrigger &&
            hit.collider->GetGameObject().Layer() != flight.bezieLayer &&
            std::find(passThrough.begin(), passThrough.end(), hit.collider) == passThrough.end()) {
            result.blocked = true;
            return result;
        }
    }
    // The clock is checked before it moves on, so the last step lands exactly on the curve's end.
    result.last = engine::Approximately(time, needed);
    time = std::min(time + engine::Time::FixedDeltaTime(), needed);
    return result;
}

float BallPhysics::SweepRadius() const {
    const engine::SphereCollider* own = sphereCollider.Get();
    return own ? own->Radius() * GetTransform().LocalScale().x : 0.0f;
}

void BallPhysics::CheckStopped() {
    const engine::Rigidbody* body = mainRigidbody.Get();
    if (!body) {
        return;
    }
    const float velocity = glm::length(body->Velocity());
    if (isBallStopped) {
        // A stop left over from the previous flight: the test is armed again once the ball is moving.
        if (velocity > STOP_VELOCITY) {
            isBallStopped = false;
        }
        return;
    }
    if (velocity <= STOP_VELOCITY) {
        isBallStopped = true;
        mainRigidbody->SetIsKinematic(true);
        if (OnBallStopped.HasListeners()) {
            OnBallStopped.Raise();
        }
    }
}

void BallPhysics::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.collider || collision.collider->IsTrigger() || !OnBallCollided.HasListeners()) {
        return;
    }
    // While the ball waits for its kick it reports what any resting kinematic body meets, moving bodies
    // only: the ground it is put on is no contact of a flight, and as the touch goes on from there the
    // kick does not report it either.
    const engine::Rigidbody* other = collision.rigidbody;
    if (currentBallState == BallState::PrepareShot && !(other && !other->IsKinematic())) {
        return;
    }
    OnBallCollided.Raise(*collision.collider);
}

engine::Vector3 BallPhysics::BodyPosition() const {
    const engine::Rigidbody* body = mainRigidbody.Get();
    return body ? body->Position() : GetTransform().Position();
}
