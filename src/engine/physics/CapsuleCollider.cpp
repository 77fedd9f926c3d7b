/*
 * Implements a capsule as an inner segment with a radius around it. WorldDimensions turns radius,
 * height and scale into those two values, and both the closest-point query and the Bullet shape
 * use them, so the two agree.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

void CapsuleCollider::SetRadius(float value) {
    // Written as a negation so that NaN is refused too.
    if (!(value >= 0.0f)) {
        Log::Error("CapsuleCollider on '{}': radius {} is not a size", Name(), value);
        return;
    }
    radius = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    if (!(value >= 0.0f)) {
        Log::Error("CapsuleCollider on '{}': height {} is not a size", Name(), value);
        return;
    }
    height = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Direction value) {
    direction = value;
    ShapeChanged();
}

void CapsuleCollider::WorldDimensions(const Vector3& scale, float& worldRadius, float& halfSegment) const {
    const int axis = static_cast<int>(direction);
    const float along = scale[axis];
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    worldRadius = radius * across;
    // With radius 0.5, height 2, direction Y and scale (1, 3, 2), the radius is 0.5 * 2 = 1 and
    // the half segment 2 * 3 * 0.5 - 1 = 2. A height below twice the radius clamps to 0, leaving a
    // sphere.
    halfSegment = std::max(0.0f, height * along * 0.5f - worldRadius);
}

Vector3 CapsuleCollider::ClosestPoint(const Vector3& worldPoint) const {
    const Transform& t = GetTransform();
    float r = 0.0f;
    float half = 0.0f;
    WorldDimensions(glm::abs(t.LossyScale()), r, half);
    Vector3 axisVector(0.0f);
    axisVector[static_cast<int>(direction)] = 1.0f;
    const Vector3 c = WorldCenter();
    const Vector3 a = t.Rotation() * axisVector;
    const float along = std::clamp(glm::dot(worldPoint - c, a), -half, half);
    const Vector3 onSegment = c + a * along;
    const Vector3 d = worldPoint - onSegment;
    const float len = glm::length(d);
    // This also covers a point exactly on the segment, where the length is 0 and the division
    // below would fail.
    if (len <= r) {
        return worldPoint;
    }
    return onSegment + d * (r / len);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) const {
    float r = 0.0f;
    float half = 0.0f;
    WorldDimensions(scale, r, half);
    switch (direction) {
    case Direction::X:
        // Bullet expects the distance between the cap centres, not the full height.
        return std::make_unique<btCapsuleShapeX>(r, half * 2.0f);
    case Direction::Z:
        return std::make_unique<btCapsuleShapeZ>(r, half * 2.0f);
    case Direction::Y:
        break;
    }
    return std::make_unique<btCapsuleShape>(r, half * 2.0f);
}

}
