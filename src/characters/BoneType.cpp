#include "characters/BoneType.h"

#include "characters/HumanoidRig.h"

#include <array>

namespace {

constexpr std::array<std::string_view, BONE_TYPE_COUNT> NAMES = {
    "Pelvis",     "Head",     "MiddleSpine", "LeftArm",   "LeftElbow", "RightArm",
    "RightElbow", "LeftHips", "leftKnee",    "RightHips", "RightKnee"};

// The rig's parts and the bones convert by value.
static_assert(BONE_TYPE_COUNT == HumanoidRig::BONE_COUNT);
static_assert(static_cast<int>(BoneType::leftKnee) == static_cast<int>(HumanoidBone::LeftKnee));
static_assert(static_cast<int>(BoneType::RightKnee) == static_cast<int>(HumanoidBone::RightKnee));
static_assert(static_cast<int>(BoneType::MiddleSpine) == static_cast<int>(HumanoidBone::MiddleSpine));

}

std::string_view BoneTypeName(BoneType type) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= BONE_TYPE_COUNT) {
        return {};
    }
    return NAMES[static_cast<std::size_t>(index)];
}

std::optional<BoneType> BoneTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
        if (NAMES[i] == name) {
            return static_cast<BoneType>(i);
        }
    }
    return std::nullopt;
}
