#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A sphere around `Center()`; its world radius is `Radius()` times the largest axis of the lossy scale.
class SphereCollider : public Collider {
public:
    /// Radius in the object's space (0.5 by default).
    float Radius() const { return radius; }
    void SetRadius(float value);
    /// Radius in world units at the transform's current scale.
    float WorldRadius() const;

    Vector3 ClosestPoint(const Vector3& worldPoint) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;

private:
    float radius = 0.5f;
};

}
