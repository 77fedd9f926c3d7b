#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Tween.h"

namespace engine {
class FieldReader;
class GameObject;
class Rigidbody;
}

/// Circles the kinematic body on its object around a centre, one kinematic move per physics step,
/// optionally facing along the circle and swinging its radius in and out. The first touch of the ball
/// stops it for good where it is; with `isStopAfterCollision` the ball entering one of its triggers
/// also hands the body to free physics.
class CircularMovement : public engine::Component {
public:
    /// Degrees around the centre of the next placement: `currentAngleFactor` × 360 + `angleOffset`.
    float CurrentAngle() const;
    /// True until the ball touched the body.
    bool CanMove() const { return canMove; }
    /// Progress within the current turn, 0 to 1.
    float CurrentAngleFactor() const { return currentAngleFactor; }
    /// Radius of the next placement.
    float CurrentRadius() const { return currentRadius; }
    /// The body's angle around the centre when created (0 unless `useBeginPosition`), degrees.
    float AngleOffset() const { return angleOffset; }
    /// The object's yaw when created (0 unless `useBeginAngle`), degrees.
    float BeginAngle() const { return beginAngle; }
    /// Where the body will be placed `seconds` from now while it circles on: the angle (and radius)
    /// tweens run on, eased as they ease. Where it stands now once it has stopped.
    engine::Vector3 PositionAfter(float seconds) const;
    /// The body's rotation `seconds` from now, in the same way.
    engine::Quaternion RotationAfter(float seconds) const;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    /// Template fields: "center" (an object), "radius", "useDynamicRadius", "maxRadius",
    /// "maxRadiusDuration", "maxRadiusCurve", "angleDuration", "angleCurve", "isNeedRotate",
    /// "useBeginAngle", "isStopAfterCollision", "useBeginPosition". Radii and durations must not be
    /// negative.
    static void ReadFields(CircularMovement& movement, engine::FieldReader& reader);

    engine::Ref<engine::GameObject> center;
    float radius = 1.0f;
    /// Swing the radius between `radius` and `maxRadius`, `maxRadiusDuration` seconds each way.
    bool useDynamicRadius = false;
    float maxRadius = 1.0f;
    float maxRadiusDuration = 1.0f;
    engine::AnimationCurve maxRadiusCurve;
    /// Seconds of one full turn, eased within the turn by `angleCurve`.
    float angleDuration = 4.0f;
    engine::AnimationCurve angleCurve;
    /// Turn the body to face along the circle (plus its initial yaw with `useBeginAngle`).
    bool isNeedRotate = false;
    bool useBeginAngle = false;
    /// Release the body to free physics when the ball enters its trigger.
    bool isStopAfterCollision = false;
    /// Start the circle at the body's initial angle around the centre.
    bool useBeginPosition = true;

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void Place();
    // The placement angle (degrees) and radius `seconds` from now.
    float AngleAfter(float seconds) const;
    float RadiusAfter(float seconds) const;

    bool canMove = false;
    float currentAngleFactor = 0.0f;
    float currentRadius = 0.0f;
    engine::Ref<engine::Rigidbody> movedRigidbody;
    float angleOffset = 0.0f;
    float beginAngle = 0.0f;
    engine::Tween angleTween;
    engine::Tween radiusTween;
};
