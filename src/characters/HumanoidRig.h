#pragma once

#include "engine/core/GameObject.h"
#include "engine/render/Color.h"

#include <array>
#include <string>

namespace engine {
class Mesh;
class Scene;
class SkinnedMeshRenderer;
}

/// The eleven body parts of a humanoid rig, with the integer values the ragdoll bones are labelled
/// with, so a game enumeration of the same parts converts by value.
enum class HumanoidBone {
    Pelvis = 0,
    Head = 1,
    MiddleSpine = 2,
    LeftArm = 3,
    LeftElbow = 4,
    RightArm = 5,
    RightElbow = 6,
    LeftHips = 7,
    LeftKnee = 8,
    RightHips = 9,
    RightKnee = 10,
};

/// Colours of the body regions of one look.
struct RigPalette {
    engine::Color skin = engine::ColorFromHex(0xF2C29B);
    engine::Color hair = engine::ColorFromHex(0x4A2E1E);
    engine::Color shirt = engine::ColorFromHex(0x2F7FE0);
    /// Sleeves and collar.
    engine::Color trim = engine::ColorFromHex(0xFFFFFF);
    engine::Color shorts = engine::ColorFromHex(0xFFFFFF);
    engine::Color socks = engine::ColorFromHex(0x2F7FE0);
    engine::Color shoes = engine::ColorFromHex(0x22252B);
    engine::Color eyes = engine::ColorFromHex(0x1A1A22);

    /// Blue and white: the player's side.
    static RigPalette Home();
    /// Red and orange: the opponents' side.
    static RigPalette Away();
    /// One of a few varied looks (any index; it wraps).
    static RigPalette Variant(int index);
};

/// Builds the procedural low-poly humanoid: a root object (feet at its origin, facing +z, about
/// 1.8 m tall) whose descendants are the eleven body parts, each its own object named by `BoneName`
/// with its pivot at its joint, plus the empty attach points "HatPoint" (top of the head) and
/// "FloatRingPoint" (round the waist). The root draws the whole body in the palette's colours with
/// one `engine::SkinnedMeshRenderer` whose bones are the parts (bone index = `HumanoidBone` value),
/// so each part still moves on its own; coarser levels of the same body stand in when it is small
/// on screen. Parts rest with no rotation; the clips of `HumanoidClips` are authored for these
/// proportions.
class HumanoidRig {
public:
    static constexpr int BONE_COUNT = 11;
    /// Detail levels of the body: 0 the full body (close-ups), each next one for a smaller figure.
    static constexpr int DETAIL_LEVELS = 6;
    /// Height of the pelvis joint above the feet, metres.
    static constexpr float PELVIS_HEIGHT = 0.95f;
    static constexpr const char* HAT_POINT = "HatPoint";
    static constexpr const char* FLOAT_RING_POINT = "FloatRingPoint";

    /// Creates the rig in the active scene (or `scene`); the caller adds the animator on the root.
    static engine::GameObject& Build(const RigPalette& palette, const std::string& name = "Humanoid",
                                     engine::Scene* scene = nullptr);
    /// Object name of a body part ("Pelvis", "LeftKnee", ...).
    static const char* BoneName(HumanoidBone bone);
    /// The body part below `root`, or nullptr.
    static engine::Transform* FindBone(engine::GameObject& root, HumanoidBone bone);
    /// An attach point below `root` by name, or nullptr.
    static engine::Transform* FindAttachPoint(engine::GameObject& root, const std::string& point);
    /// Recolours a built rig (bodies of the same colours share their meshes).
    static void ApplyPalette(engine::GameObject& root, const RigPalette& palette);
    /// Draws the body of the rig at `root` at full detail whatever its size on screen, through later
    /// recolours too: for close-ups judged by their detail, like the shop's preview.
    static void KeepFullDetail(engine::GameObject& root);
    /// The renderer that draws the body of the rig at `root`, or nullptr.
    static engine::SkinnedMeshRenderer* BodyRenderer(engine::GameObject& root);
    /// The mesh of one body part at a detail level (clamped to 0 .. DETAIL_LEVELS - 1), in the
    /// part's own space, as the body is built from.
    static engine::Mesh PartMesh(HumanoidBone bone, const RigPalette& palette, int level = 0);
};
