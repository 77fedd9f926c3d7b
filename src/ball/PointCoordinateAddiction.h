#pragma once

#include "engine/core/AnimationCurve.h"

/// How far a swipe moves one coordinate of a curve point: a response curve over the drag factor,
/// scaled to world units.
struct PointCoordinateAddiction {
    /// Offset in world units at a drag factor of 1.
    float maxOffset = 3.0f;
    /// Response shape over the drag factor; the straight line from (0, 0) to (1, 1) by default.
    engine::AnimationCurve curve;

    /// `curve` at `coefficient`, times `maxOffset`.
    float GetOffsetByForce(float coefficient) const { return curve.Evaluate(coefficient) * maxOffset; }
};
