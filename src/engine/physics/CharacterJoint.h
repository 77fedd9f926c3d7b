#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

#include <memory>

class btConeTwistConstraint;

namespace engine {

class PhysicsWorld;
class Rigidbody;

/// A ball-and-socket joint with limits, between this object's `Rigidbody` and a connected body (a
/// limb's joint). The twist turns about `Axis()`; the swing tilts it inside a cone whose half-angles
/// are `Swing1Limit()` about `SwingAxis()` and `Swing2Limit()` about the axis at right angles to both.
/// The anchor of the connected body is taken from the poses when the joint is made, so bodies keep
/// their relative rest pose. The joint never breaks, and the two bodies do not collide with each other.
class CharacterJoint : public Component {
public:
    CharacterJoint();
    ~CharacterJoint() override;

    /// The body this one hangs from; the joint is made once both bodies are in the world.
    Rigidbody* ConnectedBody() const { return connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* value);
    /// Joint position in this object's space.
    Vector3 Anchor() const { return anchor; }
    void SetAnchor(const Vector3& value);
    /// Twist axis in this object's space ((1, 0, 0) by default).
    Vector3 Axis() const { return axis; }
    void SetAxis(const Vector3& value);
    /// First swing axis in this object's space ((0, 1, 0) by default).
    Vector3 SwingAxis() const { return swingAxis; }
    void SetSwingAxis(const Vector3& value);
    /// Twist range in degrees (-20..70 by default); low must not exceed high.
    float LowTwistLimit() const { return lowTwistLimit; }
    float HighTwistLimit() const { return highTwistLimit; }
    void SetTwistLimits(float low, float high);
    /// Swing half-angles in degrees (40 by default), 0..177.
    float Swing1Limit() const { return swing1Limit; }
    float Swing2Limit() const { return swing2Limit; }
    void SetSwingLimits(float swing1, float swing2);
    /// True while the joint acts in the world.
    bool IsConnected() const { return constraint != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    /// Makes the Bullet joint when both bodies are ready; otherwise does nothing.
    void TryConnect();
    void Disconnect();
    void Rebuild();

    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0, 0, 0};
    Vector3 axis{1, 0, 0};
    Vector3 swingAxis{0, 1, 0};
    float lowTwistLimit = -20.0f;
    float highTwistLimit = 70.0f;
    float swing1Limit = 40.0f;
    float swing2Limit = 40.0f;

    PhysicsWorld* world = nullptr;
    std::unique_ptr<btConeTwistConstraint> constraint;
    Rigidbody* bodyA = nullptr;
    Rigidbody* bodyB = nullptr;
};

}
