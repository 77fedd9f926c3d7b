/*
 * Drives a body around a centre from two looping tweens. Awake fixes the starting angle and yaw
 * and starts the tweens, which write currentAngleFactor and currentRadius; Place turns those into
 * a body move at each FixedUpdate. PositionAfter and RotationAfter use the same circle formula but
 * work out the progress from the tweens' elapsed time, so a change to Place must be mirrored
 * there. A solid ball contact clears canMove, which stops both the placing and the forecast.
 */
#include "characters/CircularMovement.h"

#include "ball/BallContact.h"
#include "characters/FieldChecks.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

float CircularMovement::CurrentAngle() const {
    // A quarter turn with an offset of 30 gives 0.25 × 360 + 30 = 120 degrees. The sum may pass
    // 360, which sine and cosine accept.
    return currentAngleFactor * 360.0f + angleOffset;
}

void CircularMovement::Awake() {
    movedRigidbody = GetGameObject().GetComponent<engine::Rigidbody>();
    if (!movedRigidbody) {
        engine::Log::Error("CircularMovement {}: needs a Rigidbody on its object", Name());
    }
    const engine::GameObject* middle = center.Get();
    const engine::Vector3 at = GetTransform().Position();
    if (useBeginPosition && middle) {
        const engine::Vector3 c = middle->GetTransform().Position();
        // The argument order pairs with Place, which uses cosine for x and sine for z. A body
        // straight along +z from the centre gets 90 degrees, so it starts on that same side,
        // though at distance radius.
        angleOffset = glm::degrees(std::atan2(at.z - c.z, at.x - c.x));
    } else {
        angleOffset = 0.0f;
    }
    beginAngle = useBeginAngle ? GetTransform().EulerAngles().y : 0.0f;
    // This and currentRadius are what the tween getters read, so both must hold their starting
    // values before the tweens are created.
    currentAngleFactor = 0.0f;
    canMove = true;
    currentRadius = radius;

    // An endless loop of zero-length turns would never let the tween clock move on.
    if (angleDuration > 0.0f) {
        // Restart jumps from a full turn back to 0, which is the same point on the circle when the
        // curve ends at 1. Fixed updates keep the angle in step with the physics moves, and the id
        // lets OnDestroy find the tween.
        angleTween =
            engine::Tweens::To<float>([this] { return currentAngleFactor; },
                                      [this](float v) { currentAngleFactor = v; }, 1.0f, angleDuration)
                .SetEase(angleCurve)
                .SetLoops(-1, engine::LoopType::Restart)
                .SetUpdate(engine::UpdateType::Fixed)
                .SetId(*this);
    }
    if (useDynamicRadius && maxRadiusDuration > 0.0f) {
        // Yoyo swings back from maxRadius to radius, where Restart would make the body jump
        // inwards at each loop.
        radiusTween =
            engine::Tweens::To<float>([this] { return currentRadius; },
                                      [this](float v) { currentRadius = v; }, maxRadius, maxRadiusDuration)
                .SetEase(maxRadiusCurve)
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetUpdate(engine::UpdateType::Fixed)
                .SetId(*this);
    }
    // Requests the first placement at once instead of waiting for FixedUpdate.
    Place();
}

void CircularMovement::FixedUpdate() {
    if (canMove) {
        Place();
    }
}

void CircularMovement::Place() {
    engine::Rigidbody* body = movedRigidbody.Get();
    const engine::GameObject* middle = center.Get();
    if (!body || !middle) {
        return;
    }
    const float a = CurrentAngle();
    const float radians = glm::radians(a);
    const engine::Vector3 c = middle->GetTransform().Position();
    const engine::Vector3 now = GetTransform().Position();
    // Only x and z follow the circle; the height stays whatever the object has now.
    body->MovePosition(
        {c.x + std::cos(radians) * currentRadius, now.y, c.z + std::sin(radians) * currentRadius});
    if (isNeedRotate) {
        const engine::Vector3 euler = GetTransform().EulerAngles();
        // The angle grows from +x towards +z, while positive yaw turns +x towards −z, hence the
        // minus sign. With a at 90 and beginAngle at 20 the yaw is -110.
        body->MoveRotation(engine::EulerDegrees(euler.x, -a - beginAngle, euler.z));
    }
}

float CircularMovement::AngleAfter(float seconds) const {
    // With no running tween nothing will advance the angle, so the present one is the forecast.
    // The duration test also protects the division below.
    if (!angleTween.IsActive() || angleDuration <= 0.0f) {
        return CurrentAngle();
    }
    // With 3 seconds elapsed, 2 more asked for and a duration of 4, this is 1.25 turns; the
    // fraction 0.25 gives 90 degrees plus the offset on a linear curve. Negative seconds count as
    // 0.
    const float turns = (angleTween.Elapsed() + std::max(0.0f, seconds)) / angleDuration;
    return angleCurve.Evaluate(turns - std::floor(turns)) * 360.0f + angleOffset;
}

float CircularMovement::RadiusAfter(float seconds) const {
    if (!radiusTween.IsActive() || maxRadiusDuration <= 0.0f) {
        return currentRadius;
    }
    // The swing goes out and back: every other loop plays the curve backwards.
    const float swings = (radiusTween.Elapsed() + std::max(0.0f, seconds)) / maxRadiusDuration;
    const float whole = std::floor(swings);
    float p = swings - whole;
    // With a duration of 2, a total of 2.5 seconds is 1.25 swings: the whole part 1 is odd, so
    // 0.25 becomes 0.75. Between radii 1 and 3 a linear curve then gives 2.5.
    if (static_cast<long long>(whole) % 2 == 1) {
        p = 1.0f - p;
    }
    return radius + (maxRadius - radius) * maxRadiusCurve.Evaluate(p);
}

engine::Vector3 CircularMovement::PositionAfter(float seconds) const {
    const engine::Rigidbody* body = movedRigidbody.Get();
    const engine::GameObject* middle = center.Get();
    const engine::Vector3 now = body ? body->Position() : GetTransform().Position();
    // A body that is no longer kinematic is moved by physics, so the circle cannot tell where it
    // will be and its present position is returned.
    if (!canMove || !middle || !body || !body->IsKinematic()) {
        return now;
    }
    const float radians = glm::radians(AngleAfter(seconds));
    const float r = RadiusAfter(seconds);
    const engine::Vector3 c = middle->GetTransform().Position();
    return {c.x + std::cos(radians) * r, now.y, c.z + std::sin(radians) * r};
}

engine::Quaternion CircularMovement::RotationAfter(float seconds) const {
    const engine::Rigidbody* body = movedRigidbody.Get();
    const engine::Quaternion now = body ? body->Rotation() : GetTransform().Rotation();
    if (!canMove || !isNeedRotate || !center || !body || !body->IsKinematic()) {
        return now;
    }
    const engine::Vector3 euler = GetTransform().EulerAngles();
    // Must keep the same yaw formula as Place, or the forecast would drift from the real rotation.
    return engine::EulerDegrees(euler.x, -AngleAfter(seconds) - beginAngle, euler.z);
}

void CircularMovement::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.collider && BallContact::HasBallPhysics(*collision.collider)) {
        // Only the placing stops. The body stays kinematic and the tweens keep running unseen
        // until OnDestroy.
        canMove = false;
    }
}

void CircularMovement::OnTriggerEnter(engine::Collider& other) {
    engine::Rigidbody* body = movedRigidbody.Get();
    if (!isStopAfterCollision || !body || !BallContact::HasBallPhysics(other)) {
        return;
    }
    body->SetIsKinematic(false);
    // A dynamic body would still be held on any constrained axis, so the constraints are lifted as
    // well.
    body->SetConstraints(engine::RigidbodyConstraints::None);
}

void CircularMovement::OnDestroy() {
    // The tween callbacks capture this, so both tweens must end with the component; they are found
    // by the id given in Awake.
    engine::Tweens::Kill(*this);
}

// Awake takes the start angle, starting radius and tween durations from these fields, so they have
// to be read before it runs.
void CircularMovement::ReadFields(CircularMovement& movement, engine::FieldReader& reader) {
    reader.Read("center", movement.center);
    FieldChecks::ReadNonNegative(reader, "radius", movement.radius);
    reader.Read("useDynamicRadius", movement.useDynamicRadius);
    FieldChecks::ReadNonNegative(reader, "maxRadius", movement.maxRadius);
    FieldChecks::ReadNonNegative(reader, "maxRadiusDuration", movement.maxRadiusDuration);
    reader.Read("maxRadiusCurve", movement.maxRadiusCurve);
    FieldChecks::ReadNonNegative(reader, "angleDuration", movement.angleDuration);
    reader.Read("angleCurve", movement.angleCurve);
    reader.Read("isNeedRotate", movement.isNeedRotate);
    reader.Read("useBeginAngle", movement.useBeginAngle);
    reader.Read("isStopAfterCollision", movement.isStopAfterCollision);
    reader.Read("useBeginPosition", movement.useBeginPosition);
}
