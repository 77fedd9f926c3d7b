/*
 * Builds UI meshes from text, images and arrows and measures what would be drawn. DrawnBounds
 * gives the rectangle around the drawn geometry in screen units, so most checks compare it with an
 * element centred at (540, 960). The font tests also cover the glyph atlas and the error for a
 * font that cannot be loaded.
 */
#include "UiFixture.h"

#include "engine/ui/Arrow.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiMesh.h"

#include <algorithm>

using namespace engine;
using namespace engine::ui;

namespace {

using GraphicsTest = UiFixture;

TEST_F(GraphicsTest, MissingFontIsAClearError) {
    std::string error;
    // Keeps error lines alone, so a warning or a note could not pass for the expected message.
    auto old = Log::SetObserver([&](Log::Kind k, const std::string& line) {
        if (k == Log::Kind::Error) {
            error = line;
        }
    });
    EXPECT_EQ(Font::Load("/nonexistent/Missing.ttf"), nullptr);
    Log::SetObserver(old);
    EXPECT_NE(error.find("/nonexistent/Missing.ttf"), std::string::npos);
}

TEST_F(GraphicsTest, DefaultFontBakesAnAtlasAndTextWraps) {
    ASSERT_FALSE(Font::FindDefaultPath().empty()) << "install fonts-dejavu-core";
    std::shared_ptr<Font> font = Font::Default();
    ASSERT_NE(font, nullptr);
    const Font::Glyph& a = font->Find(U'A');
    EXPECT_GT(a.advance, 0.0f);
    EXPECT_GT(a.box.height, font->BakeSize() * 0.5f);
    // A character the font lacks shares the glyph of the question mark; comparing addresses shows
    // that it is the same entry and not a copy.
    EXPECT_EQ(&font->Find(U'\u4e00'), &font->Find(U'?'));
    const auto& px = font->Atlas().Pixels();
    // Counts well-covered texels, since an atlas of the right size could still be blank.
    EXPECT_GT(std::count_if(px.begin(), px.end(), [](std::uint8_t v) { return v > 128; }), 1000);
    // A drawer with the atlas on the GPU drops these bytes; whoever needs them later gets the same.
    const std::vector<std::uint8_t> baked = px;
    ASSERT_TRUE(font->Atlas().CanDropPixels());
    font->Atlas().DropPixels();
    EXPECT_FALSE(font->Atlas().HoldsPixels());
    // Asking for the pixels is what brings them back, which is why HoldsPixels is true again on
    // the next line.
    EXPECT_TRUE(font->Atlas().Pixels() == baked) << "the remade atlas differs from the baked one";
    EXPECT_TRUE(font->Atlas().HoldsPixels());

    GameObject& go = Element("Caption", {400, 300}, {0, 0}, nullptr, false);
    auto& text = go.AddComponent<Text>();
    text.SetFontSize(40);
    text.SetText("Beautiful shot right into the corner");
    Canvas::UpdateAll();
    EXPECT_GE(text.LineCount(Rt(go).LocalRect()), 2);
    text.SetWrap(false);
    EXPECT_EQ(text.LineCount(Rt(go).LocalRect()), 1);
    // With wrapping off a line break in the text still starts a new line.
    text.SetText("one\ntwo");
    EXPECT_EQ(text.LineCount(Rt(go).LocalRect()), 2);
    // Shrink-to-fit brings a long line inside the rectangle.
    text.SetText("An extremely long single line caption");
    // The size may now fall from 40 to no less than 10 to fit the width of 400.
    text.SetAutoSize(true, 10.0f);
    float fitted = text.FittedSize(Rt(go).LocalRect());
    EXPECT_LT(fitted, 40.0f);
    EXPECT_LE(font->MeasureWidth("An extremely long single line caption", fitted), 400.5f);
    // Drawn glyphs sit inside the rectangle and sample the atlas.
    Rect drawn = DrawnBounds();
    // The element spans 540 - 200 = 340 to 740; one unit of slack is allowed at either side.
    EXPECT_GE(drawn.x, 540 - 200 - 1);
    EXPECT_LE(drawn.x + drawn.width, 540 + 200 + 1);
    ASSERT_FALSE(mesh.Batches().empty());
    EXPECT_EQ(mesh.Batches().front().texture, &font->Atlas());
}

TEST_F(GraphicsTest, FillAmountCutsTheImage) {
    GameObject& bar = Element("Bar", {400, 40});
    auto& image = *bar.GetComponent<Image>();
    image.SetShape(Image::Shape::RoundedRect);
    image.SetCornerRadius(0);
    image.SetFillMethod(Image::FillMethod::Horizontal);
    // A quarter of 400 is 100 units, kept at the left edge, 540 - 200 = 340.
    image.SetFillAmount(0.25f);
    Rect r = DrawnBounds();
    EXPECT_NEAR(r.x, 340.0f, 1.0f);
    EXPECT_NEAR(r.width, 100.0f, 1.0f);
    // The same 100 units are now kept at the right edge, 740.
    image.SetFillReversed(true);
    r = DrawnBounds();
    EXPECT_NEAR(r.x + r.width, 740.0f, 1.0f);
    EXPECT_NEAR(r.width, 100.0f, 1.0f);

    // A radial quarter of a square, clockwise from 12 o'clock, covers its top-right quadrant.
    image.SetShape(Image::Shape::Solid);
    Rt(bar).SetSizeDelta({200, 200});
    image.SetFillMethod(Image::FillMethod::Radial);
    image.SetFillReversed(false);
    // The remaining quadrant runs from the centre (540, 960) to (640, 1060), so its lower left
    // corner is the centre of the image.
    image.SetFillAmount(0.25f);
    r = DrawnBounds();
    EXPECT_NEAR(r.x, 540.0f, 0.5f);
    EXPECT_NEAR(r.y, 960.0f, 0.5f);
    EXPECT_NEAR(r.width, 100.0f, 0.5f);
    EXPECT_NEAR(r.height, 100.0f, 0.5f);
    image.SetFillAmount(0.0f);
    // Nothing filled means no vertices at all. The comma expression empties the mesh and rebuilds
    // it before looking.
    EXPECT_TRUE((mesh.Clear(), Canvas::BuildAll(mesh), mesh.Vertices().empty()));
}

TEST_F(GraphicsTest, CanvasGroupAlphaFadesTheSubtree) {
    GameObject& panel = Element("Panel", {300, 300});
    Element("Inner", {100, 100}, {0, 0}, &panel);
    panel.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    Canvas::BuildAll(mesh);
    ASSERT_FALSE(mesh.Vertices().empty());
    for (const UiVertex& v : mesh.Vertices()) {
        // An upper bound, since a vertex may be fainter than its group but not stronger.
        EXPECT_LE(v.color.a, 0.5f + 1e-6f);
    }
    panel.GetComponent<CanvasGroup>()->SetAlpha(0.0f);
    // The mesh still holds the first build and is not cleared here, so BuildAll has to start it
    // afresh for the check to hold.
    Canvas::BuildAll(mesh);
    EXPECT_TRUE(mesh.Vertices().empty());
}

TEST_F(GraphicsTest, ArrowDrawsInsideItsSquare) {
    GameObject& go = Element("Arrow", {200, 100}, {0, 0}, nullptr, false);
    go.AddComponent<Arrow>();
    // The element is 200 x 100; the arrow keeps to a square of the shorter side instead of
    // stretching.
    ExpectDrawnInsideCentredSquare(100.0f);
}

}
