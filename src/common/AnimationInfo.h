#pragma once

#include "engine/core/AnimationCurve.h"

namespace engine {
class FieldReader;
}

/// Settings of one tween: how long it lasts and how it eases. Shared by the screens, popups, heads-up
/// counters, captions, the shop window and the kicker.
struct AnimationInfo {
    /// Length of the tween in seconds (0 or more).
    float duration = 0.3f;
    /// Eased progress over the tween's progress 0..1; the linear ramp unless set.
    engine::AnimationCurve curve;

    /// Reads "duration" and "curve" of a template record; a negative duration or a curve of fewer than
    /// two keys is refused with an error naming the field.
    static void ReadFields(AnimationInfo& info, engine::FieldReader& reader);
};
