/*
 * Renders eight skins in an offscreen window and probes one pixel of the result. Each skin
 * template is instantiated twice, once per look, over a green ground; the camera is placed last,
 * two frames are run and the captured image is read back. The picture is written to disk only when
 * a folder is named in the environment.
 */
#include "characters/HumanComponents.h"
#include "characters/HumanInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/Screenshot.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "platform/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

// A line-up of skins facing the camera: the kicker's look in front, the opponents' look behind.
TEST(AppSkinsTest, SkinsLineUpInBothLooks) {
    Engine engine;
    auto window = platform::SdlWindow::Create(platform::WindowOptions::OffscreenCapture());
    // A machine without a usable OpenGL context skips the test instead of failing it.
    if (!window) {
        GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    }
    auto& gfx = engine.AddSystem<gfx::GfxSystem>(std::move(window));
    auto& resources = engine.AddSystem<Resources>();
    gfx.SetCaptureFrames(true);
    HumanComponents::Register();

    GameObject& ground = GameObject::Create("Ground");
    ground.AddComponent<MeshRenderer>(std::make_shared<Mesh>(Primitives::Plane(30.0f, 30.0f)),
                                      std::make_shared<Material>(ColorFromHex(0x4CAF50)));
    const std::vector<std::string> skins{"Santa",    "Pirat", "Unicorn", "Panda",
                                         "IroneMan", "Thief", "Zombie",  "WomanPink"};
    // Four to a row in a portrait frame: each skin's kicker look with its opponents' look behind.
    const float spacing = 0.9f;
    for (std::size_t i = 0; i < skins.size(); ++i) {
        TemplateResult skin = resources.Load("Skins/" + skins[i]);
        ASSERT_TRUE(skin) << skin.error;
        // Columns 0 to 3 land at x -1.35, -0.45, 0.45 and 1.35, centred on the camera.
        const float x = (static_cast<float>(i % 4) - 1.5f) * spacing;
        // Integer division gives the row: the first four skins stand at z 4.0, the other four at
        // 7.2.
        const float z = 4.0f + 3.2f * static_cast<float>(i / 4);
        for (bool isPlayer : {true, false}) {
            GameObject& human = skin.asset->Instantiate();
            human.GetTransform().SetPosition({x, 0.0f, isPlayer ? z : z + 1.4f});
            // The camera looks along positive z, so half a turn makes the figures face it.
            human.GetTransform().SetEulerAngles({0.0f, 180.0f, 0.0f});
            human.GetComponent<HumanInfo>()->SetMaterials(isPlayer);
        }
    }
    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    Camera& camera = cam.AddComponent<Camera>();
    camera.SetFieldOfView(50.0f);
    camera.SetClipPlanes(0.1f, 100.0f);
    cam.GetTransform().SetPosition({0.0f, 5.2f, -2.8f});
    cam.GetTransform().SetEulerAngles({32.0f, 0.0f, 0.0f});

    engine.RunFrames(2);
    const gfx::Image frame = gfx.CapturedFrame();
    ASSERT_GT(frame.width, 0);
    if (const char* dir = std::getenv("SWERVE_SCREENSHOT_DIR")) {
        gfx::WritePng(frame, (std::filesystem::path(dir) / "skins.png").string());
    }
    // The front row's first chest is drawn over the grass.
    const Vector3 chest = Camera::Main()->WorldToScreenPoint({-1.5f * spacing, 1.25f, 4.0f});
    const int x = static_cast<int>(chest.x);
    // The projected point counts y from the bottom and the image counts rows from the top, hence
    // the flip.
    const int y = frame.height - 1 - static_cast<int>(chest.y);
    // Grass is told by green leading both red and blue by more than 30; the ground's own colour
    // has 175 against 76 and 80.
    EXPECT_FALSE(frame.At(x, y, 1) > frame.At(x, y, 0) + 30 && frame.At(x, y, 1) > frame.At(x, y, 2) + 30);
}
