/*
 * Leaves the parsing of both tween settings to the helpers of `UiAnimationInfo` instead of reading
 * the record itself.
 */
#include "common/AnimationInfo.h"

#include "common/UiAnimationInfo.h"
#include "engine/core/FieldReader.h"

void AnimationInfo::ReadFields(AnimationInfo& info, engine::FieldReader& reader) {
    Ui::UiAnimationInfo::ReadDuration(reader, "duration", info.duration);
    Ui::UiAnimationInfo::ReadCurve(reader, "curve", info.curve);
}
