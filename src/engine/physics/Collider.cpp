/*
 * Handles what all collider shapes share: joining and leaving the physics world, re-registering
 * after a change, and default bounds and sphere queries. Subclasses supply BuildShape and
 * ClosestPoint, which those queries are built on.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    // Does nothing more if a subclass destructor has already detached.
    Detach();
}

void Collider::Detach() {
    if (world) {
        // The world lets go of the collider before its shape is freed.
        world->RemoveCollider(*this);
        world = nullptr;
    }
    shape.reset();
}

void Collider::OnEnable() {
    world = Engine::System<PhysicsWorld>();
    if (!world) {
        Log::Error("Collider on '{}': no PhysicsWorld in the engine", Name());
        return;
    }
    world->AddCollider(*this);
}

void Collider::OnDisable() {
    Detach();
}

void Collider::ShapeChanged() {
    // Outside a world the new values are simply kept for the next time the collider is added.
    if (world) {
        world->RemoveCollider(*this);
        world->AddCollider(*this);
    }
}

void Collider::SetIsTrigger(bool value) {
    if (isTrigger != value) {
        isTrigger = value;
        ShapeChanged();
    }
}

void Collider::SetCenter(const Vector3& value) {
    if (center != value) {
        center = value;
        ShapeChanged();
    }
}

void Collider::SetMaterial(const PhysicMaterial& value) {
    material = value;
}

Vector3 Collider::WorldCenter() const {
    return GetTransform().TransformPoint(center);
}

bool Collider::OverlapsSphere(const Vector3& worldCenter, float radius) const {
    // A centre inside the collider is its own closest point, so the distance is 0 and it overlaps.
    // Comparing squares avoids a root.
    const Vector3 d = ClosestPoint(worldCenter) - worldCenter;
    return glm::dot(d, d) <= radius * radius;
}

Bounds Collider::WorldBounds() const {
    std::unique_ptr<btCollisionShape> probe;
    const btCollisionShape* s = shape.get();
    if (!s) {
        // Outside the world: a shape of its own, at the current scale.
        probe = BuildShape(glm::abs(GetTransform().LossyScale()));
        s = probe.get();
    }
    // BuildShape may return null, as for a mesh without triangles; the result is then an empty box
    // at the centre.
    if (!s) {
        return {WorldCenter(), Vector3(0.0f)};
    }
    const Quaternion q = GetTransform().Rotation();
    const Vector3 c = WorldCenter();
    btVector3 min;
    btVector3 max;
    // The shape already contains the scale, so only rotation and position are passed.
    s->getAabb(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(c.x, c.y, c.z)), min, max);
    return Bounds::FromMinMax(Vector3(min.x(), min.y(), min.z()), Vector3(max.x(), max.y(), max.z()));
}

}
