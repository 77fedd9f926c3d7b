/*
 * Checks the names in a skin accessory's template fields against the rig's points and parts and
 * the palette's regions, so that an unknown name is rejected while the template is read.
 */
#include "characters/SkinAttachment.h"

#include "characters/HumanoidRig.h"
#include "engine/core/FieldReader.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 8> PAINT_REGIONS{"skin",   "hair",  "shirt", "trim",
                                                        "shorts", "socks", "shoes", "eyes"};

// Bone names come from `HumanoidRig`, so a renamed part changes what templates may use.
bool IsPointName(const std::string& name) {
    if (name == HumanoidRig::HAT_POINT || name == HumanoidRig::FLOAT_RING_POINT) {
        return true;
    }
    for (int i = 0; i < HumanoidRig::BONE_COUNT; ++i) {
        if (name == HumanoidRig::BoneName(static_cast<HumanoidBone>(i))) {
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
    // The name is checked only if the field was read, so a missing point gets one message, not
    // two.
    if (!reader.Read("point", attachment.point)) {
        reader.Reject("point", "is required");
    } else if (!IsPointName(attachment.point)) {
        reader.Reject("point", "names no attach point or body part: \"" + attachment.point + "\"");
    }
    // An empty paint is accepted without a lookup, as it means the accessory keeps its own
    // colours.
    if (reader.Read("paint", attachment.paint) && !attachment.paint.empty() &&
        !IsPaintRegion(attachment.paint)) {
        reader.Reject("paint", "names no palette region: \"" + attachment.paint + "\"");
    }
}
