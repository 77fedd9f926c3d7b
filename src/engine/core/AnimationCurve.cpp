/*
 * Stores keys sorted by time with no two at the same time, and evaluates between neighbours with
 * cubic Hermite interpolation. The key-list constructor, the factories and `MoveKey` place keys
 * through `AddKey`, which upholds that order; `Evaluate` relies on it for its binary search and
 * for a segment length that is never zero.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve() : keys{{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}} {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> initial) {
    keys.reserve(initial.size());
    for (const Keyframe& k : initial) {
        AddKey(k);
    }
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero in the slope, so the curve collapses to one key holding the
    // end value.
    if (t0 == t1) {
        return AnimationCurve(std::vector<Keyframe>{{t0, v1, 0.0f, 0.0f}});
    }
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve(std::vector<Keyframe>{{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) {
        return AnimationCurve(std::vector<Keyframe>{{t0, v1, 0.0f, 0.0f}});
    }
    return AnimationCurve(std::vector<Keyframe>{{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return EaseInOut(t0, v, t1, v);
}

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) {
        return 0.0f;
    }
    if (t <= keys.front().time) {
        return keys.front().value;
    }
    if (t >= keys.back().time) {
        return keys.back().value;
    }
    // First key later than t; t lies strictly inside the keys, so both neighbours exist.
    auto upper = std::upper_bound(keys.begin(), keys.end(), t,
                                  [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& k1 = *upper;
    const Keyframe& k0 = *(upper - 1);
    // Must come before the blend: an infinite tangent times a zero weight would give NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) {
        return k0.value;
    }
    const float span = k1.time - k0.time;
    const float s = (t - k0.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // The default ramp at t = 0.25 gives 0.140625 + 0.15625 - 0.046875 = 0.25; tangents are
    // multiplied by `span` because s runs from 0 to 1.
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Keyframe& k, float time) { return k.time < time; });
    if (at != keys.end() && at->time == key.time) {
        return -1;
    }
    at = keys.insert(at, key);
    return static_cast<int>(at - keys.begin());
}

void AnimationCurve::RemoveKey(std::size_t index) {
    if (index < keys.size()) {
        keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

int AnimationCurve::MoveKey(std::size_t index, const Keyframe& key) {
    if (index >= keys.size()) {
        return -1;
    }
    const Keyframe old = keys[index];
    // The old key goes first, so a key that keeps its time is not refused as its own duplicate.
    RemoveKey(index);
    const int placed = AddKey(key);
    if (placed < 0) {
        // The old time is free again, so restoring the key cannot fail.
        AddKey(old);
    }
    return placed;
}

}
