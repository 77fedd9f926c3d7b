#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A capsule around `Center()` along one local axis: `Height()` is the full length, caps included.
class CapsuleCollider : public Collider {
public:
    /// Axis the capsule runs along in the object's space.
    enum class Direction { X = 0, Y = 1, Z = 2 };

    /// Radius in the object's space (0.5 by default); scaled by the larger of the two cross axes.
    float Radius() const { return radius; }
    void SetRadius(float value);
    /// Full length in the object's space, caps included (2 by default); never shorter than 2 × radius.
    float Height() const { return height; }
    void SetHeight(float value);
    Direction GetDirection() const { return direction; }
    void SetDirection(Direction value);

    Vector3 ClosestPoint(const Vector3& worldPoint) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;

private:
    /// World radius and half length of the inner segment at world scale `scale`.
    void WorldDimensions(const Vector3& scale, float& worldRadius, float& halfSegment) const;

    float radius = 0.5f;
    float height = 2.0f;
    Direction direction = Direction::Y;
};

}
