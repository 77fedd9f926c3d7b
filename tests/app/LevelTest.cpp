/*
 * Builds a level of three stages through LevelInstantiation, looks at it from a fixed camera and
 * judges the captured frame. Ground is recognised by its colour and by how even it is, the crowd
 * by how much its colours vary in a small square. World points are projected through the main
 * camera, so the helpers work only once that camera exists and a frame has been captured.
 */
#include "app/GameComponentTypes.h"
#include "app/GameScene.h"
#include "common/PoolManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "levels/LevelInstantiation.h"
#include "levels/Stage.h"
#include "platform/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

// Used for all three stages, so the world positions probed below depend on this prefab's length
// and layout.
const char* STAGE = "Assets/Resources/Stages/Field/Field_Example.prefab";

struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;
};

Pixel At(const gfx::Image& image, const Vector3& world) {
    const Vector3 screen = Camera::Main()->WorldToScreenPoint(world);
    const int x = int(screen.x);
    // Flips the upward screen y into a row counted from the top.
    const int y = image.height - 1 - int(screen.y);
    return {image.At(x, y, 0), image.At(x, y, 1), image.At(x, y, 2)};
}

// Sum over the channels of the spread of values in a square around `world`: a crowd of coloured
// blocks spreads wide, sky and grass hardly at all.
int Spread(const gfx::Image& image, const Vector3& world, int radius) {
    const Vector3 screen = Camera::Main()->WorldToScreenPoint(world);
    const int cx = int(screen.x);
    const int cy = image.height - 1 - int(screen.y);
    // The whole square has to fit: with radius 6 it is 13 by 13 pixels, and cx may run from 6 to
    // width - 7.
    if (cx < radius || cy < radius || cx + radius >= image.width || cy + radius >= image.height) {
        ADD_FAILURE() << "(" << world.x << ", " << world.y << ", " << world.z << ") is drawn at (" << cx
                      << ", " << cy << "), too near the edge of the " << image.width << "x" << image.height
                      << " picture";
        // Zero would satisfy the "less than" checks, but the failure recorded above still fails
        // the test.
        return 0;
    }
    int spread = 0;
    for (int c = 0; c < 3; ++c) {
        // Starting from the opposite extremes lets the first pixel set both. A flat colour then
        // gives 0, while pure red beside pure blue gives 255 + 0 + 255 = 510.
        int low = 255;
        int high = 0;
        for (int y = cy - radius; y <= cy + radius; ++y) {
            for (int x = cx - radius; x <= cx + radius; ++x) {
                low = std::min(low, int(image.At(x, y, c)));
                high = std::max(high, int(image.At(x, y, c)));
            }
        }
        spread += high - low;
    }
    return spread;
}

}

TEST(AppLevelTest, AFieldLevelShowsItsCombinedGroundAndTheCrowdInTheStands) {
    Engine engine;
    auto window = platform::SdlWindow::Create(platform::WindowOptions::OffscreenCapture());
    if (!window) {
        GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    }
    auto& gfx = engine.AddSystem<gfx::GfxSystem>(std::move(window));
    engine.AddSystem<PhysicsWorld>();
    engine.AddSystem<Resources>();
    gfx.SetCaptureFrames(true);
    // Registered before the level is instantiated from its prefabs, which rely on these component
    // types.
    app::GameComponentTypes::Register();
    GameObject::Create("Pool").AddComponent<PoolManager>();
    auto& level = GameObject::Create("Generator")
                      .AddComponent<LevelInstantiation>("Assets/Resources/Stands/FieldTribune.prefab",
                                                        "Assets/Resources/Stands/LastFieldTribune.prefab");
    level.InstantiateLevel({STAGE, STAGE, STAGE});
    // Comes after the stages exist, because it combines their ground.
    level.CreateGroundMesh();
    ASSERT_EQ(level.Tribunes().size(), 3u);

    GameObject& cam = GameObject::Create("Main Camera");
    // The tag makes this the camera that Camera::Main() returns, which both helpers project
    // through.
    cam.SetTag("MainCamera");
    Camera& camera = cam.AddComponent<Camera>();
    camera.SetFieldOfView(52.0f);
    camera.SetClipPlanes(0.1f, 300.0f);
    // At z 29.2 and tilted 16 degrees down, the camera has the ground probe at z 40 10.8 units
    // ahead and the crowd at z 80 50.8 ahead, both well inside the clip planes.
    cam.GetTransform().SetPosition({0, 2.8f, 30.0f - 0.8f});
    cam.GetTransform().SetEulerAngles({16, 0, 0});
    engine.RunFrames(2);
    const gfx::Image& image = gfx.CapturedFrame();
    ASSERT_GT(image.width, 0);
    // The picture is written only when the variable names a folder; the checks do not depend on
    // it.
    if (const char* dir = std::getenv("SWERVE_SCREENSHOT_DIR")) {
        gfx::WritePng(image, (std::filesystem::path(dir) / "field_level.png").string());
    }
    // The second stage's ground, drawn by the combined mesh, is grass.
    const Pixel grass = At(image, {-2.0f, 0.0f, 40.0f});
    EXPECT_GT(grass.g, grass.r + 30);
    EXPECT_GT(grass.g, grass.b + 30);
    EXPECT_LT(Spread(image, {-2.0f, 0.0f, 40.0f}, 6), 60);
    EXPECT_LT(Spread(image, {0.0f, 6.0f, 60.0f}, 6), 60) << "sky";
    // The crowd along the left side of the last stage.
    EXPECT_GT(Spread(image, {-10.5f, 1.4f, 80.0f}, 4), 150);
    // Caps the draw calls for the whole frame, so ground or crowd falling back to one draw per
    // piece would show here.
    EXPECT_LE(gfx.GetRenderer()->DrawCount(), 60);
}
