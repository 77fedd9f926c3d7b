#pragma once

#include "engine/core/MathUtil.h"

/// One shot's trajectory: the quadratic Bezier curve from the ball's position P0 through the control
/// point P1 = P0 + `offsetForSecond` to the end P2 = P0 + `offsetForThird`, plus the height scale of the
/// flight. Offsets and heights in world units.
struct BezieCurve {
    /// Second control point relative to the ball at the moment of the kick.
    engine::Vector3 offsetForSecond{0.0f};
    /// End point relative to the ball at the moment of the kick.
    engine::Vector3 offsetForThird{0.0f};
    /// Height scale of the flight's vertical profile (the curve's own height is not used for it).
    float yOffsetEnd = 0.0f;

    /// B(t) = (1 - t)² P0 + 2 t (1 - t) P1 + t² P2.
    static engine::Vector3 Evaluate(const engine::Vector3& p0, const engine::Vector3& p1,
                                    const engine::Vector3& p2, float t);
    /// Length in the horizontal plane (y ignored) of the polyline through B(0), B(h), B(2h), ... while
    /// t <= 1, t accumulated by adding `step`; the last partial step up to 1 is left out. 0 when `step`
    /// is above 1 or not positive.
    static float HorizontalLength(const engine::Vector3& p0, const engine::Vector3& p1,
                                  const engine::Vector3& p2, float step);

    /// B(t) of this shot kicked from `origin`.
    engine::Vector3 PointAt(const engine::Vector3& origin, float t) const;
    /// `HorizontalLength` of this shot kicked from `origin`.
    float HorizontalLength(const engine::Vector3& origin, float step) const;
};
