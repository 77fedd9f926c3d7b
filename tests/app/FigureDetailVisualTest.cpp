#include "characters/HumanoidRig.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Image.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "support/OffscreenGlTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {

using FigureDetailVisualTest = test_support::OffscreenGlTest;

struct Figure {
    SkinnedMeshRenderer* body = nullptr;
    std::vector<SkinnedMeshRenderer::DetailLevel> levels;
    // Its box on screen, pixels from the bottom left.
    Vector2 low{0.0f};
    Vector2 high{0.0f};
};

Vector2 ScreenBox(const Camera& camera, const Bounds& box, Vector2& high) {
    Vector2 low(1e9f);
    high = Vector2(-1e9f);
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p =
            box.center + box.extents * Vector3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
        const Vector3 s = camera.WorldToScreenPoint(p);
        low = glm::min(low, Vector2(s));
        high = glm::max(high, Vector2(s));
    }
    return low;
}

bool Apart(const test_support::Rgb& p, const test_support::Rgb& q) {
    return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > 40;
}

bool Apart(const gfx::Image& a, const gfx::Image& b, float x, float y) {
    return Apart(test_support::PixelAt(a, {x, y}), test_support::PixelAt(b, {x, y}));
}

// True when no pixel of `b` next to (x, y) (or at it) looks like `a`'s there: an edge that moved by
// a pixel does not count, a shape somewhere else does.
bool Moved(const gfx::Image& a, const gfx::Image& b, float x, float y) {
    const test_support::Rgb p = test_support::PixelAt(a, {x, y});
    for (float dy : {-1.0f, 0.0f, 1.0f}) {
        for (float dx : {-1.0f, 0.0f, 1.0f}) {
            if (!Apart(p, test_support::PixelAt(b, {x + dx, y + dy}))) {
                return false;
            }
        }
    }
    return true;
}

// Pixels of `f`'s box where `a` and `b` differ, and where `a` shows something over `empty`.
std::pair<int, int> Differing(const gfx::Image& a, const gfx::Image& b, const gfx::Image& empty,
                              const Figure& f) {
    std::pair<int, int> count{0, 0};
    for (float y = std::max(0.0f, f.low.y); y < std::min(float(a.height), f.high.y); y += 1.0f) {
        for (float x = std::max(0.0f, f.low.x); x < std::min(float(a.width), f.high.x); x += 1.0f) {
            count.first += Moved(a, b, x, y) || Moved(b, a, x, y) ? 1 : 0;
            count.second += Apart(a, empty, x, y) ? 1 : 0;
        }
    }
    return count;
}

}

// People from the kicker's spot out to the goal line, drawn with the detail levels the game picks
// for their size on screen and then all in full detail: each figure's picture changes in few of its
// pixels. Both frames are kept as "figures_levels.png" and "figures_full.png".
TEST_F(FigureDetailVisualTest, SmallerFiguresDrawnCoarserLookLikeTheFullBody) {
    RenderSettings::Current() = RenderSettings{};
    GameObject& ground = GameObject::Create("Ground");
    ground.AddComponent<MeshRenderer>(std::make_shared<Mesh>(Primitives::Plane(30.0f, 80.0f)),
                                      std::make_shared<Material>(ColorFromHex(0x4CAF50)));
    ground.GetTransform().SetPosition({0.0f, 0.0f, 30.0f});
    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    Camera& camera = cam.AddComponent<Camera>();
    camera.SetFieldOfView(52.0f);
    cam.GetTransform().SetPosition({0.0f, 2.4f, -3.4f});
    cam.GetTransform().SetEulerAngles({15.0f, 0.0f, 0.0f});

    // Distance along the pitch, sideways place, turn: the kicker where he waits for a kick, seen
    // from behind, and nearer the ball turned to the camera; a wall at each distance the walls
    // stand at, and a keeper far down a long stage.
    const std::array<Vector3, 11> places{{{0.2f, 0.45f, 15.0f},
                                          {1.5f, -1.2f, 180.0f},
                                          {5.0f, 1.0f, 150.0f},
                                          {9.0f, -1.3f, 180.0f},
                                          {9.0f, 0.1f, 210.0f},
                                          {14.0f, 1.3f, 180.0f},
                                          {18.0f, -0.6f, 160.0f},
                                          {23.0f, 0.9f, 180.0f},
                                          {28.0f, -0.2f, 180.0f},
                                          {34.0f, 0.6f, 180.0f},
                                          {44.0f, -0.4f, 180.0f}}};
    std::vector<Figure> figures;
    for (const Vector3& place : places) {
        GameObject& rig = HumanoidRig::Build(place.x < 2.0f ? RigPalette::Home() : RigPalette::Away());
        rig.GetTransform().SetPosition({place.y, 0.0f, place.x});
        rig.GetTransform().SetEulerAngles({0.0f, place.z, 0.0f});
        // An arm out and a knee bent, so the parts are seen apart from the rest pose.
        HumanoidRig::FindBone(rig, HumanoidBone::RightArm)->SetLocalEulerAngles({0.0f, 0.0f, 50.0f});
        HumanoidRig::FindBone(rig, HumanoidBone::LeftKnee)->SetLocalEulerAngles({-40.0f, 0.0f, 0.0f});
        Figure figure;
        figure.body = HumanoidRig::BodyRenderer(rig);
        ASSERT_NE(figure.body, nullptr);
        figure.levels = figure.body->DetailLevels();
        figure.low = ScreenBox(camera, figure.body->WorldBounds(), figure.high);
        figures.push_back(figure);
    }

    engine.RunFrames(2);
    const gfx::Image levels = gfx->CapturedFrame();
    ASSERT_GT(levels.width, 0);
    // Every stand-in level is among the bodies drawn (none is as large as the full body's size).
    DrawList list;
    list.Prepare(camera);
    std::set<std::size_t> drawn;
    for (const DrawBatch& batch : list.Opaque()) {
        for (const Figure& f : figures) {
            for (std::size_t level = 0; level < f.levels.size(); ++level) {
                if (batch.mesh == f.levels[level].mesh.get()) {
                    drawn.insert(level);
                }
            }
        }
    }
    EXPECT_EQ(drawn.size(), std::size_t(HumanoidRig::DETAIL_LEVELS - 1));
    for (Figure& f : figures) {
        f.body->SetDetailLevels({});
    }
    engine.RunFrames(2);
    const gfx::Image full = gfx->CapturedFrame();
    for (Figure& f : figures) {
        f.body->SetVisible(false);
    }
    engine.RunFrames(2);
    const gfx::Image empty = gfx->CapturedFrame();
    KeepScreenshot(levels, "figures_levels.png");
    KeepScreenshot(full, "figures_full.png");

    for (const Figure& f : figures) {
        SCOPED_TRACE(std::to_string(int(f.high.y - f.low.y)) + " px tall");
        const auto [changed, area] = Differing(full, levels, empty, f);
        ASSERT_GT(area, 0);
        // A level shows its coarser round shapes only at the rims of its shapes, where an edge moves
        // by a pixel here and there; a part out of place changes far more.
        EXPECT_LT(changed * 100, area * 2) << changed << " of " << area << " pixels";
    }
}
