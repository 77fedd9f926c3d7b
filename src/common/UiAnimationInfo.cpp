/*
 * Reads a UI animation's settings from a template record, rejecting values the tween cannot use.
 * The two helpers are public and take the field name, so other records can apply the same checks.
 */
#include "common/UiAnimationInfo.h"

#include "engine/core/FieldReader.h"

#include <fmt/format.h>

namespace Ui {

void UiAnimationInfo::ReadFields(UiAnimationInfo& info, engine::FieldReader& reader) {
    ReadDuration(reader, "delay", info.delay);
    ReadCurve(reader, "curve", info.curve);
    ReadDuration(reader, "duration", info.duration);
}

void UiAnimationInfo::ReadDuration(engine::FieldReader& reader, std::string_view name, float& out) {
    // Written as a negated comparison so that NaN, which fails every ordering test, is rejected
    // too; 0 is accepted.
    if (reader.Read(name, out) && !(out >= 0.0f)) {
        reader.Reject(name, fmt::format("expected seconds of 0 or more, got {}", out));
    }
}

void UiAnimationInfo::ReadCurve(engine::FieldReader& reader, std::string_view name,
                                engine::AnimationCurve& out) {
    if (reader.Read(name, out) && out.Length() < 2) {
        reader.Reject(name, fmt::format("an easing curve needs at least two keys, got {}", out.Length()));
    }
}

}
