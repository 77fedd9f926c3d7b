#pragma once

#include "engine/core/Engine.h"
#include "engine/gfx/GfxSystem.h"
#include "platform/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace test_support {

/// One pixel's colour, 0 to 255 a channel.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

/// The pixel of a captured frame under a screen point (pixels from the bottom left, as the engine's
/// screen positions are); points outside the frame read its nearest edge.
inline Rgb PixelAt(const engine::gfx::Image& image, const engine::Vector2& screen) {
    const int x = std::clamp(static_cast<int>(screen.x), 0, image.width - 1);
    const int y = std::clamp(image.height - 1 - static_cast<int>(screen.y), 0, image.height - 1);
    return {image.At(x, y, 0), image.At(x, y, 1), image.At(x, y, 2)};
}

/// How many pixels of `image` inside the screen rectangle at (x, y) of `width` × `height` (pixels
/// from the bottom left) satisfy `wanted`.
template <typename Predicate>
int CountPixels(const engine::gfx::Image& image, float x, float y, float width, float height,
                Predicate wanted) {
    int count = 0;
    for (float py = y; py < y + height; py += 1.0f) {
        for (float px = x; px < x + width; px += 1.0f) {
            count += wanted(PixelAt(image, engine::Vector2(px, py))) ? 1 : 0;
        }
    }
    return count;
}

/// A test that draws for real: an engine whose drawing system owns a hidden 720 x 1280 GL 3.3 window,
/// or an off-screen surface (SDL's offscreen driver with Mesa's EGL) where there is no display, and
/// keeps a copy of every drawn frame. Where no context can be made at all the test is skipped; a
/// derived fixture's `SetUp` calls this one first and returns when `IsSkipped()`.
class OffscreenGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto window = platform::SdlWindow::Create(platform::WindowOptions::OffscreenCapture());
        if (!window) {
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here (no display and no off-screen EGL)";
        }
        gfx = &engine.AddSystem<engine::gfx::GfxSystem>(std::move(window));
        gfx->SetCaptureFrames(true);
        // Pixel checks want the same picture on every run, whatever the machine's speed.
        gfx->SetQualityOverrides(0, 1.0f);
    }

    /// Keeps `image` as `fileName` in the folder named by SWERVE_SCREENSHOT_DIR, when that is set, so a
    /// run can be looked at afterwards.
    static void KeepScreenshot(const engine::gfx::Image& image, const std::string& fileName) {
        if (const char* dir = std::getenv("SWERVE_SCREENSHOT_DIR")) {
            engine::gfx::WritePng(image, (std::filesystem::path(dir) / fileName).string());
        }
    }

    engine::Engine engine;
    /// The drawing system; nullptr when the test was skipped.
    engine::gfx::GfxSystem* gfx = nullptr;
};

}
