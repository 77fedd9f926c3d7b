/*
 * Turns a view-projection matrix into six inward-facing planes, then tests boxes and points by
 * their signed distance to each, stopping at the first plane that has the shape outside.
 */
#include "engine/render/Frustum.h"

namespace engine {

Frustum::Frustum(const Matrix4& m) {
    // glm indexes by column first, so each of these gathers one row.
    const Vector4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vector4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vector4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vector4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (Vector4& p : planes) {
        const float len = glm::length(Vector3(p));
        if (len > 0.0f) {
            p /= len;
        }
    }
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Vector4& p : planes) {
        const Vector3 n(p);
        // Half the box's reach along the normal: extents (1, 2, 3) against normal (0, 1, 0) give
        // 2.
        const float r = glm::dot(glm::abs(n), box.extents);
        if (glm::dot(n, box.center) + p.w + r < 0.0f) {
            return false;
        }
    }
    return true;
}

bool Frustum::Contains(const Vector3& point) const {
    for (const Vector4& p : planes) {
        if (glm::dot(Vector3(p), point) + p.w < 0.0f) {
            return false;
        }
    }
    return true;
}

}
