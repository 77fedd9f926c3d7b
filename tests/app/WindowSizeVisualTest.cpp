#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/UiOverlay.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "game/ui/UiScene.h"
#include "platform/sdl/SdlWindow.h"
#include "support/OffscreenGlTest.h"
#include "support/ScreenPixels.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using testing_ui::UiScene;

namespace {

// The menu in a real window whose size the player changes: F11 and a drag of the window's edge.
class WindowSizeVisualTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Under a real display (Xvfb) the window is shown, so the window manager's full screen takes
        // the display's size; off screen, full screen keeps the window's.
        platform::WindowOptions options = platform::WindowOptions::OffscreenCapture();
        options.width = 540;
        options.height = 960;
        const char* display = std::getenv("DISPLAY");
        options.hidden = !(display && *display);
        auto owned = platform::SdlWindow::Create(options);
        if (!owned) {
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
        }
        window = owned.get();
        gfx = &ui.scene.engine.AddSystem<engine::gfx::GfxSystem>(std::move(owned));
        gfx->SetCaptureFrames(true);
        ui.scene.engine.AddSystem<engine::gfx::UiOverlay>(*gfx);
        ui.Create();
        ui.Run(1.0f);
    }

    static void PushKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    engine::gfx::Image Shot(const std::string& name) {
        ui.Run(UiScene::DT);
        engine::gfx::Image frame = gfx->CapturedFrame();
        const std::filesystem::path folder = std::filesystem::current_path() / "screens";
        std::filesystem::create_directories(folder);
        engine::gfx::WritePng(frame, (folder / ("window_" + name + ".png")).string());
        return frame;
    }

    // The menu's buttons stand inside the middle column of portrait width (9:16 of the window's
    // height) and on its two sides, as on a phone, and the skins button is drawn where it stands
    // (looked at in `frame` when given).
    void ExpectPortraitColumn(const engine::gfx::Image* frame) {
        const float width = static_cast<float>(engine::Screen::Width());
        const float height = static_cast<float>(engine::Screen::Height());
        const float column = height * 9.0f / 16.0f;
        const float left = (width - column) * 0.5f;
        const engine::ui::Rect settings = test_support::ElementRect("SettingsButton");
        const engine::ui::Rect skins = test_support::ElementRect("ShopButton");
        EXPECT_GE(settings.x, left - 1.0f);
        EXPECT_LT(settings.x, left + column * 0.25f) << "the settings button keeps to the column's left";
        EXPECT_LE(skins.x + skins.width, left + column + 1.0f);
        EXPECT_GT(skins.x + skins.width, left + column * 0.75f) << "the skins button keeps to its right";
        EXPECT_NEAR(skins.height / height, 120.0f / 1920.0f, 0.02f) << "buttons scale with the height";
        if (frame) {
            EXPECT_TRUE(
                test_support::Bluish(test_support::PixelAt(*frame, test_support::FacePoint("ShopButton"))));
        }
    }

    UiScene ui;
    platform::SdlWindow* window = nullptr;
    engine::gfx::GfxSystem* gfx = nullptr;
};

TEST_F(WindowSizeVisualTest, F11TogglesFullScreenAndBack) {
    PushKey(SDLK_F11);
    // A window manager answers with the new size a little later.
    ui.Run(0.5f);
    EXPECT_TRUE(window->Fullscreen());
    EXPECT_EQ(engine::Screen::Width(), window->DrawableWidth());
    EXPECT_EQ(engine::Screen::Height(), window->DrawableHeight());
    const engine::gfx::Image full = Shot("fullscreen");
    EXPECT_EQ(full.width, window->DrawableWidth());
    // Without a window manager (Xvfb) the X window keeps its size under a full-screen size, so only
    // the layout is checked here; the landscape test below looks at the pixels.
    if (engine::Screen::Width() > engine::Screen::Height()) {
        ExpectPortraitColumn(nullptr);
    }

    PushKey(SDLK_F11);
    ui.Run(0.5f);
    EXPECT_FALSE(window->Fullscreen());
    EXPECT_EQ(engine::Screen::Width(), window->DrawableWidth());
    EXPECT_EQ(engine::Screen::Height(), window->DrawableHeight());
}

TEST_F(WindowSizeVisualTest, ALandscapeWindowKeepsThePortraitLayoutInItsMiddle) {
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    SDL_SetWindowSize(sdl, 1200, 600);
    ui.Run(0.5f);
    ASSERT_EQ(engine::Screen::Width(), 1200) << "the resize reached the screen";
    ASSERT_EQ(engine::Screen::Height(), 600);
    const engine::gfx::Image landscape = Shot("landscape");
    EXPECT_EQ(landscape.width, 1200);
    ExpectPortraitColumn(&landscape);

    // Back to a tall window, the layout fills it again.
    SDL_SetWindowSize(sdl, 540, 960);
    ui.Run(0.5f);
    const engine::ui::Rect settings = test_support::ElementRect("SettingsButton");
    EXPECT_LT(settings.x, 540.0f * 0.1f);
    Shot("portrait_again");
}

}
