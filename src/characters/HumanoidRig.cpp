#include "characters/HumanoidRig.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

#include <glm/gtc/matrix_transform.hpp>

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

Mesh BoneMesh(HumanoidBone bone, const RigPalette& c) {
    Mesh mesh;
    switch (bone) {
    case HumanoidBone::Pelvis:
        mesh.Append(Primitives::RoundedBox({0.36f, 0.22f, 0.24f}, 0.08f, 2, c.shorts),
                    At({0.0f, -0.01f, 0.0f}));
        break;
    case HumanoidBone::MiddleSpine:
        mesh.Append(Primitives::RoundedBox({0.42f, 0.46f, 0.26f}, 0.11f, 2, c.shirt), At({0.0f, 0.2f, 0.0f}));
        mesh.Append(Primitives::Cylinder(0.07f, 0.1f, 10, c.skin), At({0.0f, 0.45f, 0.0f}));
        mesh.Append(Primitives::Torus(0.075f, 0.02f, 12, 6, c.trim), At({0.0f, 0.425f, 0.0f}));
        break;
    case HumanoidBone::Head: {
        mesh.Append(Primitives::Sphere(0.155f, 14, 10, c.skin), At({0.0f, 0.15f, 0.0f}));
        // The hair cap sits back so the eyes stay clear of it.
        mesh.Append(Primitives::Sphere(0.163f, 14, 10, c.hair),
                    At({0.0f, 0.205f, -0.028f}, {1.0f, 0.74f, 1.0f}));
        for (float side : {-1.0f, 1.0f}) {
            mesh.Append(Primitives::Sphere(0.024f, 8, 6, c.eyes), At({side * 0.056f, 0.165f, 0.137f}));
        }
        mesh.Append(Primitives::Sphere(0.03f, 8, 6, c.skin), At({0.0f, 0.12f, 0.152f}, {1.0f, 0.8f, 0.8f}));
        break;
    }
    case HumanoidBone::LeftArm:
    case HumanoidBone::RightArm:
        mesh.Append(Primitives::Capsule(0.068f, 0.3f, 10, 6, c.skin), At({0.0f, -0.13f, 0.0f}));
        mesh.Append(Primitives::Capsule(0.082f, 0.2f, 10, 6, c.trim), At({0.0f, -0.05f, 0.0f}));
        break;
    case HumanoidBone::LeftElbow:
    case HumanoidBone::RightElbow:
        mesh.Append(Primitives::Capsule(0.058f, 0.27f, 10, 6, c.skin), At({0.0f, -0.12f, 0.0f}));
        mesh.Append(Primitives::Sphere(0.072f, 10, 6, c.skin), At({0.0f, -0.27f, 0.0f}));
        break;
    case HumanoidBone::LeftHips:
    case HumanoidBone::RightHips:
        mesh.Append(Primitives::Capsule(0.088f, 0.44f, 10, 6, c.skin), At({0.0f, -0.2f, 0.0f}));
        mesh.Append(Primitives::Capsule(0.1f, 0.26f, 10, 6, c.shorts), At({0.0f, -0.06f, 0.0f}));
        break;
    case HumanoidBone::LeftKnee:
    case HumanoidBone::RightKnee:
        mesh.Append(Primitives::Capsule(0.072f, 0.4f, 10, 6, c.socks), At({0.0f, -0.19f, 0.0f}));
        mesh.Append(Primitives::RoundedBox({0.13f, 0.09f, 0.26f}, 0.04f, 2, c.shoes),
                    At({0.0f, -0.425f, 0.045f}));
        break;
    }
    return mesh;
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
        auto& renderer =
            part.AddComponent<MeshRenderer>(std::make_shared<Mesh>(BoneMesh(layout.bone, palette)), material);
        if (layout.bone == HumanoidBone::Pelvis) {
            renderer.SetBlobShadowRadius(0.38f);
        }
        bones[static_cast<std::size_t>(layout.bone)] = &part;
    }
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
    for (int i = 0; i < BONE_COUNT; ++i) {
        const auto bone = static_cast<HumanoidBone>(i);
        Transform* t = FindBone(root, bone);
        MeshRenderer* renderer = t ? t->Owner().GetComponent<MeshRenderer>() : nullptr;
        if (!renderer || !renderer->SharedMesh()) {
            continue;
        }
        Mesh fresh = BoneMesh(bone, palette);
        renderer->SharedMesh()->SetGeometry(fresh.Vertices(), fresh.Indices());
    }
}
