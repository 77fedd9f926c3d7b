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
    /// Where the body will be `seconds` from now: its place in the endless cycle of legs and pauses,
    /// eased as the tweens ease it (before its first frame, as if the cycle set off now). Where it
    /// stands now once stopped.
    engine::Vector3 PositionAfter(float seconds) const;
    /// The body's rotation `seconds` from now, in the same way.
    engine::Quaternion RotationAfter(float seconds) const;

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
    void AddLeg(float at, bool towardsTo);
    void SetBodyPosition(const engine::Vector3& value);
    void SetBodyRotation(const engine::Quaternion& value);
    // Seconds into one loop of the cycle, `seconds` from now; false when nothing cycles.
    bool LoopTimeAfter(float seconds, float& loopTime) const;
    // Start of the second leg within a loop.
    float SecondLegStart() const;
    // The leg under way `seconds` from now (the loop's first or second) and its eased progress, of
    // the move or of the turn; false when nothing cycles.
    bool LegAfter(float seconds, bool turning, bool& onFirst, float& eased) const;

    bool isCurrentTo = true;
    bool isStopped = false;
    engine::Tween cycle;
    // Where the body was last sent: a kinematic move lands only in the next simulation, so the tweens
    // start from these rather than from the body's pose.
    engine::Vector3 bodyPosition{0.0f};
    engine::Quaternion bodyRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
