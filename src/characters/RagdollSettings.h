#pragma once

#include "characters/BoneType.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Paths.h"
#include "engine/physics/CapsuleCollider.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Physical set-up of one ragdoll bone on the humanoid rig: its collider (in the part's space, whose
/// origin is the part's joint), its mass and the joint to the nearest bone above it.
struct BoneBody {
    enum class Shape { Capsule, Box, Sphere };

    Shape shape = Shape::Capsule;
    /// Centre of the collider in the part's space.
    engine::Vector3 center{0, 0, 0};
    /// Capsule and sphere radius (above 0).
    float radius = 0.1f;
    /// Capsule length, caps included (at least 2 × radius).
    float height = 0.2f;
    engine::CapsuleCollider::Direction direction = engine::CapsuleCollider::Direction::Y;
    /// Box edge lengths (each above 0).
    engine::Vector3 size{0.1f, 0.1f, 0.1f};
    /// Kilograms, above 0.
    float mass = 1.0f;
    /// False for the root bone, which hangs from nothing.
    bool hasJoint = false;
    /// Joint position in the part's space.
    engine::Vector3 anchor{0, 0, 0};
    /// Twist and first swing axes in the part's space (neither zero, not parallel).
    engine::Vector3 axis{0, 1, 0};
    engine::Vector3 swingAxis{0, 0, 1};
    /// Twist range in degrees within -180..180, low not above high; swing half-angles 0..177.
    float lowTwistLimit = -20.0f;
    float highTwistLimit = 20.0f;
    float swing1Limit = 40.0f;
    float swing2Limit = 40.0f;
};

/// The tuned values of the characters' ragdolls, read from content/tuning/ragdoll.json:
///   {"startRagdollOnStart": bool (default false), "velocityForStart": f (at least 0),
///    "radiusHit": f (above 0), "maxForce": [x, y, z] (default [100, 100, 100]),
///    "forceCoefficientsBall", "forceCoefficientsHuman", "maxAdditionalForce",
///    "additionalForceCoefficientBall", "additionalForceCoefficientHuman": [x, y, z],
///    "bones": {"<BoneType name>": {"mass": f, "collider": {"shape": "capsule", "center": [..],
///              "radius": f, "height": f, "direction": "X" | "Y" | "Z"} | {"shape": "box", "center",
///              "size"} | {"shape": "sphere", "center", "radius"},
///              "joint": {"anchor" (default [0, 0, 0]), "axis", "swingAxis", "lowTwistLimit",
///              "highTwistLimit", "swing1Limit", "swing2Limit"}}, ...}}
/// Limits are per world axis and at least 0. Every bone type has an entry; the pelvis has no joint,
/// every other bone has one.
struct RagdollSettings {
    /// Where the game reads its ragdoll values.
    static std::string DefaultFile() { return engine::Paths::ContentFile("tuning/ragdoll.json"); }

    /// Go limp as soon as the character is armed, and never react to hits.
    bool startRagdollOnStart = false;
    /// Shortest contact velocity (length, world units per second) that starts the ragdoll.
    float velocityForStart = 0.0f;
    /// Radius (world units) around the contact point within which bones get the hit force.
    float radiusHit = 1.0f;
    /// Per-axis limit of the hit force (newtons).
    engine::Vector3 maxForce{100.0f, 100.0f, 100.0f};
    /// Per-axis factors of the hit force for a ball contact and for a character contact.
    engine::Vector3 forceCoefficientsBall{0, 0, 0};
    engine::Vector3 forceCoefficientsHuman{0, 0, 0};
    /// Per-axis limit of the additional force given to the bones outside the hit (newtons).
    engine::Vector3 maxAdditionalForce{0, 0, 0};
    /// Per-axis factors of the additional force for a ball contact and for a character contact.
    engine::Vector3 additionalForceCoefficientBall{0, 0, 0};
    engine::Vector3 additionalForceCoefficientHuman{0, 0, 0};
    /// Set-up of each bone, indexed by `BoneType` value.
    std::array<BoneBody, BONE_TYPE_COUNT> bones{};

    /// Reads settings from a parsed document; on any problem returns nothing and appends one line per
    /// problem to `errors`, each naming `file`, the field and the value.
    static std::optional<RagdollSettings> Parse(const nlohmann::json& root, const std::string& file,
                                                std::vector<std::string>& errors);
    /// Reads settings from JSON text; a syntax error is one line naming the file and the position.
    static std::optional<RagdollSettings> ParseText(std::string_view text, const std::string& file,
                                                    std::vector<std::string>& errors);
    /// Reads the file at `path`; every problem is logged as an error line.
    static std::optional<RagdollSettings> Load(const std::string& path = DefaultFile());
};
