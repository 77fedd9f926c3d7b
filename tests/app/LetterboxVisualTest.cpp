/*
 * Opens a 960 by 540 offscreen window, runs the pitch scene with its UI and checks that the 3D
 * view is confined to the layout's portrait frame. The UI layout, the Screen view values and the
 * camera are first compared with one another, then the captured pixels are sampled in the bars and
 * inside the frame. The graphics systems are added before the UI is created and the scene built.
 */
#include "app/PitchScene.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/UiOverlay.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UiScene.h"
#include "platform/sdl/SdlWindow.h"
#include "support/OffscreenGlTest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Near black, with a little more room for blue so that a bluish bar still passes.
bool Dark(const test_support::Rgb& c) {
    return c.r < 30 && c.g < 30 && c.b < 40;
}

TEST(LetterboxVisualTest, OnALandscapeWindowThePitchStandsInTheLayoutsPortraitFrame) {
    testing_ui::UiScene ui;
    platform::WindowOptions options = platform::WindowOptions::OffscreenCapture();
    options.width = 960;
    options.height = 540;
    auto window = platform::SdlWindow::Create(options);
    if (!window) {
        GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    }
    auto& gfx = ui.scene.engine.AddSystem<engine::gfx::GfxSystem>(std::move(window));
    // Capture is switched on before any frame runs, since the test reads its picture from the last
    // one.
    gfx.SetCaptureFrames(true);
    gfx.SetQualityOverrides(0, 1.0f);
    ui.scene.engine.AddSystem<engine::gfx::UiOverlay>(gfx);
    ui.Create();
    app::PitchScene pitch;
    ui.Run(0.5f);
    const engine::gfx::Image frame = gfx.CapturedFrame();
    ASSERT_EQ(frame.width, 960);
    const std::filesystem::path folder = std::filesystem::current_path() / "screens";
    std::filesystem::create_directories(folder);
    engine::gfx::WritePng(frame, (folder / "pitch_landscape.png").string());

    // The 3D view takes the layout's frame: full height, the portrait width, in the middle.
    engine::GameObject* layout = engine::ui::Canvas::FindElement("Frame");
    ASSERT_NE(layout, nullptr);
    const engine::ui::Rect r = engine::ui::RectTransform::Of(*layout).ScreenRect();
    // The layout's rectangle is fractional and the view is in whole pixels, so one pixel of
    // rounding is allowed.
    EXPECT_NEAR(float(engine::Screen::ViewX()), r.x, 1.0f);
    EXPECT_NEAR(float(engine::Screen::ViewWidth()), r.width, 1.0f);
    EXPECT_EQ(engine::Screen::ViewHeight(), 540);
    EXPECT_LT(engine::Screen::ViewWidth(), 540);
    const engine::Camera& camera = *pitch.GetCamera();
    EXPECT_EQ(camera.PixelWidth(), engine::Screen::ViewWidth());

    // Plain dark bars either side; sky and grass inside the frame.
    const float left = float(engine::Screen::ViewX());
    const float right = left + float(engine::Screen::ViewWidth());
    for (float y : {30.0f, 270.0f, 510.0f}) {
        // Samples the middle of each bar. With a view from 330 to 630, for example, those are
        // columns 165 and 795.
        EXPECT_TRUE(Dark(test_support::PixelAt(frame, {left * 0.5f, y}))) << y;
        EXPECT_TRUE(Dark(test_support::PixelAt(frame, {(right + 960.0f) * 0.5f, y}))) << y;
    }
    const engine::Vector3 grass = camera.WorldToScreenPoint({-1.0f, 0, 14.0f});
    // The camera's points are relative to its own view, not the window, so the view's left offset
    // is added to x. The view has the full window height, so y needs no offset.
    const test_support::Rgb green = test_support::PixelAt(frame, {left + grass.x, grass.y});
    EXPECT_GT(green.g, 140);
    EXPECT_LT(green.b, 120);
    const engine::Vector3 sky = camera.WorldToScreenPoint({0.0f, 40.0f, 200.0f});
    const test_support::Rgb blue = test_support::PixelAt(frame, {left + sky.x, sky.y});
    EXPECT_GT(blue.b, 180);
}

}
