/*
 * Sizes a sphere collider by the largest scale axis, so a stretched object keeps a round shape,
 * and answers closest-point queries against it.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

void SphereCollider::SetRadius(float value) {
    // The negated test also refuses NaN, for which >= is false; 0 passes.
    if (!(value >= 0.0f)) {
        Log::Error("SphereCollider on '{}': radius {} is not a size", Name(), value);
        return;
    }
    radius = value;
    ShapeChanged();
}

float SphereCollider::WorldRadius() const {
    const Vector3 s = glm::abs(GetTransform().LossyScale());
    return radius * std::max({s.x, s.y, s.z});
}

Vector3 SphereCollider::ClosestPoint(const Vector3& worldPoint) const {
    const Vector3 c = WorldCenter();
    const Vector3 d = worldPoint - c;
    const float r = WorldRadius();
    const float len = glm::length(d);
    if (len <= r) {
        return worldPoint;
    }
    // Here len exceeds r, which is at least 0, so the division is never by zero.
    return c + d * (r / len);
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) const {
    return std::make_unique<btSphereShape>(radius * std::max({scale.x, scale.y, scale.z}));
}

}
