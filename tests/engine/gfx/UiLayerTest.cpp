#include "engine/core/GameObject.h"
#include "engine/gfx/UiOverlay.h"
#include "engine/gfx/UiRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "support/OffscreenGlTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {

// The largest difference of one channel between two frames of the same size.
int LargestDifference(const gfx::Image& a, const gfx::Image& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    }
    return largest;
}

class UiLayerTest : public test_support::OffscreenGlTest {
protected:
    void SetUp() override {
        OffscreenGlTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        overlay = &engine.AddSystem<gfx::UiOverlay>(*gfx);
        // A popup's pile of shapes: a dimmed screen under a panel with its shadow, edge and caption.
        ui::Canvas& canvas = ui::Canvas::Create("Popup", 10);
        ui::UiFactory::Fill(canvas.GetGameObject(), "Dimmer", ui::Color::Hex(0x000000, 0.6f));
        panel = &ui::UiFactory::Panel(canvas.GetGameObject(), "Panel", Vector2(900, 1400),
                                      ui::Color::Hex(0xfdf8ef));
        ui::UiFactory::Label(panel->GetGameObject(), "Title", "KEPT", 120, Vector2(600, 200));
        // A small counter of its own, too little to be worth keeping.
        ui::Canvas& hud = ui::Canvas::Create("Hud", 20);
        ui::UiFactory::Panel(hud.GetGameObject(), "Coins", Vector2(200, 80), ui::Color::Hex(0xffc42e))
            .GetTransform()
            .SetLocalPosition(Vector3(300, 800, 0));
    }

    gfx::Image Frame() {
        engine.RunFrames(1);
        return gfx->CapturedFrame();
    }

    // The panel's middle on screen, counted from the top as frames are.
    test_support::Rgb Middle(const gfx::Image& frame) const {
        return test_support::PixelAt(frame,
                                     Vector2(float(Screen::Width()) * 0.5f, float(Screen::Height()) * 0.4f));
    }

    gfx::UiOverlay* overlay = nullptr;
    ui::Image* panel = nullptr;
};

TEST_F(UiLayerTest, AStillCanvasIsDrawnFromItsKeptPixelsAndRedrawnWhenItChanges) {
    const gfx::Image direct = Frame();
    const gfx::UiRenderer& renderer = *overlay->GetRenderer();
    EXPECT_EQ(renderer.KeptLayerCount(), 0) << "a canvas first seen is drawn as shapes";

    EXPECT_FALSE(ui::Font::Default()->Atlas().HoldsPixels()) << "the glyph atlas lives on the GPU alone";

    const gfx::Image kept = Frame();
    EXPECT_EQ(renderer.KeptLayerCount(), 1) << "the popup, not the small counter";
    EXPECT_LE(LargestDifference(direct, kept), 2) << "kept pixels look like the shapes drawn straight";
    const gfx::Image again = Frame();
    EXPECT_EQ(renderer.KeptLayerCount(), 1);
    EXPECT_EQ(LargestDifference(kept, again), 0);
    KeepScreenshot(kept, "ui_layer_kept.png");

    // A change shows in the frame it happens in, and is kept from the next one on.
    panel->SetColor(ui::Color::Hex(0x3070ff));
    const gfx::Image changed = Frame();
    EXPECT_EQ(renderer.KeptLayerCount(), 0);
    const test_support::Rgb blue = Middle(changed);
    EXPECT_GT(blue.b, blue.r + 100) << "the new colour, not the kept one";
    const gfx::Image keptAgain = Frame();
    EXPECT_EQ(renderer.KeptLayerCount(), 1);
    EXPECT_LE(LargestDifference(changed, keptAgain), 2);

    // A canvas that goes away takes its pixels with it.
    GameObject::Destroy(*ui::Canvas::FindElement("Panel"));
    const gfx::Image gone = Frame();
    const test_support::Rgb dimmed = Middle(gone);
    EXPECT_LT(dimmed.b, 120) << "only the dimmer is left there";
}

}
