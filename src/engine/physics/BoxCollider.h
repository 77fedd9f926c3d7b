#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A box around `Center()` with full edge lengths `Size()`, both in the object's space.
class BoxCollider : public Collider {
public:
    /// Full edge lengths in the object's space ((1, 1, 1) by default).
    Vector3 Size() const { return size; }
    void SetSize(const Vector3& value);
    /// Makes the box exactly `localBounds` (given in the object's space, e.g. a mesh's bounds).
    void FitToBounds(const Bounds& localBounds);

    Vector3 ClosestPoint(const Vector3& worldPoint) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;

private:
    Vector3 size{1, 1, 1};
};

}
