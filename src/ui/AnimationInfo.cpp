/*
 * Fills an `AnimationInfo` from the fields "duration" and "curve" through the readers of
 * `UiAnimationInfo`.
 */
#include "ui/AnimationInfo.h"

#include "engine/core/FieldReader.h"
#include "ui/UiAnimationInfo.h"

void AnimationInfo::ReadFields(AnimationInfo& info, engine::FieldReader& reader) {
    Ui::UiAnimationInfo::ReadDuration(reader, "duration", info.duration);
    Ui::UiAnimationInfo::ReadCurve(reader, "curve", info.curve);
}
