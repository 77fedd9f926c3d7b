#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsEntry.h"

#include <cstdint>
#include <memory>

class btCollisionShape;
class btRigidBody;

namespace engine {

class PhysicsWorld;
class Rigidbody;

/// Base of the shapes that take part in physics. A collider whose object or an ancestor carries an
/// enabled `Rigidbody` is part of that body (several colliders form one compound body); one without
/// is static and follows its transform when code moves it. Centre and size are in the object's
/// space and follow the transform's lossy scale. A trigger reports entries and pushes nothing.
/// Needs a `PhysicsWorld` in the engine; without one it logs an error and does nothing.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    /// True when the collider only reports entries (`OnTriggerEnter`) and never pushes.
    bool IsTrigger() const { return isTrigger; }
    void SetIsTrigger(bool value);
    /// Offset of the shape's centre in the object's space.
    Vector3 Center() const { return center; }
    void SetCenter(const Vector3& value);
    /// Surface material; a body made of several colliders uses the first one's.
    const PhysicMaterial& Material() const { return material; }
    void SetMaterial(const PhysicMaterial& value);

    /// The rigid body this collider is part of, or nullptr when static (or not in the world).
    Rigidbody* AttachedRigidbody() const { return attached; }
    /// Point of the collider closest to `worldPoint`; `worldPoint` itself when it lies inside.
    virtual Vector3 ClosestPoint(const Vector3& worldPoint) const = 0;
    /// World-space box around the collider at its transform's current pose.
    Bounds WorldBounds() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

    /// The Bullet shape at world scale `scale`, centred on the shape's own origin (the centre offset
    /// is applied by the caller).
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const = 0;
    /// True when the collider intersects the world sphere (used by overlap queries).
    virtual bool OverlapsSphere(const Vector3& worldCenter, float radius) const;
    /// Rebuilds the shape after a size parameter changed.
    void ShapeChanged();
    /// The built Bullet shape (world scale, centred on `WorldCenter()`), or nullptr.
    const btCollisionShape* ShapeForQueries() const { return shape.get(); }
    /// World position of the shape's centre.
    Vector3 WorldCenter() const;
    /// Leaves the world and frees the shape (idempotent; subclasses whose data the shape points
    /// into call it from their destructor).
    void Detach();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    bool isTrigger = false;
    Vector3 center{0, 0, 0};
    PhysicMaterial material;

    PhysicsWorld* world = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    Vector3 builtScale{1, 1, 1};
    /// Own Bullet object when static or a trigger; nullptr while part of a body's shape.
    std::unique_ptr<btRigidBody> object;
    PhysicsEntry entry;
    Rigidbody* attached = nullptr;
    /// Child index in the body's compound shape, or -1.
    int compoundIndex = -1;
    std::uint64_t syncedVersion = 0;
    /// Registration order, for stable query results.
    std::uint64_t sequence = 0;
};

}
