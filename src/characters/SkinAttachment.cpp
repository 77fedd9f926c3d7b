#include "characters/SkinAttachment.h"

#include "engine/anim/HumanoidRig.h"
#include "engine/core/FieldReader.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 8> PAINT_REGIONS{"skin",   "hair",  "shirt", "trim",
                                                        "shorts", "socks", "shoes", "eyes"};

bool IsPointName(const std::string& name) {
    if (name == engine::HumanoidRig::HAT_POINT || name == engine::HumanoidRig::FLOAT_RING_POINT) {
        return true;
    }
    for (int i = 0; i < engine::HumanoidRig::BONE_COUNT; ++i) {
        if (name == engine::HumanoidRig::BoneName(static_cast<engine::HumanoidBone>(i))) {
            return true;
        }
    }
    return false;
}

}

bool SkinAttachment::IsPaintRegion(const std::string& region) {
    for (std::string_view name : PAINT_REGIONS) {
        if (region == name) {
            return true;
        }
    }
    return false;
}

void SkinAttachment::ReadFields(SkinAttachment& attachment, engine::FieldReader& reader) {
    if (!reader.Read("point", attachment.point)) {
        reader.Reject("point", "is required");
    } else if (!IsPointName(attachment.point)) {
        reader.Reject("point", "names no attach point or body part: \"" + attachment.point + "\"");
    }
    if (reader.Read("paint", attachment.paint) && !attachment.paint.empty() &&
        !IsPaintRegion(attachment.paint)) {
        reader.Reject("paint", "names no palette region: \"" + attachment.paint + "\"");
    }
}
