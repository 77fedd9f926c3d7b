#include "levels/Tribune.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::Color;
using engine::ColorFromHex;
using engine::Matrix4;
using engine::Mesh;
using engine::Vector3;

constexpr float ROW_DEPTH = 1.0f;
constexpr float FIRST_ROW_HEIGHT = 0.5f;
constexpr float ROW_RISE = 0.55f;
constexpr float SEAT_SPACING = 0.62f;
constexpr float SEAT_JITTER = 0.08f;
const Vector3 BODY_SIZE(0.42f, 0.6f, 0.36f);
const Vector3 HEAD_SIZE(0.26f, 0.26f, 0.26f);

// The stands of one tribune: the two beside the pitch and the one behind the goal.
constexpr std::array<const char*, 3> STANDS{"Left", "Right", "Back"};

// One stand's steps and crowd, each its own mesh with bounds of its own: a portrait view looking down
// the pitch has the near stands beside it out of sight, and only a stand's own bounds let it be
// culled there (one box round both sides would hold the pitch between them).
struct StandMeshes {
    std::shared_ptr<Mesh> steps;
    std::shared_ptr<Mesh> crowd;
};

struct Look {
    std::array<StandMeshes, STANDS.size()> stands;
    int crowdCount = 0;
};

using LookKey = std::tuple<long, long, int, long, int, bool, long>;

// Made once per set of values: stands of equal values share their meshes, so their crowds batch.
std::map<LookKey, Look>& Looks() {
    static std::map<LookKey, Look> looks;
    return looks;
}

long Centimetres(float metres) {
    return std::lround(metres * 100.0f);
}

Matrix4 Place(const Vector3& centre, const Vector3& size) {
    return glm::scale(glm::translate(Matrix4(1.0f), centre), size);
}

class StandBuilder {
public:
    explicit StandBuilder(int seed, float seatsTaken)
        : rng(static_cast<std::uint32_t>(seed)), fill(seatsTaken) {}

    // One stand of `rows` rows: `start` is the front corner, `along` the way the rows run for
    // `length` metres, `outward` the horizontal way up the rows.
    void Stand(const Vector3& start, const Vector3& along, const Vector3& outward, float length, int rows) {
        static const std::array<Color, 8> shirts{
            ColorFromHex(0xe53935), ColorFromHex(0x1e88e5), ColorFromHex(0xfdd835), ColorFromHex(0xffffff),
            ColorFromHex(0xff7043), ColorFromHex(0x43a047), ColorFromHex(0x8e24aa), ColorFromHex(0x26c6da)};
        static const std::array<Color, 3> skins{ColorFromHex(0xf1c27d), ColorFromHex(0xc68642),
                                                ColorFromHex(0x8d5524)};
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int row = 0; row < rows; ++row) {
            const Vector3 base = start + outward * (ROW_DEPTH * float(row));
            const float top = FIRST_ROW_HEIGHT + ROW_RISE * float(row);
            const Vector3 centre = base + along * (length * 0.5f) + outward * (ROW_DEPTH * 0.5f) +
                                   Vector3(0.0f, top * 0.5f, 0.0f);
            const Color concrete = ColorFromHex(row % 2 == 0 ? 0x9aa3b5 : 0x7d869a);
            Add(steps,
                Place(centre,
                      glm::abs(along) * length + glm::abs(outward) * ROW_DEPTH + Vector3(0.0f, top, 0.0f)),
                concrete, outward);
            for (float d = 0.4f; d < length - 0.3f; d += SEAT_SPACING) {
                if (unit(rng) >= fill) {
                    continue;
                }
                const Color shirt = shirts[rng() % shirts.size()];
                const Color skin = skins[rng() % skins.size()];
                const float jitter = (unit(rng) * 2.0f - 1.0f) * SEAT_JITTER;
                const Vector3 seat = base + along * (d + jitter) + outward * (ROW_DEPTH * 0.5f);
                Add(crowd, Place(seat + Vector3(0.0f, top + BODY_SIZE.y * 0.5f, 0.0f), BODY_SIZE), shirt,
                    outward);
                Add(crowd,
                    Place(seat + Vector3(0.0f, top + BODY_SIZE.y + HEAD_SIZE.y * 0.5f + 0.02f, 0.0f),
                          HEAD_SIZE),
                    skin, outward);
                ++count;
            }
        }
    }

    // The stand built since the last call, as its own meshes; the next stand starts empty.
    StandMeshes FinishStand() {
        // The lists grew by doubling; the meshes keep them for as long as the looks are kept.
        for (Geometry* g : {&steps, &crowd}) {
            g->vertices.shrink_to_fit();
            g->indices.shrink_to_fit();
        }
        StandMeshes stand{std::make_shared<Mesh>(std::move(steps.vertices), std::move(steps.indices)),
                          std::make_shared<Mesh>(std::move(crowd.vertices), std::move(crowd.indices))};
        steps = Geometry{};
        crowd = Geometry{};
        return stand;
    }

    int Count() const { return count; }

private:
    struct Geometry {
        std::vector<engine::Vertex> vertices;
        std::vector<std::uint32_t> indices;
    };

    // Blocks are gathered as plain lists and made a mesh once: a mesh refreshes its bounds on every edit.
    // A block's bottom rests on the step or the ground below it and its back faces away from the
    // pitch, where no camera goes: those two faces are left out, a third of a stand's triangles.
    static void Add(Geometry& into, const Matrix4& place, const Color& color, const Vector3& outward) {
        static const Mesh unit = engine::Primitives::Box(Vector3(1.0f));
        const std::vector<engine::Vertex>& corners = unit.Vertices();
        const std::vector<std::uint32_t>& indices = unit.Indices();
        // Corners are taken as the kept faces first use them, so the left-out faces cost nothing.
        std::vector<std::uint32_t> taken(corners.size(), UINT32_MAX);
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            const Vector3& normal = corners[indices[t]].normal;
            if (normal.y < -0.9f || glm::dot(normal, outward) > 0.9f) {
                continue;
            }
            for (std::size_t k = 0; k < 3; ++k) {
                const std::uint32_t i = indices[t + k];
                if (taken[i] == UINT32_MAX) {
                    taken[i] = static_cast<std::uint32_t>(into.vertices.size());
                    const engine::Vertex& v = corners[i];
                    // A block is only scaled and moved, so its face normals keep their direction.
                    into.vertices.push_back(
                        {Vector3(place * engine::Vector4(v.position, 1.0f)), v.normal, color});
                }
                into.indices.push_back(taken[i]);
            }
        }
    }

    std::mt19937 rng;
    float fill;
    Geometry steps;
    Geometry crowd;
    int count = 0;
};

engine::MeshRenderer& Part(engine::GameObject& owner, const char* name) {
    engine::Transform& parent = owner.GetTransform();
    for (engine::Transform* child : parent.Children()) {
        if (child->Owner().Name() == name) {
            if (auto* renderer = child->Owner().GetComponent<engine::MeshRenderer>()) {
                return *renderer;
            }
        }
    }
    engine::GameObject& part = engine::GameObject::Create(name, &owner.GetScene());
    part.GetTransform().SetParent(&parent, false);
    return part.AddComponent<engine::MeshRenderer>();
}

}

void Tribune::Awake() {
    Build();
}

void Tribune::SetLength(float value) {
    const float clamped = std::max(value, 1.0f);
    if (built && Centimetres(clamped) == Centimetres(length)) {
        return;
    }
    length = clamped;
    if (built) {
        Build();
    }
}

void Tribune::Build() {
    const LookKey key{Centimetres(length), Centimetres(innerHalfWidth), rows, Centimetres(fill), seed,
                      backStand,           Centimetres(backOffset)};
    auto found = Looks().find(key);
    if (found == Looks().end()) {
        StandBuilder builder(seed, fill);
        Look look;
        builder.Stand(Vector3(-innerHalfWidth, 0.0f, 0.0f), Vector3(0, 0, 1), Vector3(-1, 0, 0), length,
                      rows);
        look.stands[0] = builder.FinishStand();
        builder.Stand(Vector3(innerHalfWidth, 0.0f, 0.0f), Vector3(0, 0, 1), Vector3(1, 0, 0), length, rows);
        look.stands[1] = builder.FinishStand();
        if (backStand) {
            // Behind the goal, so the crowd shows above it in the portrait view.
            builder.Stand(Vector3(-innerHalfWidth, 0.0f, length + backOffset), Vector3(1, 0, 0),
                          Vector3(0, 0, 1), 2.0f * innerHalfWidth, rows);
            look.stands[2] = builder.FinishStand();
        }
        look.crowdCount = builder.Count();
        found = Looks().emplace(key, std::move(look)).first;
    }
    engine::GameObject& owner = GetGameObject();
    for (std::size_t i = 0; i < STANDS.size(); ++i) {
        const StandMeshes& stand = found->second.stands[i];
        const std::string name = STANDS[i];
        // A stand left out keeps no parts: its renderers, if it had some, draw nothing.
        if (stand.crowd || owner.GetTransform().Find(name + "Crowd")) {
            Part(owner, (name + "Steps").c_str()).SetSharedMesh(stand.steps);
            Part(owner, (name + "Crowd").c_str()).SetSharedMesh(stand.crowd);
        }
    }
    crowdCount = found->second.crowdCount;
    built = true;
}

void Tribune::ReadFields(Tribune& tribune, engine::FieldReader& reader) {
    if (reader.Read("length", tribune.length) && !(tribune.length >= 1.0f)) {
        reader.Reject("length", "must be at least 1 metre");
    }
    if (reader.Read("innerHalfWidth", tribune.innerHalfWidth) && !(tribune.innerHalfWidth >= 0.0f)) {
        reader.Reject("innerHalfWidth", "must not be negative");
    }
    if (reader.Read("rows", tribune.rows) && (tribune.rows < 1 || tribune.rows > 12)) {
        reader.Reject("rows", "must be 1 to 12");
    }
    if (reader.Read("fill", tribune.fill) && !(tribune.fill >= 0.0f && tribune.fill <= 1.0f)) {
        reader.Reject("fill", "must be 0 to 1");
    }
    reader.Read("seed", tribune.seed);
    reader.Read("backStand", tribune.backStand);
    if (reader.Read("backOffset", tribune.backOffset) && !(tribune.backOffset >= 0.0f)) {
        reader.Reject("backOffset", "must not be negative");
    }
}
