#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/PhysicsEntry.h"

#include <cstdint>
#include <memory>
#include <vector>

class btRigidBody;
class btCollisionShape;
class btCompoundShape;

namespace engine {

class CharacterJoint;
class Collider;
class PhysicsWorld;

/// How `AddForce` and friends treat their vector.
enum class ForceMode {
    /// A continuous force in newtons, integrated over the next physics step (v += F / m · dt).
    Force = 0,
    /// An impulse: the velocity changes at once by impulse / mass.
    Impulse = 1,
    /// A velocity change applied at once, whatever the mass.
    VelocityChange = 2,
    /// A continuous acceleration over the next physics step, whatever the mass (v += a · dt).
    Acceleration = 5,
};

/// Per-axis freezes of a body's motion, in world axes; combine with `|`.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
    FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};

/// Union of two constraint sets.
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
/// True when `set` holds any bit of `flag`.
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

/// A body of the simulation made of the colliders on its object and on child objects without a body
/// of their own. Dynamic bodies are moved by the simulation and write their pose to the transform after
/// every step; kinematic bodies move only where code puts them (`MovePosition` for a move that pushes,
/// or the transform for a teleport) and push dynamic ones. Both report contacts with dynamic bodies,
/// and with everything else when `SetReportsAllContacts` asks for it.
/// Its centre of mass is the object's origin. Needs a `PhysicsWorld` in the engine.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    /// Kinematic bodies ignore forces and gravity. Switching keeps the pose; a body made dynamic starts
    /// at rest.
    bool IsKinematic() const { return isKinematic; }
    void SetIsKinematic(bool value);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool value);
    /// Mass in kilograms (1 by default; values not above 0 are refused with an error).
    float Mass() const { return mass; }
    void SetMass(float value);
    /// Linear damping per second: every step the velocity is divided by (1 + damping · dt). 0 by default.
    float Drag() const { return drag; }
    void SetDrag(float value);
    /// Angular damping per second, in the same form (0.05 by default).
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value);
    RigidbodyConstraints Constraints() const { return constraints; }
    void SetConstraints(RigidbodyConstraints value);

    /// Linear velocity in world units per second. For a kinematic body, the velocity of its last move.
    /// Setting it on a kinematic body does nothing.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& value);
    /// Angular velocity in radians per second, world axes.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& value);
    /// Velocity of the body's material at a world point (linear plus angular part).
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    /// World pose of the body (may differ from the transform until the next step after a move).
    Vector3 Position() const;
    Quaternion Rotation() const;
    /// Moves a kinematic body to `position` during the next physics step, pushing what it meets
    /// (a dynamic body is teleported there instead).
    void MovePosition(const Vector3& position);
    /// Turns a kinematic body to `rotation` during the next physics step.
    void MoveRotation(const Quaternion& rotation);

    /// Adds a force through the centre of mass; ignored on kinematic bodies.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Adds a force at a world point, which also turns the body.
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    /// Adds a torque (world axes) in the given mode.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    /// True while the simulation has put the body to rest.
    bool IsSleeping() const;
    /// Wakes a sleeping dynamic body.
    void WakeUp();
    /// Puts a dynamic body to rest at once, velocities cleared, until something wakes it.
    void Sleep();
    /// Speed below which a resting body may fall asleep (linear m/s and angular rad/s alike); 0 keeps
    /// it awake for ever.
    void SetSleepThreshold(float value);

    /// Sweeps the body between steps so a fast one cannot pass through thin colliders (off by default).
    /// Bullet's swept contacts take some bounce out of the first impact.
    bool ContinuousCollision() const { return continuousCollision; }
    void SetContinuousCollision(bool value);

    /// When true the body also reports contacts with static colliders and other kinematic bodies,
    /// which a kinematic body moved by code otherwise never meets (it reports only dynamic ones): for a
    /// body that must know what it passes through, such as a projectile flown along a curve. Off by default,
    /// since every such pair costs a narrow-phase test in each step.
    bool ReportsAllContacts() const { return entry.reportsAll; }
    void SetReportsAllContacts(bool value);

    /// The colliders that make up this body, in the order they joined.
    const std::vector<Collider*>& AttachedColliders() const { return colliders; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class CharacterJoint;

    void ApplyFlags();
    void ApplyDamping();
    void ApplyFactors();
    void ApplyContinuous();
    void RebuildShape();
    void ReadTransform(bool teleport);
    void WriteTransform();
    void AddJoint(CharacterJoint& joint);
    void RemoveJoint(CharacterJoint& joint);
    Collider* ColliderAtChild(int childIndex) const;

    bool isKinematic = false;
    bool useGravity = true;
    bool continuousCollision = false;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    float dampingStep = 0.0f;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    PhysicsWorld* world = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> emptyShape;
    std::unique_ptr<btCompoundShape> compound;
    PhysicsEntry entry;
    std::vector<Collider*> colliders;
    std::vector<CharacterJoint*> joints;

    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    Vector3 movePosition{0, 0, 0};
    Quaternion moveRotation{1, 0, 0, 0};
    Vector3 pendingAngularAcceleration{0, 0, 0};
    Vector3 stepLinearVelocity{0, 0, 0};
    Vector3 stepAngularVelocity{0, 0, 0};
    Vector3 stepCenter{0, 0, 0};
    std::uint64_t syncedVersion = 0;
    std::uint64_t sequence = 0;
    int depth = 0;
};

}
