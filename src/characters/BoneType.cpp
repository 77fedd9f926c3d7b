/*
 * Converts body part values to names and back through one table. The table is in enum order, so
 * entry 8, "leftKnee", belongs to value 8; a new part needs its name at the matching position.
 */
#include "characters/BoneType.h"

#include "characters/HumanoidRig.h"
#include "engine/core/EnumNameList.h"

namespace {

constexpr engine::EnumNameList<BoneType, BONE_TYPE_COUNT> NAMES{
    {{"Pelvis", "Head", "MiddleSpine", "LeftArm", "LeftElbow", "RightArm", "RightElbow", "LeftHips",
      "leftKnee", "RightHips", "RightKnee"}}};

// The rig's parts and the bones convert by value.
static_assert(BONE_TYPE_COUNT == HumanoidRig::BONE_COUNT);
// Values 2, 8 and 10 are compared as samples; the build stops if either enum shifts at one of
// them.
static_assert(static_cast<int>(BoneType::leftKnee) == static_cast<int>(HumanoidBone::LeftKnee));
static_assert(static_cast<int>(BoneType::RightKnee) == static_cast<int>(HumanoidBone::RightKnee));
static_assert(static_cast<int>(BoneType::MiddleSpine) == static_cast<int>(HumanoidBone::MiddleSpine));

}

std::string_view BoneTypeName(BoneType type) {
    return NAMES.Name(type);
}

std::optional<BoneType> BoneTypeFromName(std::string_view name) {
    return NAMES.Find(name);
}
