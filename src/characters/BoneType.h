#pragma once

#include <optional>
#include <string_view>

/// The physical part of a character a ragdoll bone stands for. Stored and compared as its integer
/// value, which matches `HumanoidBone` of the humanoid rig.
enum class BoneType {
    Pelvis = 0,
    Head = 1,
    MiddleSpine = 2,
    LeftArm = 3,
    LeftElbow = 4,
    RightArm = 5,
    RightElbow = 6,
    LeftHips = 7,
    leftKnee = 8,
    RightHips = 9,
    RightKnee = 10
};

/// Number of `BoneType` values.
inline constexpr int BONE_TYPE_COUNT = 11;

/// The enumerator's name ("leftKnee"); "" for a value outside the enumeration.
std::string_view BoneTypeName(BoneType type);
/// The type named exactly `name` (case-sensitive), or none.
std::optional<BoneType> BoneTypeFromName(std::string_view name);
