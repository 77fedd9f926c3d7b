/*
 * Represents a box by centre and half-extents, which turns containment and overlap tests into one
 * distance comparison per axis. Growing goes through minimum and maximum corners and back.
 */
#pragma once

#include "engine/core/MathUtil.h"

#include <glm/common.hpp>

namespace engine {

/// An axis-aligned box given by centre and half-extents.
struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};

    // Expects `min` not above `max` on each axis; otherwise the extents turn negative and
    // `Contains` is false for every point.
    static Bounds FromMinMax(const Vector3& min, const Vector3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    /// Grows to include `p`.
    void Encapsulate(const Vector3& p) { *this = FromMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
    void Encapsulate(const Bounds& b) {
        *this = FromMinMax(glm::min(Min(), b.Min()), glm::max(Max(), b.Max()));
    }
    bool Contains(const Vector3& p) const {
        const Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // Touching counts: centres 2 apart with extents 1 each give 2 <= 2.
    bool Intersects(const Bounds& b) const {
        const Vector3 d = glm::abs(b.center - center);
        const Vector3 e = extents + b.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    /// The box around this one after transforming by `m`.
    Bounds Transformed(const Matrix4& m) const {
        const Vector3 c(m * Vector4(center, 1.0f));
        const glm::mat3 a(m);
        Vector3 e(0.0f);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // `a[j][i]` is row i, column j. Absolute values add up each axis's largest reach,
                // so a quarter turn about z takes extents (1, 2, 3) to (2, 1, 3).
                e[i] += std::fabs(a[j][i]) * extents[j];
            }
        }
        return {c, e};
    }
};

}
