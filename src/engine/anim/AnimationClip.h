#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/MathUtil.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// What a clip channel drives on its part.
enum class ClipProperty {
    LocalPosition,
    /// Local rotation keyed as Euler degrees (z, then x, then y).
    LocalRotation,
    LocalScale,
    /// A named float of the part, written through the animator's property resolver (UI values).
    Float,
};

/// One animated value of one named part: three curves (x, y, z) for the transform properties, one
/// for a float property.
struct ClipChannel {
    /// Name of the part (an object below the animator's object, or a '/' path); empty means the
    /// animator's own object.
    std::string part;
    ClipProperty property = ClipProperty::LocalPosition;
    /// Name of the float property; empty for the transform properties.
    std::string name;
    std::array<AnimationCurve, 3> curves;
};

/// A call made by a clip when its playback passes `time` (seconds into the clip): every
/// `AnimationEventReceiver` on the animator's object gets `OnAnimationEvent(function)`.
struct ClipEvent {
    float time = 0.0f;
    std::string function;
};

/// A keyframed clip: channels on named parts, a length, a loop flag and events. Built once in code,
/// then shared read-only (`std::shared_ptr<const AnimationClip>`) by any number of controllers.
class AnimationClip {
public:
    /// A clip of `seconds` (at least 1 ms) that wraps around when `looping`, or holds its last pose.
    AnimationClip(std::string clipName, float seconds, bool looping);

    const std::string& Name() const { return name; }
    /// Seconds of one pass.
    float Length() const { return length; }
    bool Loop() const { return loop; }
    void SetLoop(bool value) { loop = value; }

    /// Keys of a vector property (`LocalPosition`, `LocalRotation` in Euler degrees, `LocalScale`) of
    /// `part`, as (time, value) pairs in increasing time. Tangents are smooth (the slope through the
    /// neighbouring keys); a looping clip's end keys take their slope across the wrap, a one-shot
    /// clip's end keys are flat. Replaces an earlier channel of the same part and property.
    void SetVectorKeys(const std::string& part, ClipProperty property,
                       const std::vector<std::pair<float, Vector3>>& keys);
    /// Keys of the float property `propertyName` of `part`, with the same tangents as `SetVectorKeys`.
    void SetFloatKeys(const std::string& part, const std::string& propertyName,
                      const std::vector<std::pair<float, float>>& keys);
    /// Adds an event at `time` seconds (clamped into the clip) calling `function`.
    void AddEvent(float time, std::string function);

    const std::vector<ClipChannel>& Channels() const { return channels; }
    /// Events in increasing time.
    const std::vector<ClipEvent>& Events() const { return events; }

    /// Seconds into the clip at `normalizedTime` passes (wrapped when looping, else clamped to the end).
    float TimeAt(float normalizedTime) const;
    /// Value of curve set `channel` at `seconds` (x, y, z; a float channel answers in x).
    Vector3 Sample(const ClipChannel& channel, float seconds) const;

private:
    ClipChannel& ChannelFor(const std::string& part, ClipProperty property, const std::string& propertyName);
    AnimationCurve MakeCurve(const std::vector<std::pair<float, float>>& keys) const;

    std::string name;
    float length;
    bool loop;
    std::vector<ClipChannel> channels;
    std::vector<ClipEvent> events;
};

}
