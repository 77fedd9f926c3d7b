#include "engine/gfx/UiRenderer.h"

#include "engine/render/Screen.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiTexture.h"
#include "support/OffscreenGlTest.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

class UiRendererTest : public test_support::OffscreenGlTest {};

// The renderer's first frame holds its slow steps (the first draw with each program, the upload of a
// texture met for the first time) between draws of the same batch; none may cost a shape its place
// or a textured quad its pixels, and a texture whose pixels change shows the new ones.
TEST_F(UiRendererTest, TheFirstFrameDrawsShapesAndATextureFirstMetBetweenThem) {
    if (IsSkipped()) {
        return;
    }
    ui::UiTexture red(4, 4, ui::UiTexture::Format::Rgba8);
    for (std::size_t i = 0; i < red.MutablePixels().size(); i += 4) {
        red.MutablePixels()[i] = 255;
        red.MutablePixels()[i + 3] = 255;
    }
    red.MarkChanged();
    const float w = float(Screen::Width());
    const float h = float(Screen::Height());
    ui::UiMesh mesh;
    // Shapes, then the texture's quad, then shapes again: one batch, all three kinds of run.
    mesh.AddQuad(ui::Rect{0, 0, w, h}, ui::Rect{}, ui::Color::Hex(0x2050c0), nullptr);
    mesh.AddQuad(ui::Rect{100, 100, 200, 200}, ui::Rect{0, 0, 1, 1}, ui::Color::Hex(0xffffff), &red);
    mesh.AddQuad(ui::Rect{400, 100, 200, 200}, ui::Rect{}, ui::Color::Hex(0x30c040), nullptr);
    ASSERT_EQ(mesh.Batches().size(), 1u);

    std::unique_ptr<gfx::UiRenderer> renderer;
    engine::Connection overlay = gfx->Overlays().Subscribe([&](int width, int height) {
        if (!renderer) {
            renderer = std::make_unique<gfx::UiRenderer>();
        }
        renderer->Render(mesh, width, height);
    });
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame == 0 ? "first frame" : "second frame");
        engine.RunFrames(1);
        const gfx::Image image = gfx->CapturedFrame();
        const test_support::Rgb backdrop = test_support::PixelAt(image, Vector2(600, 900));
        const test_support::Rgb textured = test_support::PixelAt(image, Vector2(200, 200));
        const test_support::Rgb after = test_support::PixelAt(image, Vector2(500, 200));
        EXPECT_NEAR(backdrop.b, 0xc0, 2);
        EXPECT_NEAR(backdrop.r, 0x20, 2);
        EXPECT_GE(textured.r, 250);
        EXPECT_LE(textured.g + textured.b, 4);
        EXPECT_NEAR(after.g, 0xc0, 2);
        EXPECT_NEAR(after.r, 0x30, 2);
        EXPECT_EQ(renderer->DrawCount(), 3);
    }
    // Changed pixels are uploaded again in place of the old ones.
    for (std::size_t i = 0; i < red.MutablePixels().size(); i += 4) {
        red.MutablePixels()[i] = 0;
        red.MutablePixels()[i + 1] = 255;
    }
    red.MarkChanged();
    engine.RunFrames(1);
    const test_support::Rgb changed = test_support::PixelAt(gfx->CapturedFrame(), Vector2(200, 200));
    EXPECT_LE(changed.r + changed.b, 4);
    EXPECT_GE(changed.g, 250);
}

}
