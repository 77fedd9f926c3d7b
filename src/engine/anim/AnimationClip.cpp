/*
 * Stores keyframed animation as channels of curves and evaluates them at a given time. The key
 * setters find or create the channel for a part and property, then replace its curves with ones
 * whose tangents `MakeCurve` derives from neighbouring keys. For playback, `TimeAt` turns
 * normalized time into seconds within the clip, which `Sample` takes to read a channel. The length
 * and loop flag set at construction shape the tangents, event times and wrapping.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

// A length of 0 becomes 0.001, and the log line still shows the length that was asked for.
AnimationClip::AnimationClip(std::string clipName, float seconds, bool looping)
    : name(std::move(clipName)), length(seconds < 0.001f ? 0.001f : seconds), loop(looping) {
    if (!(seconds >= 0.001f)) {
        Log::Error("Animation clip '{}': length {} is below 1 ms, using 1 ms", name, seconds);
    }
}

// Setting keys again for the same part, property and name reuses the channel, so the new curves
// replace the old ones instead of adding a duplicate.
ClipChannel& AnimationClip::ChannelFor(const std::string& part, ClipProperty property,
                                       const std::string& propertyName) {
    for (auto& channel : channels) {
        if (channel.part == part && channel.property == property && channel.name == propertyName) {
            return channel;
        }
    }
    ClipChannel& channel = channels.emplace_back();
    channel.part = part;
    channel.property = property;
    channel.name = propertyName;
    return channel;
}

AnimationCurve AnimationClip::MakeCurve(const std::vector<std::pair<float, float>>& keys) const {
    std::vector<Keyframe> frames;
    frames.reserve(keys.size());
    const std::size_t n = keys.size();
    for (std::size_t i = 0; i < n; ++i) {
        Keyframe key{keys[i].first, keys[i].second, 0.0f, 0.0f};
        float slope = 0.0f;
        // An inner key takes the slope between its two neighbours: for (0, 0), (1, 2), (2, 2) the
        // middle one gets (2 - 0) / (2 - 0) = 1. Neighbours at equal or descending times give 0,
        // which avoids dividing by zero. End keys of clips that do not loop stay flat.
        if (i > 0 && i + 1 < n) {
            const float dt = keys[i + 1].first - keys[i - 1].first;
            slope = dt > 0.0f ? (keys[i + 1].second - keys[i - 1].second) / dt : 0.0f;
        } else if (loop && n > 2) {
            // Across the wrap the neighbours are the second key and the one before the last, so a
            // cycle whose end repeats its start stays smooth through the seam.
            const float dt = (keys[1].first - keys[0].first) + (keys[n - 1].first - keys[n - 2].first);
            // The first and last key get this same slope: (0, 0), (1, 1), (3, -1), (4, 0) gives (1
            // - -1) / (1 + 1) = 1 at both ends.
            slope = dt > 0.0f ? (keys[1].second - keys[n - 2].second) / dt : 0.0f;
        }
        key.inTangent = slope;
        key.outTangent = slope;
        frames.push_back(key);
    }
    return AnimationCurve(std::move(frames));
}

void AnimationClip::SetVectorKeys(const std::string& part, ClipProperty property,
                                  const std::vector<std::pair<float, Vector3>>& keys) {
    if (property == ClipProperty::Float) {
        Log::Error("Animation clip '{}': float property of '{}' needs SetFloatKeys", name, part);
        return;
    }
    ClipChannel& channel = ChannelFor(part, property, std::string());
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<std::pair<float, float>> scalar;
        scalar.reserve(keys.size());
        for (const auto& [time, value] : keys) {
            scalar.emplace_back(time, value[axis]);
        }
        channel.curves[static_cast<std::size_t>(axis)] = MakeCurve(scalar);
    }
}

void AnimationClip::SetFloatKeys(const std::string& part, const std::string& propertyName,
                                 const std::vector<std::pair<float, float>>& keys) {
    ClipChannel& channel = ChannelFor(part, ClipProperty::Float, propertyName);
    channel.curves[0] = MakeCurve(keys);
    // A float needs one curve; the other two are emptied and `Sample` does not read them.
    channel.curves[1] = AnimationCurve::Empty();
    channel.curves[2] = AnimationCurve::Empty();
}

void AnimationClip::AddEvent(float time, std::string function) {
    const float clamped = std::clamp(time, 0.0f, length);
    // Keeps the events sorted by time. `upper_bound` places a new event after those at the same
    // time, so they stay in the order they were added.
    auto at = std::upper_bound(events.begin(), events.end(), clamped,
                               [](float t, const ClipEvent& e) { return t < e.time; });
    events.insert(at, ClipEvent{clamped, std::move(function)});
}

float AnimationClip::TimeAt(float normalizedTime) const {
    if (loop) {
        // `floor` rounds down for negative times too: 2.25 gives 0.25 and -0.25 gives 0.75.
        // Exactly 1 wraps to the start, whereas a clip that does not loop holds its end.
        const float fraction = normalizedTime - std::floor(normalizedTime);
        return fraction * length;
    }
    return std::clamp(normalizedTime, 0.0f, 1.0f) * length;
}

Vector3 AnimationClip::Sample(const ClipChannel& channel, float seconds) const {
    // A float channel returns its value in x, with y and z at 0.
    if (channel.property == ClipProperty::Float) {
        return {channel.curves[0].Evaluate(seconds), 0.0f, 0.0f};
    }
    return {channel.curves[0].Evaluate(seconds), channel.curves[1].Evaluate(seconds),
            channel.curves[2].Evaluate(seconds)};
}

}
