#pragma once

#include <cstddef>
#include <vector>

namespace engine {

/// One key of an `AnimationCurve`: a value at a time with the slopes (dv/dt) entering and leaving it.
/// An infinite tangent makes the segment on that side hold the earlier key's value (a step).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

/// A curve of keyframes evaluated like the curves designers author: cubic Hermite between keys, each
/// key's tangents scaled by the length of the segment; before the first key and after the last one the
/// curve holds the end key's value. An empty curve evaluates to 0. A default curve is the linear ramp
/// from (0, 0) to (1, 1).
class AnimationCurve {
public:
    /// The linear ramp from (0, 0) to (1, 1).
    AnimationCurve();
    /// A curve with the given keys (sorted by time; of keys sharing a time the first is kept).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// A smooth S from (t0, v0) to (t1, v1) with flat ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    /// The value `v` from `t0` to `t1` (and, clamped, everywhere).
    static AnimationCurve Constant(float t0, float t1, float v);
    /// A curve without keys (evaluates to 0).
    static AnimationCurve Empty() { return AnimationCurve(std::vector<Keyframe>{}); }

    /// The curve's value at `t`.
    float Evaluate(float t) const;

    /// Inserts `key` in time order and returns its index; a key at an existing time is refused (-1).
    int AddKey(const Keyframe& key);
    /// Inserts a key with flat tangents; see `AddKey(const Keyframe&)`.
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    /// Removes the key at `index`; an index out of range does nothing.
    void RemoveKey(std::size_t index);
    /// Replaces the key at `index` with `key`, keeping the keys sorted; returns its new index or -1.
    int MoveKey(std::size_t index, const Keyframe& key);
    /// The keys in time order.
    const std::vector<Keyframe>& Keys() const { return keys; }
    std::size_t Length() const { return keys.size(); }
    const Keyframe& operator[](std::size_t index) const { return keys[index]; }

    /// Time of the first key and of the last one (0 for an empty curve).
    float StartTime() const { return keys.empty() ? 0.0f : keys.front().time; }
    float EndTime() const { return keys.empty() ? 0.0f : keys.back().time; }

private:
    std::vector<Keyframe> keys;
};

}
