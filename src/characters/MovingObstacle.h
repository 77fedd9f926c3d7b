#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

namespace engine {
class FieldReader;
class Tween;
class GameObject;
class Rigidbody;
}

/// Shuttles a kinematic body between two points for ever: a leg towards the to-point, a pause, a leg
/// back to the from-point, a pause, and so on. Position and rotation are tweened in the physics step
/// through kinematic moves, so what the body meets is pushed. The rotation of every leg takes the
/// to-point's duration (a back-leg rotation that outlasts the back move and its pause holds the next
/// leg until it ends). `StopMove` (or destruction) freezes the body where it is, for good.
class MovingObstacle : public engine::Component {
public:
    /// Easing of the move towards the to-point.
    const engine::AnimationCurve& ToAnimationCurve() const { return toAnimationCurve; }
    /// Easing of the move back; the to-point's when `isUseFromAsTo`.
    const engine::AnimationCurve& FromAnimationCurve() const;
    /// Easing of the rotation towards the to-point.
    const engine::AnimationCurve& ToRotateAnimationCurve() const { return toRotateAnimationCurve; }
    /// Easing of the rotation back; the to-point's when `isUseFromAsTo`.
    const engine::AnimationCurve& FromRotateAnimationCurve() const;
    /// Seconds of a leg towards the to-point (and of every leg's rotation).
    float ToDuration() const { return toDuration; }
    /// Seconds of the move back; `ToDuration()` when `isUseFromAsTo`.
    float FromDuration() const;
    /// Seconds of the pause at the from-point before a leg towards the to-point.
    float ToDelay() const { return toDelay; }
    /// Seconds of the pause at the to-point before a leg back; `ToDelay()` when `isUseFromAsTo`.
    float FromDelay() const;
    /// True when the next leg to start goes to the to-point.
    bool IsCurrentTo() const { return isCurrentTo; }
    /// True once `StopMove` ended the motion.
    bool IsStopped() const { return isStopped; }

    /// Ends the motion for good: the running move, rotation and pause are cancelled and the body stays
    /// where it is.
    void StopMove();

    /// Template fields: "movingTransform" (a rigid body), "isTo", "toTransform", "fromTransfrom"
    /// (objects), "toDuration", "toAnimationCurve", "toDelay", "toRotateAnimationCurve",
    /// "isUseFromAsTo", "fromDuration", "fromDelay", "fromAnimationCurve", "fromRotateAnimationCurve".
    /// Durations and delays must not be negative.
    static void ReadFields(MovingObstacle& obstacle, engine::FieldReader& reader);

    /// The body that moves; without it nothing happens.
    engine::Ref<engine::Rigidbody> movingTransform;
    /// True: start at the from-point and go to the to-point first; false: the other way round.
    bool isTo = true;
    /// The two end points (positions and orientations).
    engine::Ref<engine::GameObject> toTransform;
    engine::Ref<engine::GameObject> fromTransfrom;
    float toDuration = 1.0f;
    engine::AnimationCurve toAnimationCurve;
    float toDelay = 0.0f;
    engine::AnimationCurve toRotateAnimationCurve;
    /// The way back uses the to-point's duration, curves and delay.
    bool isUseFromAsTo = false;
    float fromDuration = 1.0f;
    float fromDelay = 0.0f;
    engine::AnimationCurve fromAnimationCurve;
    engine::AnimationCurve fromRotateAnimationCurve;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void AddLeg(const engine::Tween& cycle, float at, bool towardsTo);
    void SetBodyPosition(const engine::Vector3& value);
    void SetBodyRotation(const engine::Quaternion& value);

    bool isCurrentTo = true;
    bool isStopped = false;
    // Where the body was last sent: a kinematic move lands only in the next simulation, so the tweens
    // start from these rather than from the body's pose.
    engine::Vector3 bodyPosition{0.0f};
    engine::Quaternion bodyRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
