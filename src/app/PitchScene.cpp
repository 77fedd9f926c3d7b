/*
 * Builds a complete football pitch from code-made meshes: striped ground, markings, goal with net,
 * stands, ball and camera. The constructor sets the look first, then hangs each part under one
 * root object, and the destructor removes that root. Static pieces are merged into few meshes by
 * listing a shared shape with a matrix per copy and calling `Combine`. The z axis runs from the
 * ball towards the goal, and y = 0 is the grass. `ApplyFieldLook` needs no pitch object and
 * changes settings shared by the whole renderer, so other scenes can use it alone.
 */
#include "app/PitchScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "levels/Tribune.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <memory>

namespace app {
namespace {

using engine::Color;
using engine::ColorFromHex;
using engine::GameObject;
using engine::Material;
using engine::Matrix4;
using engine::Mesh;
using engine::MeshRenderer;
using engine::Primitives;
using engine::Vector3;

constexpr float STRIPE_LENGTH = 4.0f;
constexpr float LINE_WIDTH = 0.12f;
constexpr float LINE_HEIGHT = 0.02f;
constexpr float POST_RADIUS = 0.07f;
constexpr float NET_DEPTH = 1.4f;
// The same -4 is written out as the near edge in `GroundMesh` and `LinesMesh`, so moving the near
// end of the pitch means changing all three.
constexpr float STANDS_START_Z = -4.0f;
constexpr float STANDS_INNER_X = 11.0f;

const Color GRASS_LIGHT = ColorFromHex(0x6cc24a);
const Color GRASS_DARK = ColorFromHex(0x58ad3c);
const Color APRON = ColorFromHex(0x4a9434);
const Color LINE_WHITE = ColorFromHex(0xf7f7f2);

Matrix4 At(const Vector3& p, const Vector3& scale = Vector3(1.0f)) {
    // The scale is applied first and the move second, so `p` is in unscaled units whatever size
    // the piece gets.
    return glm::scale(glm::translate(Matrix4(1.0f), p), scale);
}

// Mesh and material are shared pointers taken by value, so a caller can pass the same ones for
// several parts, as the two posts do. `position` is relative to `parent`, because the parent is
// set first and without keeping the world placement.
GameObject& Part(GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> material, const Vector3& position) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetParent(&parent.GetTransform(), false);
    go.GetTransform().SetLocalPosition(position);
    go.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return go;
}

// The ground of the stage: wide stripes across the pitch and a darker apron around it, merged
// into one mesh the way stages are merged into one ground.
std::shared_ptr<Mesh> GroundMesh() {
    std::vector<engine::CombineInstance> pieces;
    // Rounds up to whole stripes, so the grass covers at least from z = -4 to STAGE_LENGTH + 4 and
    // may run up to one stripe further.
    const int stripes = static_cast<int>(std::ceil((PitchScene::STAGE_LENGTH + 8.0f) / STRIPE_LENGTH));
    auto light = std::make_shared<Mesh>(
        Primitives::Plane(2.0f * PitchScene::HALF_WIDTH + 2.0f, STRIPE_LENGTH, 1, 1, GRASS_LIGHT));
    auto dark = std::make_shared<Mesh>(
        Primitives::Plane(2.0f * PitchScene::HALF_WIDTH + 2.0f, STRIPE_LENGTH, 1, 1, GRASS_DARK));
    for (int i = 0; i < stripes; ++i) {
        // The half step gives the stripe's centre: stripe 0 sits at z = -2 and covers -4 to 0,
        // stripe 1 sits at z = 2 and covers 0 to 4.
        const float z = -4.0f + STRIPE_LENGTH * (float(i) + 0.5f);
        pieces.push_back({i % 2 == 0 ? light : dark, At({0, 0, z})});
    }
    // One wide apron under everything reaches past the fog, so the ground meets the sky cleanly.
    auto apron = std::make_shared<Mesh>(Primitives::Plane(400.0f, 400.0f, 1, 1, APRON));
    // Lowered by 0.01 so that it does not share a plane with the stripes, which would flicker. Its
    // edges lie 200 from its centre, while the fog is full at 120.
    pieces.push_back({apron, At({0, -0.01f, PitchScene::STAGE_LENGTH * 0.5f})});
    auto ground = std::make_shared<Mesh>();
    ground->Combine(pieces);
    return ground;
}

// White markings: side lines, the goal line, the penalty and goal areas, the spot and an arc.
std::shared_ptr<Mesh> LinesMesh() {
    // Half the thickness lifts a strip so that its underside rests on the grass at y = 0 and its
    // top is at 0.02.
    const float y = LINE_HEIGHT * 0.5f;
    const float goal = PitchScene::GOAL_LINE_Z;
    // The box is 1 long and 1 wide, so the x and z scales below are directly the strip's size. Its
    // y scale stays 1 to keep the thickness.
    auto strip = std::make_shared<Mesh>(Primitives::Box({1, LINE_HEIGHT, 1}, LINE_WHITE));
    std::vector<engine::CombineInstance> lines;
    auto alongZ = [&](float x, float z0, float z1) {
        lines.push_back({strip, At({x, y, (z0 + z1) * 0.5f}, {LINE_WIDTH, 1, z1 - z0})});
    };
    auto alongX = [&](float z, float x0, float x1) {
        // The extra LINE_WIDTH carries the strip half a width past both ends, which fills the
        // square corners where it meets lines made by `alongZ`.
        lines.push_back({strip, At({(x0 + x1) * 0.5f, y, z}, {x1 - x0 + LINE_WIDTH, 1, LINE_WIDTH})});
    };
    const float hw = PitchScene::HALF_WIDTH;
    alongZ(-hw, -4.0f, goal);
    alongZ(hw, -4.0f, goal);
    alongX(goal, -hw, hw);
    const float boxHalf = 7.0f;
    const float boxDepth = 6.5f;
    alongZ(-boxHalf, goal - boxDepth, goal);
    alongZ(boxHalf, goal - boxDepth, goal);
    alongX(goal - boxDepth, -boxHalf, boxHalf);
    const float areaHalf = 3.8f;
    const float areaDepth = 2.2f;
    alongZ(-areaHalf, goal - areaDepth, goal);
    alongZ(areaHalf, goal - areaDepth, goal);
    alongX(goal - areaDepth, -areaHalf, areaHalf);
    auto spot = std::make_shared<Mesh>(Primitives::Cylinder(0.16f, LINE_HEIGHT, 12, LINE_WHITE));
    lines.push_back({spot, At({0, y, goal - 4.6f})});
    // The arc outside the penalty box, as short straight pieces.
    const float arcRadius = 3.2f;
    const int pieces = 14;
    for (int i = 0; i < pieces; ++i) {
        // Angles are measured at the spot from the direction away from the goal. The arc's ends at
        // 52 degrees lie 3.2 * cos(52) = 1.97 in front of the spot, just beyond the box line at
        // 6.5 - 4.6 = 1.9.
        const float a0 = glm::radians(-52.0f + 104.0f * float(i) / float(pieces));
        const float a1 = glm::radians(-52.0f + 104.0f * float(i + 1) / float(pieces));
        const Vector3 p0(std::sin(a0) * arcRadius, y, goal - 4.6f - std::cos(a0) * arcRadius);
        const Vector3 p1(std::sin(a1) * arcRadius, y, goal - 4.6f - std::cos(a1) * arcRadius);
        // A piece with either end inside the box is dropped whole, not cut at the line, so changes
        // to radius or box depth shorten the arc in steps of one piece.
        if (p0.z > goal - boxDepth || p1.z > goal - boxDepth) {
            continue;
        }
        const Vector3 mid = (p0 + p1) * 0.5f;
        // The added half line width makes neighbouring pieces overlap, closing the gaps that would
        // open on the outside of each bend.
        const float len = glm::distance(p0, p1) + LINE_WIDTH * 0.5f;
        // The x difference comes first because the strip's long side is z: a piece running
        // straight along +x gets a yaw of 90 degrees.
        const float yaw = std::atan2(p1.x - p0.x, p1.z - p0.z);
        lines.push_back(
            {strip, glm::scale(glm::rotate(glm::translate(Matrix4(1.0f), mid), yaw, Vector3(0, 1, 0)),
                               {LINE_WIDTH, 1, len})});
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->Combine(lines);
    return mesh;
}

// Posts and crossbar at the goal line, the back frame behind, and a net of thin strands over
// see-through panels.
void BuildGoal(GameObject& root) {
    GameObject& goal = GameObject::Create("Goal");
    goal.GetTransform().SetParent(&root.GetTransform(), false);
    goal.GetTransform().SetLocalPosition({0, 0, PitchScene::GOAL_LINE_Z});

    const float w = PitchScene::GOAL_WIDTH;
    const float h = PitchScene::GOAL_HEIGHT;
    auto white = std::make_shared<Material>(ColorFromHex(0xffffff));
    white->SetOutlineWidth(0.015f);
    // The post is longer than the goal height by POST_RADIUS, so it ends level with the top of the
    // crossbar, whose centre is at `h`.
    auto post = std::make_shared<Mesh>(Primitives::Cylinder(POST_RADIUS, h + POST_RADIUS, 12));
    Part(goal, "PostLeft", post, white, {-w * 0.5f, (h + POST_RADIUS) * 0.5f, 0});
    Part(goal, "PostRight", post, white, {w * 0.5f, (h + POST_RADIUS) * 0.5f, 0});
    // Two radii more than the goal width bring the bar out to the outer faces of the posts.
    auto bar = std::make_shared<Mesh>(Primitives::Cylinder(POST_RADIUS, w + 2.0f * POST_RADIUS, 12));
    Part(goal, "Crossbar", bar, white, {0, h, 0}).GetTransform().SetLocalEulerAngles({0, 0, 90});

    auto frameMaterial = std::make_shared<Material>(ColorFromHex(0xdadada));
    // One unit tall, so the y scale of each rod is its length. Scaling acts before the rotation,
    // which is why `backBar` also sets its width through y.
    auto rod = std::make_shared<Mesh>(Primitives::Cylinder(0.03f, 1.0f, 8));
    const float topBack = h * 0.8f;
    for (float x : {-w * 0.5f, w * 0.5f}) {
        auto& back = Part(goal, "BackRod", rod, frameMaterial, {x, topBack * 0.5f, NET_DEPTH});
        back.GetTransform().SetLocalScale({1, topBack, 1});
    }
    auto& backBar = Part(goal, "BackBar", rod, frameMaterial, {0, topBack, NET_DEPTH});
    backBar.GetTransform().SetLocalEulerAngles({0, 0, 90});
    backBar.GetTransform().SetLocalScale({1, w, 1});

    // The net: faint panels (back, roof, sides) carrying a grid of strands, all one see-through mesh.
    const Color strand(1, 1, 1, 1);
    auto strandMesh = std::make_shared<Mesh>(Primitives::Box({1, 1, 1}, strand));
    std::vector<engine::CombineInstance> net;
    const float t = 0.018f;
    const float cell = 0.25f;
    // Lays strands over a rectangle centred on `place`, sizeU along its local x and sizeV along
    // its local y. The 1e-3 keeps the last strand when rounding leaves a size just under a
    // multiple of `cell`. Other sizes end short of the edge: 1.4 gives strands at 0 to 1.25, the
    // last 0.15 before the end.
    auto addGrid = [&](const Matrix4& place, float sizeU, float sizeV) {
        for (float u = 0.0f; u <= sizeU + 1e-3f; u += cell) {
            net.push_back({strandMesh, place * At({u - sizeU * 0.5f, 0, 0}, {t, sizeV, t})});
        }
        for (float v = 0.0f; v <= sizeV + 1e-3f; v += cell) {
            net.push_back({strandMesh, place * At({0, v - sizeV * 0.5f, 0}, {sizeU, t, t})});
        }
    };
    const float slope = std::atan2(h - topBack, NET_DEPTH);
    const float roofLength = std::hypot(NET_DEPTH, h - topBack);
    addGrid(At({0, topBack * 0.5f, NET_DEPTH}), w, topBack);
    addGrid(glm::rotate(At({0, (h + topBack) * 0.5f, NET_DEPTH * 0.5f}), glm::radians(90.0f) - slope,
                        Vector3(1, 0, 0)),
            w, roofLength);
    for (float x : {-w * 0.5f, w * 0.5f}) {
        // The quarter turn about y lays the grid's width along the goal's depth. The side is a
        // plain rectangle, so it takes 0.9 of the height, midway between the front at `h` and the
        // back at 0.8 of it.
        addGrid(glm::rotate(At({x, h * 0.45f, NET_DEPTH * 0.5f}), glm::radians(90.0f), Vector3(0, 1, 0)),
                NET_DEPTH, h * 0.9f);
    }
    auto netMesh = std::make_shared<Mesh>();
    netMesh->Combine(net);
    auto netMaterial = std::make_shared<Material>(Color(1, 1, 1, 0.55f), false);
    netMaterial->SetTransparent(true);
    Part(goal, "Net", netMesh, netMaterial, {0, 0, 0});

    auto panel = std::make_shared<Mesh>(Primitives::Box({1, 1, 1}));
    auto panelMaterial = std::make_shared<Material>(Color(1, 1, 1, 0.14f), false);
    panelMaterial->SetTransparent(true);
    panelMaterial->SetDoubleSided(true);
    auto& back = Part(goal, "NetBack", panel, panelMaterial, {0, topBack * 0.5f, NET_DEPTH});
    back.GetTransform().SetLocalScale({w, topBack, 0.01f});
    auto& roof = Part(goal, "NetRoof", panel, panelMaterial, {0, (h + topBack) * 0.5f, NET_DEPTH * 0.5f});
    roof.GetTransform().SetLocalEulerAngles({glm::degrees(-slope), 0, 0});
    roof.GetTransform().SetLocalScale({w, 0.01f, roofLength});
}

// Stands along both sides from behind the ball to past the goal, and one behind the goal, so the
// crowd shows above it in the portrait view.
void BuildStands(GameObject& root) {
    GameObject& stands = GameObject::Create("Stands");
    stands.GetTransform().SetParent(&root.GetTransform(), false);
    stands.GetTransform().SetLocalPosition({0, 0, STANDS_START_Z});
    auto tribune = std::make_unique<Tribune>();
    // The start is negative, so this adds its distance at both ends: STAGE_LENGTH + 8.
    tribune->length = PitchScene::STAGE_LENGTH - 2.0f * STANDS_START_Z;
    tribune->innerHalfWidth = STANDS_INNER_X;
    tribune->rows = 4;
    tribune->backStand = true;
    // The side stands end six metres behind the goal line; the back stand closes them there.
    tribune->backOffset = 0.0f;
    // The move leaves `tribune` empty, so its fields have to be set before this line.
    stands.AddComponentDeferred(std::move(tribune));
    stands.Wake();
}

std::shared_ptr<Mesh> BallMesh() {
    // A white ball with dark patches around the twelve corners of an icosahedron. Triangles get
    // their own corners so each is one clean colour, while the normals stay smooth.
    const Mesh sphere = Primitives::Sphere(PitchScene::BALL_RADIUS, 24, 16);
    const float g = 1.618034f;
    const Vector3 corners[] = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                               {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    std::vector<engine::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    const auto& src = sphere.Vertices();
    for (std::size_t t = 0; t + 2 < sphere.Indices().size(); t += 3) {
        // The summed normals of the three corners point out through the middle of the triangle,
        // which serves as its direction from the ball's centre.
        const Vector3 centre =
            glm::normalize(src[sphere.Indices()[t]].normal + src[sphere.Indices()[t + 1]].normal +
                           src[sphere.Indices()[t + 2]].normal);
        Color color = ColorFromHex(0xfafafa);
        for (const Vector3& c : corners) {
            // Both vectors have length 1, so the dot product is the cosine of the angle between
            // them, and 0.94 means within about 20 degrees. Neighbouring corners are about 63
            // degrees apart, so patches stay separate; a threshold below about 0.85 would let them
            // touch.
            if (glm::dot(centre, glm::normalize(c)) > 0.94f) {
                color = ColorFromHex(0x2b3440);
            }
        }
        for (int k = 0; k < 3; ++k) {
            engine::Vertex v = src[sphere.Indices()[t + std::size_t(k)]];
            v.color = color;
            // The index is taken before the vertex is added, so it is the position the vertex is
            // about to get.
            indices.push_back(static_cast<std::uint32_t>(vertices.size()));
            vertices.push_back(v);
        }
    }
    return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

}

void PitchScene::ApplyFieldLook() {
    engine::RenderSettings& look = engine::RenderSettings::Current();
    // Starts from the defaults, so nothing set by an earlier scene stays. `look` is a reference,
    // so this overwrites the current settings themselves.
    look = engine::RenderSettings{};
    look.skyTop = ColorFromHex(0x3d8bf0);
    look.skyHorizon = ColorFromHex(0xc4e4ff);
    // Copies the horizon colour, so it has to follow that assignment. Far ground then fades into
    // the same colour as the sky behind it.
    look.fogColor = look.skyHorizon;
    look.fogStart = 45.0f;
    look.fogEnd = 120.0f;
    look.lightDirection = {-0.3f, -1.0f, 0.35f};
}

PitchScene::PitchScene() {
    ApplyFieldLook();
    GameObject& r = GameObject::Create("PitchScene");
    root = &r;

    GameObject& ground = GameObject::Create("GroundMesh");
    ground.GetTransform().SetParent(&r.GetTransform(), false);
    ground.AddComponent<MeshRenderer>(GroundMesh(), std::make_shared<Material>(Color(1.0f)));
    Part(r, "Lines", LinesMesh(), std::make_shared<Material>(Color(1.0f)), {0, 0, 0});
    BuildGoal(r);
    BuildStands(r);

    GameObject& b =
        Part(r, "Ball", BallMesh(), std::make_shared<Material>(Color(1.0f)), {0, BALL_RADIUS, BALL_START_Z});
    b.SetTag("ball");
    b.GetComponent<MeshRenderer>()->SetBlobShadowRadius(BALL_RADIUS * 1.3f);
    b.GetTransform().SetLocalEulerAngles({20, 35, 0});
    ball = &b;

    GameObject& cam = GameObject::Create("Main Camera");
    cam.GetTransform().SetParent(&r.GetTransform(), false);
    cam.SetTag("MainCamera");
    engine::Camera& c = cam.AddComponent<engine::Camera>();
    c.SetFieldOfView(52.0f);
    c.SetClipPlanes(0.1f, 300.0f);
    // The camera stands 3.8 behind the ball and 2.8 up. Pitched down 16 degrees, its centre line
    // meets the grass 2.8 / tan(16) = 9.8 ahead, about 6 beyond the ball.
    cam.GetTransform().SetPosition({0, 2.8f, BALL_START_Z - 3.8f});
    cam.GetTransform().SetEulerAngles({16, 0, 0});
    camera = &c;
}

PitchScene::~PitchScene() {
    // The reference gives null when the root is already gone, for example with its scene, and then
    // there is nothing left to destroy. Ball, camera and the other parts hang under the root, so
    // they need no calls of their own.
    if (GameObject* r = root.Get()) {
        GameObject::Destroy(*r);
    }
}

}
