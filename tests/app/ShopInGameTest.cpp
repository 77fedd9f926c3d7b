/*
 * Builds the whole game scene over an in-memory store, opens the shop by clicking its menu button,
 * and closes it again. The number of extra camera passes is checked before, during and after, and
 * the captured frame is searched for the figure's skin colour. In between, the main camera's draw
 * list is compared with the renderers on the preview layer. The platform services are global, so
 * the test swaps in its own store and puts the old services back once the scene is gone.
 */
#include "app/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/gfx/CameraTextures.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/UiOverlay.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "support/OffscreenGlTest.h"
#include "ui/PopupManager.h"
#include "ui/ShopWindow.h"
#include "ui/SkinWindowDrawer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ShopInGameTest = test_support::OffscreenGlTest;

// Pixels of the preview's image in the peach of the default skin's hands and face.
int PeachPixels(const engine::gfx::Image& frame) {
    engine::GameObject* element = engine::ui::Canvas::FindElement(Ui::ShopWindow::PREVIEW_IMAGE);
    if (!element) {
        return 0;
    }
    const engine::ui::Rect r = engine::ui::RectTransform::Of(*element).ScreenRect();
    return test_support::CountPixels(frame, r.x, r.y, r.width, r.height, [](const test_support::Rgb& c) {
        // The steps from red to green to blue pick out a warm skin tone: 230, 180, 140 passes,
        // while a grass colour such as 76, 175, 80 already fails on red.
        return c.r > 150 && c.r > c.g + 20 && c.g > c.b + 15 && c.b > 60;
    });
}

}

// The shop opened from the menu of the running game: the figure dances in the spotlight over the
// pitch, no camera of the game ever draws it, and after the shop closes no preview pass is left.
TEST_F(ShopInGameTest, ThePreviewDrawsOnlyWhileTheShopIsOpenAndNeverInTheGamesView) {
    auto& events = engine.AddSystem<engine::ui::EventSystem>();
    engine.AddSystem<engine::gfx::UiOverlay>(*gfx);
    engine.AddSystem<engine::PhysicsWorld>();
    engine.AddSystem<engine::Resources>();
    // Declared outside the scene's block, because the scene and the global services both refer to
    // it and it has to outlive the scene.
    platform::MemoryKeyValueStore store;
    // Stored before the scene is built, so that the game starts with the consent already given.
    store.SetInt(Ui::PopupManager::GDPR_ACCEPT, 1);
    platform::PlatformServices& services = platform::PlatformServices::Current();
    // A copy, whereas `services` is a reference to the global itself; that is what makes the
    // assignment at the end a restore.
    const platform::PlatformServices previous = services;
    services.store = &store;
    {
        app::GameScene scene(store);
        scene.Build();
        engine.RunFrames(90);
        // Held by reference, so the later counts read the live state and not a snapshot from
        // before the shop opened.
        const engine::gfx::CameraTextures& passes = *gfx->GetCameraTextures();
        EXPECT_EQ(passes.PassCount(), 0);
        engine::GameObject* shopButton = engine::ui::Canvas::FindElement("ShopButton");
        ASSERT_NE(shopButton, nullptr);
        ASSERT_TRUE(events.Click(*shopButton));
        engine.RunFrames(90);
        const engine::gfx::Image frame = gfx->CapturedFrame();
        KeepScreenshot(frame, "shop_in_game.png");
        const std::filesystem::path folder = std::filesystem::current_path() / "popups";
        std::filesystem::create_directories(folder);
        engine::gfx::WritePng(frame, (folder / "shop_in_game_9x16.png").string());
        EXPECT_EQ(passes.PassCount(), 1);
        EXPECT_GT(PeachPixels(frame), 300);

        engine::Camera* game = engine::Camera::Main();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->TargetTexture(), nullptr);
        EXPECT_FALSE(game->Draws(Ui::SkinWindowDrawer::PREVIEW_LAYER));
        // Even a camera of the game drawing every layer leaves the far-away preview out of its view.
        engine::DrawList everything;
        // The mask is widened only while the list is prepared and then put back, so the frames
        // that run afterwards draw with the game's own layers.
        const std::uint32_t mask = game->CullingMask();
        game->SetCullingMask(~0u);
        everything.Prepare(*game);
        game->SetCullingMask(mask);
        // Instances are matched to preview renderers by their world matrix: an equal matrix would
        // mean that the wide-open camera had picked up a part of the preview.
        for (const engine::MeshRenderer* renderer : engine::MeshRenderer::All()) {
            if (renderer->GetGameObject().Layer() == Ui::SkinWindowDrawer::PREVIEW_LAYER) {
                for (const engine::DrawInstance& instance : everything.Instances()) {
                    EXPECT_NE(instance.model, renderer->LocalToWorld());
                }
            }
        }

        engine::GameObject* back = engine::ui::Canvas::FindElement(Ui::ShopWindow::BACK_BUTTON);
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(events.Click(*back));
        engine.RunFrames(90);
        // The image element itself must be gone, not just hidden, and both the pass and its render
        // target must have been released.
        EXPECT_EQ(engine::ui::Canvas::FindElement(Ui::ShopWindow::PREVIEW_IMAGE), nullptr);
        EXPECT_EQ(passes.PassCount(), 0);
        EXPECT_EQ(passes.TargetCount(), 0u);
    }
    // Comes after the block, when the scene that used the temporary store has already been
    // destroyed.
    services = previous;
}
