#pragma once

#include "engine/core/Bounds.h"

#include <array>

namespace engine {

/// The six planes of a view volume, taken from a view-projection matrix (OpenGL clip depth -1..1);
/// each plane's normal points inwards.
class Frustum {
public:
    /// A degenerate volume (every plane zero); build one from a matrix instead.
    Frustum() = default;
    /// The volume seen through `viewProjection`.
    explicit Frustum(const Matrix4& viewProjection);

    /// False only when the box lies wholly outside one of the planes (conservative near corners).
    bool Intersects(const Bounds& box) const;
    /// True when the point is inside or on every plane.
    bool Contains(const Vector3& point) const;

private:
    std::array<Vector4, 6> planes{};
};

}
