/*
 * Runs the engine loop with a graphics system that has no window, and checks that input, particles
 * and bounds still move on as usual. It needs an environment without a display, and skips itself
 * elsewhere.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "platform/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {

TEST(HeadlessTest, NoDisplayMeansNoWindowAndTheLoopStillRuns) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // An empty DISPLAY or WAYLAND_DISPLAY counts as none, but SDL_VIDEODRIVER skips the test by
    // merely being set.
    if ((display && *display) || (wayland && *wayland) || driver) {
        GTEST_SKIP() << "a display or video driver is configured here";
    }
    EXPECT_EQ(platform::SdlWindow::Create(), nullptr);

    Engine engine;
    auto& system = engine.AddSystem<gfx::GfxSystem>(nullptr);
    EXPECT_FALSE(system.HasWindow());
    GameObject& cam = GameObject::Create("cam");
    cam.AddComponent<Camera>();
    GameObject& box = GameObject::Create("box");
    box.GetTransform().SetPosition({0, 0, 5});
    auto& renderer = box.AddComponent<MeshRenderer>(std::make_shared<Mesh>(Primitives::Box({1, 1, 1})),
                                                    std::make_shared<Material>());
    auto& fx = box.AddComponent<ParticleSystem>();
    // Eight particles at time 0, each living 0.5 seconds. At 60 frames a second, for example, 10
    // frames are 0.17 seconds and all eight live; 40 frames are 0.67 seconds and none do.
    fx.Settings().bursts = {{0.0f, 8}};
    fx.Settings().lifetime = {0.5f, 0.5f};
    Input::PressKey(Key::Back);
    engine.RunFrames(10);
    EXPECT_FALSE(Input::GetKeyDown(Key::Back));
    EXPECT_EQ(fx.ParticleCount(), 8);
    engine.RunFrames(30);
    EXPECT_EQ(fx.ParticleCount(), 0);
    EXPECT_NEAR(renderer.WorldBounds().center.z, 5.0f, 1e-5f);
}

}
