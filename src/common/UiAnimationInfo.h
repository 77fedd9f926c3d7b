#pragma once

#include "engine/core/AnimationCurve.h"

#include <string_view>

namespace engine {
class FieldReader;
}

namespace Ui {

/// Settings of one show or hide animation of a UI element: a wait, then a tween of `duration`
/// seconds eased by `curve`.
struct UiAnimationInfo {
    /// Seconds before the tween starts (0 or more).
    float delay = 0.0f;
    /// Eased progress over the tween's progress 0..1; the linear ramp unless set.
    engine::AnimationCurve curve;
    /// Length of the tween in seconds (0 or more).
    float duration = 0.2f;

    /// Reads "delay", "curve" and "duration" of a template record; negative times and curves of fewer
    /// than two keys are refused with an error naming the field.
    static void ReadFields(UiAnimationInfo& info, engine::FieldReader& reader);

    /// Reads a time in seconds that must not be negative.
    static void ReadDuration(engine::FieldReader& reader, std::string_view name, float& out);
    /// Reads an easing curve, which needs at least two keys to go anywhere.
    static void ReadCurve(engine::FieldReader& reader, std::string_view name, engine::AnimationCurve& out);
};

}
