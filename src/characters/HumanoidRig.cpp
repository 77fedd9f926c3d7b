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

Matrix4 At(const Vector3& position, const Vector3& scale = Vector3(1.0f), float turnDegrees = 0.0f) {
    const Matrix4 moved = glm::translate(Matrix4(1.0f), position);
    return glm::scale(glm::rotate(moved, glm::radians(turnDegrees), Vector3(0.0f, 1.0f, 0.0f)), scale);
}

// Segment counts of one detail level. Each level is made for a band of sizes on screen: at the
// largest size it is drawn at, its outline strays about half a pixel (a pixel at most) further from
// the round shapes than the full body's does, so a smaller figure costs fewer triangles with nothing
// lost to the eye (a drawn test compares every level with the full body). Round shapes of the coarser
// levels are turned so a corner points sideways, so a figure seen from the front is as wide as the
// full one; the collar's tube keeps six sides while it is more than a pixel thick: with four it turns
// a corner to the camera and reads as a thin line.
// The first stand-in is the kicker's, some 650 pixels tall in front of the camera for most of a
// level: it keeps the sides round the limbs, hands, head, neck and collar, not turned, so those
// outlines are the full body's own, and drops only what moves an edge by half a pixel or so there:
// two of the head's rings, rings of the round ends of the bare limbs (which sink into the joints),
// sides of the eyes and nose, and one step of the shoes' rounding (a pixel at most).
struct Detail {
    int headAround;
    int headUp;
    int featureAround;
    int featureUp;
    int limbAround;
    // Sleeves and shorts; the bare limbs under them, whose rounded ends hide in the joints, take
    // `skinUp`.
    int limbUp;
    int skinUp;
    int handAround;
    int handUp;
    int neck;
    int collarAround;
    int collarTube;
    // Rounding of the shirt and shorts boxes and of the shoes, as `PartBuilder::Box` takes it.
    int bodyBevel;
    int shoeBevel;
    // Round shapes turned so a corner of their outline points sideways.
    bool turned;
    // Span of the figure on screen, in pixels, below which this level is drawn (0: the full body).
    float belowPixels;
};

constexpr std::array<Detail, HumanoidRig::DETAIL_LEVELS> DETAILS = {{
    {14, 10, 8, 6, 10, 6, 6, 10, 6, 10, 12, 6, 3, 3, false, 0.0f},
    {14, 8, 6, 4, 10, 6, 4, 10, 6, 10, 12, 6, 3, 2, false, 900.0f},
    {12, 8, 6, 4, 8, 4, 4, 8, 4, 8, 8, 6, 3, 2, true, 320.0f},
    {12, 6, 4, 4, 8, 4, 4, 8, 4, 8, 8, 6, 2, 2, true, 220.0f},
    {8, 6, 4, 3, 6, 4, 4, 6, 4, 6, 6, 4, 2, 0, true, 150.0f},
    {6, 4, 4, 3, 4, 2, 2, 4, 2, 4, 6, 3, 1, 0, true, 70.0f},
}};

// A convex solid one shape of a part fills, inside which the part's other shapes are hidden. Its
// size is the largest the shape's triangles are sure to enclose (their flat facets cut inside the
// round surface they approximate), a little less for safety.
struct Solid {
    enum class Kind { None, Ellipsoid, Capsule, Box, Cylinder };
    Kind kind = Kind::None;
    Vector3 centre{0.0f};
    // Ellipsoid: the radii scale; box: the half size of the box the rounding is wrapped round.
    Vector3 size{1.0f};
    float radius = 0.0f;
    // Capsule and cylinder: half the length of the straight part along y.
    float halfLength = 0.0f;

    bool Contains(const Vector3& p) const {
        const Vector3 d = p - centre;
        switch (kind) {
        case Kind::Ellipsoid:
            return glm::length(d / size) <= radius;
        case Kind::Capsule:
            return glm::length(Vector3(d.x, d.y - std::clamp(d.y, -halfLength, halfLength), d.z)) <= radius;
        case Kind::Box:
            return glm::length(d - glm::clamp(d, -size, size)) <= radius;
        case Kind::Cylinder:
            return std::abs(d.y) <= halfLength && glm::length(Vector2(d.x, d.z)) <= radius;
        case Kind::None:
            break;
        }
        return false;
    }
};

constexpr float PI = 3.14159265f;
constexpr float SAFE = 0.995f;

// The shapes of one body part, in the part's space. The triangles one shape hides inside another
// (the lower half of the hair inside the head, the top of an arm inside its sleeve, the backs of the
// eyes) are left out: nothing on screen changes, and the figure costs less at every size.
class PartBuilder {
public:
    // With `squared`, round shapes are turned about their axis so a corner of their outline points
    // sideways: seen from the front they are then as wide as a true circle, however few their sides.
    explicit PartBuilder(bool squared) : square(squared) {}

    void Sphere(float radius, int around, int up, const Color& colour, const Vector3& centre,
                const Vector3& scale = Vector3(1.0f)) {
        const float inside = radius * std::cos(PI / float(around)) * std::cos(PI * 0.5f / float(up));
        Add(Primitives::Sphere(radius, around, up, colour), At(centre, scale, Turn(around)),
            {Solid::Kind::Ellipsoid, centre, scale, inside * SAFE, 0.0f});
    }
    void Capsule(float radius, float height, int around, int up, const Color& colour, const Vector3& centre) {
        const int half = std::max(1, up / 2);
        const float inside = radius * std::cos(PI / float(around)) * std::cos(PI * 0.25f / float(half));
        Add(Primitives::Capsule(radius, height, around, up, colour), At(centre, Vector3(1.0f), Turn(around)),
            {Solid::Kind::Capsule, centre, Vector3(1.0f), inside * SAFE,
             std::max(0.0f, height * 0.5f - radius)});
    }
    // `bevel` 0: a plain box; 1: one flat bevel along each edge; 2 and up: rounded in bevel - 1 steps
    // from each face.
    void Box(const Vector3& size, float radius, int bevel, const Color& colour, const Vector3& centre) {
        if (bevel < 1) {
            Add(Primitives::Box(size, colour), At(centre),
                {Solid::Kind::Box, centre, size * 0.5f * SAFE, 0.0f, 0.0f});
            return;
        }
        const Vector3 inner = size * 0.5f - Vector3(radius);
        if (bevel == 1) {
            // The corner triangles cut closest in: a third of the way along the diagonal.
            Add(Primitives::ChamferBox(size, radius, colour), At(centre),
                {Solid::Kind::Box, centre, inner, radius * 0.577f * SAFE, 0.0f});
            return;
        }
        const float step = std::cos(PI * 0.125f / float(bevel - 1));
        Add(Primitives::RoundedBox(size, radius, bevel - 1, colour), At(centre),
            {Solid::Kind::Box, centre, inner, radius * step * step * SAFE, 0.0f});
    }
    void Cylinder(float radius, float height, int segments, const Color& colour, const Vector3& centre) {
        Add(Primitives::Cylinder(radius, height, segments, colour), At(centre, Vector3(1.0f), Turn(segments)),
            {Solid::Kind::Cylinder, centre, Vector3(1.0f), radius * std::cos(PI / float(segments)) * SAFE,
             height * 0.5f * SAFE});
    }
    void Torus(float ring, float tube, int around, int tubeSides, const Color& colour,
               const Vector3& centre) {
        // Not convex: it hides nothing.
        Add(Primitives::Torus(ring, tube, around, tubeSides, colour), At(centre), Solid{});
    }

    Mesh Build() const {
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Mesh& mesh = pieces[i].mesh;
            std::vector<std::uint32_t> remap(mesh.VertexCount(), UINT32_MAX);
            for (std::size_t t = 0; t + 2 < mesh.Indices().size(); t += 3) {
                const std::uint32_t* corner = &mesh.Indices()[t];
                if (Hidden(i, mesh, corner)) {
                    continue;
                }
                for (int k = 0; k < 3; ++k) {
                    if (remap[corner[k]] == UINT32_MAX) {
                        remap[corner[k]] = std::uint32_t(vertices.size());
                        vertices.push_back(mesh.Vertices()[corner[k]]);
                    }
                    indices.push_back(remap[corner[k]]);
                }
            }
        }
        return Mesh(std::move(vertices), std::move(indices));
    }

private:
    struct Piece {
        Mesh mesh;
        Solid solid;
    };

    // Degrees that bring a corner of an outline of `sides` sides onto the x axis.
    float Turn(int sides) const {
        return square ? std::fmod(90.0f, 360.0f / float(std::max(3, sides))) : 0.0f;
    }

    void Add(const Mesh& shape, const Matrix4& place, const Solid& solid) {
        Piece piece{Mesh(), solid};
        piece.mesh.Append(shape, place);
        pieces.push_back(std::move(piece));
    }

    // True when another shape's solid holds all three corners of the triangle (so all of it).
    bool Hidden(std::size_t piece, const Mesh& mesh, const std::uint32_t* corner) const {
        for (std::size_t j = 0; j < pieces.size(); ++j) {
            const Solid& solid = pieces[j].solid;
            if (j == piece || solid.kind == Solid::Kind::None) {
                continue;
            }
            if (solid.Contains(mesh.Vertices()[corner[0]].position) &&
                solid.Contains(mesh.Vertices()[corner[1]].position) &&
                solid.Contains(mesh.Vertices()[corner[2]].position)) {
                return true;
            }
        }
        return false;
    }

    std::vector<Piece> pieces;
    bool square;
};

Mesh BoneMesh(HumanoidBone bone, const RigPalette& c, const Detail& d) {
    PartBuilder part(d.turned);
    switch (bone) {
    case HumanoidBone::Pelvis:
        part.Box({0.36f, 0.22f, 0.24f}, 0.08f, d.bodyBevel, c.shorts, {0.0f, -0.01f, 0.0f});
        break;
    case HumanoidBone::MiddleSpine:
        part.Box({0.42f, 0.46f, 0.26f}, 0.11f, d.bodyBevel, c.shirt, {0.0f, 0.2f, 0.0f});
        part.Cylinder(0.07f, 0.1f, d.neck, c.skin, {0.0f, 0.45f, 0.0f});
        part.Torus(0.075f, 0.02f, d.collarAround, d.collarTube, c.trim, {0.0f, 0.425f, 0.0f});
        break;
    case HumanoidBone::Head:
        part.Sphere(0.155f, d.headAround, d.headUp, c.skin, {0.0f, 0.15f, 0.0f});
        // The hair cap sits back so the eyes stay clear of it.
        part.Sphere(0.163f, d.headAround, d.headUp, c.hair, {0.0f, 0.205f, -0.028f}, {1.0f, 0.74f, 1.0f});
        for (float side : {-1.0f, 1.0f}) {
            part.Sphere(0.024f, d.featureAround, d.featureUp, c.eyes, {side * 0.056f, 0.165f, 0.137f});
        }
        part.Sphere(0.03f, d.featureAround, d.featureUp, c.skin, {0.0f, 0.12f, 0.152f}, {1.0f, 0.8f, 0.8f});
        break;
    case HumanoidBone::LeftArm:
    case HumanoidBone::RightArm:
        part.Capsule(0.068f, 0.3f, d.limbAround, d.skinUp, c.skin, {0.0f, -0.13f, 0.0f});
        part.Capsule(0.082f, 0.2f, d.limbAround, d.limbUp, c.trim, {0.0f, -0.05f, 0.0f});
        break;
    case HumanoidBone::LeftElbow:
    case HumanoidBone::RightElbow:
        part.Capsule(0.058f, 0.27f, d.limbAround, d.skinUp, c.skin, {0.0f, -0.12f, 0.0f});
        part.Sphere(0.072f, d.handAround, d.handUp, c.skin, {0.0f, -0.27f, 0.0f});
        break;
    case HumanoidBone::LeftHips:
    case HumanoidBone::RightHips:
        part.Capsule(0.088f, 0.44f, d.limbAround, d.skinUp, c.skin, {0.0f, -0.2f, 0.0f});
        part.Capsule(0.1f, 0.26f, d.limbAround, d.limbUp, c.shorts, {0.0f, -0.06f, 0.0f});
        break;
    case HumanoidBone::LeftKnee:
    case HumanoidBone::RightKnee:
        part.Capsule(0.072f, 0.4f, d.limbAround, d.skinUp, c.socks, {0.0f, -0.19f, 0.0f});
        part.Box({0.13f, 0.09f, 0.26f}, 0.04f, d.shoeBevel, c.shoes, {0.0f, -0.425f, 0.045f});
        break;
    }
    return part.Build();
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

// `withLevels` false: the full body alone, at every size.
void DressFigure(SkinnedMeshRenderer& renderer, const RigPalette& palette, bool withLevels) {
    const auto meshes = SharedFigure(palette);
    renderer.SetSharedMesh(meshes[0]);
    std::vector<SkinnedMeshRenderer::DetailLevel> levels;
    for (std::size_t level = 1; withLevels && level < meshes.size(); ++level) {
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
    DressFigure(renderer, palette, true);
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
        // A body kept at full detail stays so in its new colours.
        DressFigure(*renderer, palette, !renderer->DetailLevels().empty());
    }
}

void HumanoidRig::KeepFullDetail(GameObject& root) {
    if (auto* renderer = root.GetComponent<SkinnedMeshRenderer>()) {
        renderer->SetDetailLevels({});
    }
}

Mesh HumanoidRig::PartMesh(HumanoidBone bone, const RigPalette& palette, int level) {
    return BoneMesh(bone, palette,
                    DETAILS[static_cast<std::size_t>(std::clamp(level, 0, DETAIL_LEVELS - 1))]);
}

SkinnedMeshRenderer* HumanoidRig::BodyRenderer(GameObject& root) {
    return root.GetComponent<SkinnedMeshRenderer>();
}
