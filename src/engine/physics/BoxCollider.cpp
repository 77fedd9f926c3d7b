/*
 * Implements a box whose edge lengths are kept unscaled and multiplied by the transform's scale
 * when a shape or a closest point is computed.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

void BoxCollider::SetSize(const Vector3& value) {
    // The negated test also refuses NaN, while zero edges pass.
    if (!(value.x >= 0.0f && value.y >= 0.0f && value.z >= 0.0f)) {
        Log::Error("BoxCollider on '{}': size ({}, {}, {}) is not a size", Name(), value.x, value.y, value.z);
        return;
    }
    size = value;
    ShapeChanged();
}

void BoxCollider::FitToBounds(const Bounds& localBounds) {
    const Vector3 s = glm::abs(localBounds.Size());
    // The size is stored first so that a rebuild started by SetCenter already uses it. The later
    // ShapeChanged covers an unchanged centre, for which SetCenter rebuilds nothing.
    size = s;
    SetCenter(localBounds.center);
    ShapeChanged();
}

Vector3 BoxCollider::ClosestPoint(const Vector3& worldPoint) const {
    const Transform& t = GetTransform();
    const Quaternion q = t.Rotation();
    const Vector3 half = size * 0.5f * glm::abs(t.LossyScale());
    const Vector3 c = WorldCenter();
    const Vector3 local = glm::inverse(q) * (worldPoint - c);
    // Only rotation and centre are undone, since the half extents already carry the scale. An
    // unchanged point is inside and is returned without rounding.
    const Vector3 clamped = glm::clamp(local, -half, half);
    if (clamped == local) {
        return worldPoint;
    }
    return c + q * clamped;
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) const {
    const Vector3 half = size * 0.5f * scale;
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // Bullet keeps the margin inside the box; a thin box needs a thinner one.
    const float thinnest = std::min({half.x, half.y, half.z});
    if (thinnest < 2.0f * box->getMargin()) {
        box->setMargin(std::max(thinnest * 0.5f, 0.0f));
    }
    return box;
}

}
