/*
 * Instantiates eight skins twice, in the player's and in the opponents' materials, on a green
 * plane before a fixed camera, and keeps a screenshot of the line-up. The only pixel checked is
 * the first skin's chest, which must not have the colour of the ground.
 */
#include "characters/HumanComponentTypes.h"
#include "characters/HumanInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/gfx/Image.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "support/OffscreenGlTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

using SkinsTest = test_support::OffscreenGlTest;

// A line-up of skins facing the camera: the kicker's look in front, the opponents' look behind.
TEST_F(SkinsTest, SkinsLineUpInBothLooks) {
    auto& resources = engine.AddSystem<Resources>();
    // Done before any skin is loaded, so that the templates can create the human components used
    // below.
    HumanComponentTypes::Register();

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
        // Columns 0 to 3 land at x = -1.35, -0.45, 0.45 and 1.35, centred on the camera.
        const float x = (static_cast<float>(i % 4) - 1.5f) * spacing;
        // The integer division picks the row: skins 0 to 3 stand at z = 4.0 and 4 to 7 at 7.2,
        // with their opponents' looks at 5.4 and 8.6, so no two figures share a spot.
        const float z = 4.0f + 3.2f * static_cast<float>(i / 4);
        for (bool isPlayer : {true, false}) {
            GameObject& human = skin.asset->Instantiate();
            human.GetTransform().SetPosition({x, 0.0f, isPlayer ? z : z + 1.4f});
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
    // Looking down 32 degrees from a height of 5.2, the view's centre meets the ground near z =
    // 5.5, in the midst of the rows.
    cam.GetTransform().SetEulerAngles({32.0f, 0.0f, 0.0f});

    engine.RunFrames(2);
    const gfx::Image frame = gfx->CapturedFrame();
    ASSERT_GT(frame.width, 0);
    KeepScreenshot(frame, "skins.png");
    // The front row's first chest is drawn over the grass.
    const Vector3 chest = Camera::Main()->WorldToScreenPoint({-1.5f * spacing, 1.25f, 4.0f});
    const test_support::Rgb drawn = test_support::PixelAt(frame, chest);
    // Grass means green leading both other channels by more than 30, as 76, 175, 80 does by 99 and
    // 95.
    EXPECT_FALSE(drawn.g > drawn.r + 30 && drawn.g > drawn.b + 30);
}
