#include "ball/BezieCurve.h"

#include <cmath>

engine::Vector3 BezieCurve::Evaluate(const engine::Vector3& p0, const engine::Vector3& p1,
                                     const engine::Vector3& p2, float t) {
    // Written relative to P0, so a shot without offsets stays exactly on the ball.
    return p0 + 2.0f * t * (1.0f - t) * (p1 - p0) + t * t * (p2 - p0);
}

float BezieCurve::HorizontalLength(const engine::Vector3& p0, const engine::Vector3& p1,
                                   const engine::Vector3& p2, float step) {
    // A step of 0 (or a negative one) would never reach the end.
    if (!(step > 0.0f) || step > 1.0f) {
        return 0.0f;
    }
    float length = 0.0f;
    engine::Vector3 previous = Evaluate(p0, p1, p2, 0.0f);
    for (float t = step; t <= 1.0f; t += step) {
        const engine::Vector3 point = Evaluate(p0, p1, p2, t);
        length += std::hypot(point.x - previous.x, point.z - previous.z);
        previous = point;
    }
    return length;
}

engine::Vector3 BezieCurve::PointAt(const engine::Vector3& origin, float t) const {
    return Evaluate(origin, origin + offsetForSecond, origin + offsetForThird, t);
}

float BezieCurve::HorizontalLength(const engine::Vector3& origin, float step) const {
    return HorizontalLength(origin, origin + offsetForSecond, origin + offsetForThird, step);
}
