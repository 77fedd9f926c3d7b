#include "characters/HumanoidRig.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using namespace engine;

namespace {

constexpr std::array<const char*, HumanoidRig::BONE_COUNT> BONE_NAMES = {
    "Pelvis",     "Head",     "MiddleSpine", "LeftArm",   "LeftElbow", "RightArm",
    "RightElbow", "LeftHips", "LeftKnee",    "RightHips", "RightKnee",
};

struct BoneLayout {
    HumanoidBone bone;
    HumanoidBone parent;
    Vector3 offset;
};

// Joint positions relative to the parent joint; the pelvis is relative to the root (the feet).
constexpr std::array<BoneLayout, HumanoidRig::BONE_COUNT> LAYOUT = {{
    {HumanoidBone::Pelvis, HumanoidBone::Pelvis, {0.0f, HumanoidRig::PELVIS_HEIGHT, 0.0f}},
    {HumanoidBone::MiddleSpine, HumanoidBone::Pelvis, {0.0f, 0.08f, 0.0f}},
    {HumanoidBone::Head, HumanoidBone::MiddleSpine, {0.0f, 0.47f, 0.0f}},
    {HumanoidBone::LeftArm, HumanoidBone::MiddleSpine, {-0.25f, 0.37f, 0.0f}},
    {HumanoidBone::LeftElbow, HumanoidBone::LeftArm, {0.0f, -0.28f, 0.0f}},
    {HumanoidBone::RightArm, HumanoidBone::MiddleSpine, {0.25f, 0.37f, 0.0f}},
    {HumanoidBone::RightElbow, HumanoidBone::RightArm, {0.0f, -0.28f, 0.0f}},
    {HumanoidBone::LeftHips, HumanoidBone::Pelvis, {-0.1f, -0.05f, 0.0f}},
    {HumanoidBone::LeftKnee, HumanoidBone::LeftHips, {0.0f, -0.43f, 0.0f}},
    {HumanoidBone::RightHips, HumanoidBone::Pelvis, {0.1f, -0.05f, 0.0f}},
    {HumanoidBone::RightKnee, HumanoidBone::RightHips, {0.0f, -0.43f, 0.0f}},
}};

Matrix4 At(const Vector3& position, const Vector3& scale = Vector3(1.0f)) {
    return glm::scale(glm::translate(Matrix4(1.0f), position), scale);
}

// Segment counts of one detail level. Each level is made for a band of sizes on screen: at the
// largest size it is drawn at, its outline strays less than about half a pixel further from the
// round shapes than the full body's does, so a smaller figure costs fewer triangles with nothing
// lost to the eye. Round shapes keep a multiple of four sides where they can, so a figure seen from
// the front or the side is as wide as the full one; the collar's tube keeps six sides while it is
// more than a pixel thick: with four it turns a corner to the camera and reads as a thin line.
struct Detail {
    int headAround;
    int headUp;
    int featureAround;
    int featureUp;
    int limbAround;
    int limbUp;
    int handAround;
    int handUp;
    int neck;
    int collarAround;
    int collarTube;
    int bodyBevel;
    int shoeBevel;
    // Span of the figure on screen, in pixels, below which this level is drawn (0: the full body).
    float belowPixels;
};

constexpr std::array<Detail, HumanoidRig::DETAIL_LEVELS> DETAILS = {{
    {14, 10, 8, 6, 10, 6, 10, 6, 10, 12, 6, 2, 2, 0.0f},
    {12, 8, 6, 4, 8, 4, 8, 4, 8, 8, 6, 2, 2, 320.0f},
    {8, 6, 4, 4, 8, 4, 8, 4, 8, 8, 6, 2, 1, 150.0f},
    {8, 4, 4, 2, 6, 4, 6, 4, 6, 8, 4, 1, 1, 70.0f},
}};

Mesh BoneMesh(HumanoidBone bone, const RigPalette& c, const Detail& d) {
    Mesh mesh;
    switch (bone) {
    case HumanoidBone::Pelvis:
        mesh.Append(Primitives::RoundedBox({0.36f, 0.22f, 0.24f}, 0.08f, d.bodyBevel, c.shorts),
                    At({0.0f, -0.01f, 0.0f}));
        break;
    case HumanoidBone::MiddleSpine:
        mesh.Append(Primitives::RoundedBox({0.42f, 0.46f, 0.26f}, 0.11f, d.bodyBevel, c.shirt),
                    At({0.0f, 0.2f, 0.0f}));
        mesh.Append(Primitives::Cylinder(0.07f, 0.1f, d.neck, c.skin), At({0.0f, 0.45f, 0.0f}));
        mesh.Append(Primitives::Torus(0.075f, 0.02f, d.collarAround, d.collarTube, c.trim),
                    At({0.0f, 0.425f, 0.0f}));
        break;
    case HumanoidBone::Head: {
        mesh.Append(Primitives::Sphere(0.155f, d.headAround, d.headUp, c.skin), At({0.0f, 0.15f, 0.0f}));
        // The hair cap sits back so the eyes stay clear of it.
        mesh.Append(Primitives::Sphere(0.163f, d.headAround, d.headUp, c.hair),
                    At({0.0f, 0.205f, -0.028f}, {1.0f, 0.74f, 1.0f}));
        for (float side : {-1.0f, 1.0f}) {
            mesh.Append(Primitives::Sphere(0.024f, d.featureAround, d.featureUp, c.eyes),
                        At({side * 0.056f, 0.165f, 0.137f}));
        }
        mesh.Append(Primitives::Sphere(0.03f, d.featureAround, d.featureUp, c.skin),
                    At({0.0f, 0.12f, 0.152f}, {1.0f, 0.8f, 0.8f}));
        break;
    }
    case HumanoidBone::LeftArm:
    case HumanoidBone::RightArm:
        mesh.Append(Primitives::Capsule(0.068f, 0.3f, d.limbAround, d.limbUp, c.skin),
                    At({0.0f, -0.13f, 0.0f}));
        mesh.Append(Primitives::Capsule(0.082f, 0.2f, d.limbAround, d.limbUp, c.trim),
                    At({0.0f, -0.05f, 0.0f}));
        break;
    case HumanoidBone::LeftElbow:
    case HumanoidBone::RightElbow:
        mesh.Append(Primitives::Capsule(0.058f, 0.27f, d.limbAround, d.limbUp, c.skin),
                    At({0.0f, -0.12f, 0.0f}));
        mesh.Append(Primitives::Sphere(0.072f, d.handAround, d.handUp, c.skin), At({0.0f, -0.27f, 0.0f}));
        break;
    case HumanoidBone::LeftHips:
    case HumanoidBone::RightHips:
        mesh.Append(Primitives::Capsule(0.088f, 0.44f, d.limbAround, d.limbUp, c.skin),
                    At({0.0f, -0.2f, 0.0f}));
        mesh.Append(Primitives::Capsule(0.1f, 0.26f, d.limbAround, d.limbUp, c.shorts),
                    At({0.0f, -0.06f, 0.0f}));
        break;
    case HumanoidBone::LeftKnee:
    case HumanoidBone::RightKnee:
        mesh.Append(Primitives::Capsule(0.072f, 0.4f, d.limbAround, d.limbUp, c.socks),
                    At({0.0f, -0.19f, 0.0f}));
        mesh.Append(Primitives::RoundedBox({0.13f, 0.09f, 0.26f}, 0.04f, d.shoeBevel, c.shoes),
                    At({0.0f, -0.425f, 0.045f}));
        break;
    }
    return mesh;
}

// The whole body at one detail level: every part in its own joint's space, on the bone of the part
// (bone index = `HumanoidBone` value).
Mesh FigureMesh(const RigPalette& palette, const Detail& detail) {
    Mesh figure;
    for (int i = 0; i < HumanoidRig::BONE_COUNT; ++i) {
        figure.AppendToBone(BoneMesh(static_cast<HumanoidBone>(i), palette, detail), Matrix4(1.0f),
                            static_cast<std::uint8_t>(i));
    }
    return figure;
}

using PaletteKey = std::array<std::uint32_t, 8>;

std::uint32_t Packed(const Color& c) {
    const auto channel = [](float v) {
        return std::uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return channel(c.x) << 24 | channel(c.y) << 16 | channel(c.z) << 8 | channel(c.w);
}

PaletteKey KeyOf(const RigPalette& p) {
    return {Packed(p.skin),   Packed(p.hair),  Packed(p.shirt), Packed(p.trim),
            Packed(p.shorts), Packed(p.socks), Packed(p.shoes), Packed(p.eyes)};
}

// Bodies in the same colours share their meshes, so a team of defenders is uploaded once; a set of
// meshes lives while some body wears it.
std::array<std::shared_ptr<Mesh>, HumanoidRig::DETAIL_LEVELS> SharedFigure(const RigPalette& palette) {
    static std::map<PaletteKey, std::array<std::weak_ptr<Mesh>, HumanoidRig::DETAIL_LEVELS>> figures;
    const PaletteKey key = KeyOf(palette);
    auto& slot = figures[key];
    std::array<std::shared_ptr<Mesh>, HumanoidRig::DETAIL_LEVELS> out;
    for (std::size_t level = 0; level < out.size(); ++level) {
        out[level] = slot[level].lock();
        if (!out[level]) {
            out[level] = std::make_shared<Mesh>(FigureMesh(palette, DETAILS[level]));
            slot[level] = out[level];
        }
    }
    std::erase_if(figures, [](const auto& entry) { return entry.second[0].expired(); });
    return out;
}

void DressFigure(SkinnedMeshRenderer& renderer, const RigPalette& palette) {
    const auto meshes = SharedFigure(palette);
    renderer.SetSharedMesh(meshes[0]);
    std::vector<SkinnedMeshRenderer::DetailLevel> levels;
    for (std::size_t level = 1; level < meshes.size(); ++level) {
        levels.push_back({meshes[level], DETAILS[level].belowPixels});
    }
    renderer.SetDetailLevels(std::move(levels));
}

}

RigPalette RigPalette::Home() {
    return RigPalette{};
}

RigPalette RigPalette::Away() {
    RigPalette p;
    p.shirt = ColorFromHex(0xE2483D);
    p.trim = ColorFromHex(0xFF9F1C);
    p.shorts = ColorFromHex(0x2B2D42);
    p.socks = ColorFromHex(0xFF9F1C);
    p.hair = ColorFromHex(0x1E1B18);
    return p;
}

RigPalette RigPalette::Variant(int index) {
    static const std::array<std::array<std::uint32_t, 6>, 6> LOOKS = {{
        // skin, hair, shirt, trim, shorts, socks
        {0xF2C29B, 0x4A2E1E, 0x2F7FE0, 0xFFFFFF, 0xFFFFFF, 0x2F7FE0},
        {0x8D5B3E, 0x14110F, 0xE2483D, 0xFF9F1C, 0x2B2D42, 0xFF9F1C},
        {0xE8B58A, 0xE3B23C, 0x2BB673, 0xF4F4F4, 0x1F4E3D, 0xF4F4F4},
        {0xC68A5E, 0x2A1A12, 0xFFD23F, 0x3A3A3A, 0x3A3A3A, 0xFFD23F},
        {0xF7D2B6, 0xB5472B, 0x8E5BD8, 0xFFFFFF, 0x5B3A99, 0xFFFFFF},
        {0x6B4430, 0x0E0C0B, 0xFF7AA2, 0x2E2E48, 0xFFFFFF, 0x2E2E48},
    }};
    const auto& look = LOOKS[static_cast<std::size_t>(((index % 6) + 6) % 6)];
    RigPalette p;
    p.skin = ColorFromHex(look[0]);
    p.hair = ColorFromHex(look[1]);
    p.shirt = ColorFromHex(look[2]);
    p.trim = ColorFromHex(look[3]);
    p.shorts = ColorFromHex(look[4]);
    p.socks = ColorFromHex(look[5]);
    return p;
}

const char* HumanoidRig::BoneName(HumanoidBone bone) {
    const auto i = static_cast<std::size_t>(bone);
    return i < BONE_NAMES.size() ? BONE_NAMES[i] : "";
}

GameObject& HumanoidRig::Build(const RigPalette& palette, const std::string& name, Scene* scene) {
    GameObject& root = GameObject::Create(name, scene);
    auto material = std::make_shared<Material>(Color(1.0f));
    material->SetName("Humanoid");
    material->SetOutlineWidth(0.012f);
    std::array<GameObject*, BONE_COUNT> bones{};
    for (const BoneLayout& layout : LAYOUT) {
        GameObject& part = GameObject::Create(BoneName(layout.bone), scene);
        Transform* parent = layout.bone == HumanoidBone::Pelvis
                                ? &root.GetTransform()
                                : &bones[static_cast<std::size_t>(layout.parent)]->GetTransform();
        part.GetTransform().SetParent(parent, false);
        part.GetTransform().SetLocalPosition(layout.offset);
        bones[static_cast<std::size_t>(layout.bone)] = &part;
    }
    // One renderer for the whole body: a draw (and an outline) per person rather than per part.
    auto& renderer = root.AddComponent<SkinnedMeshRenderer>();
    renderer.SetSharedMaterial(material);
    renderer.SetBones(std::vector<GameObject*>(bones.begin(), bones.end()));
    renderer.SetBlobShadowRadius(0.38f);
    DressFigure(renderer, palette);
    GameObject& hat = GameObject::Create(HAT_POINT, scene);
    hat.GetTransform().SetParent(&bones[static_cast<std::size_t>(HumanoidBone::Head)]->GetTransform(), false);
    hat.GetTransform().SetLocalPosition({0.0f, 0.29f, -0.01f});
    GameObject& ring = GameObject::Create(FLOAT_RING_POINT, scene);
    ring.GetTransform().SetParent(&bones[static_cast<std::size_t>(HumanoidBone::Pelvis)]->GetTransform(),
                                  false);
    ring.GetTransform().SetLocalPosition({0.0f, 0.06f, 0.0f});
    return root;
}

Transform* HumanoidRig::FindBone(GameObject& root, HumanoidBone bone) {
    return FindAttachPoint(root, BoneName(bone));
}

Transform* HumanoidRig::FindAttachPoint(GameObject& root, const std::string& point) {
    std::vector<Transform*> stack(root.GetTransform().Children().begin(),
                                  root.GetTransform().Children().end());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->Owner().Name() == point) {
            return t;
        }
        stack.insert(stack.end(), t->Children().begin(), t->Children().end());
    }
    return nullptr;
}

void HumanoidRig::ApplyPalette(GameObject& root, const RigPalette& palette) {
    if (auto* renderer = root.GetComponent<SkinnedMeshRenderer>()) {
        DressFigure(*renderer, palette);
    }
}

Mesh HumanoidRig::PartMesh(HumanoidBone bone, const RigPalette& palette, int level) {
    return BoneMesh(bone, palette,
                    DETAILS[static_cast<std::size_t>(std::clamp(level, 0, DETAIL_LEVELS - 1))]);
}

SkinnedMeshRenderer* HumanoidRig::BodyRenderer(GameObject& root) {
    return root.GetComponent<SkinnedMeshRenderer>();
}
