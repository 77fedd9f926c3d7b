/*
 * Builds meshes for outlines, images and text without a renderer and checks their geometry by
 * counting the triangles that lie over chosen points. `Cover` does the counting: 0 means nothing
 * is drawn there, 1 a single layer, and more means overdraw. The outline tests feed it shapes
 * paired with points inside and outside them, and the image test uses it to see which layers are
 * left out. The text and atlas tests read vertices and texels directly, and need a default font to
 * be found.
 */
#include "UiFixture.h"

#include "engine/render/RenderTexture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiMesh.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {

// Triangles of `mesh` that contain `p`; with `solidOnly`, only those whose corners all have colour
// (the feathered rims fade to clear on their outer side).
int Cover(const UiMesh& mesh, const Vector2& p, bool solidOnly = false) {
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    int count = 0;
    // Three indices make a triangle; the bound `i + 2` also keeps an incomplete last group from
    // being read.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const UiVertex& a = v[idx[i]];
        const UiVertex& b = v[idx[i + 1]];
        const UiVertex& c = v[idx[i + 2]];
        if (solidOnly && (a.color.a <= 0.0f || b.color.a <= 0.0f || c.color.a <= 0.0f)) {
            continue;
        }
        // Cross product of the edge with the vector to `p`: its sign tells on which side of the
        // edge `p` lies.
        auto side = [&](const Vector2& e0, const Vector2& e1) {
            return (e1.x - e0.x) * (p.y - e0.y) - (e1.y - e0.y) * (p.x - e0.x);
        };
        const float s0 = side(a.position, b.position);
        const float s1 = side(b.position, c.position);
        const float s2 = side(c.position, a.position);
        // Three equal signs mean inside, for either winding. The comparisons are strict, so a
        // point exactly on a shared edge or corner counts for no triangle; test points have to
        // keep off the edges.
        if ((s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0)) {
            ++count;
        }
    }
    return count;
}

// A five-pointed star around `c`: not convex, so it is filled from its centre.
std::vector<Vector2> Star(const Vector2& c, float outer, float inner) {
    std::vector<Vector2> pts;
    // Points are 36 degrees apart, starting straight up at `outer`, and odd ones sit at `inner`.
    // With centre (250, 250) and radii 150 and 60 the first tip is (250, 400).
    for (int i = 0; i < 10; ++i) {
        const float a = 3.14159265f * 0.5f + float(i) * 3.14159265f / 5.0f;
        const float r = i % 2 ? inner : outer;
        pts.push_back(c + Vector2(std::cos(a), std::sin(a)) * r);
    }
    return pts;
}

// One shape for the fill test, with its name for the failure trace.
struct Outline {
    std::string name;
    std::vector<Vector2> points;
    // Points well inside and well outside.
    std::vector<Vector2> inside;
    std::vector<Vector2> outside;
};

// `pts` is reused between the shapes, so it is cleared before each path is built; the list keeps
// its own copy.
std::vector<Outline> Outlines() {
    std::vector<Outline> list;
    std::vector<Vector2> pts;
    UiMesh::RoundedRectPath(Rect{100, 100, 400, 200}, 0.0f, pts);
    list.push_back({"rectangle", pts, {{110, 110}, {300, 210}, {490, 290}}, {{95, 200}, {300, 305}}});
    pts.clear();
    // The corner's centre is (160, 160), so (104, 104) is about 79 away from it, past the radius
    // of 60, though still within the rectangle.
    UiMesh::RoundedRectPath(Rect{100, 100, 400, 200}, 60.0f, pts);
    list.push_back({"rounded rectangle", pts, {{300, 200}, {130, 200}, {300, 110}}, {{104, 104}, {300, 95}}});
    pts.clear();
    // A radius of 60 is half the height of 120, which turns both ends into half circles.
    UiMesh::RoundedRectPath(Rect{100, 100, 400, 120}, 60.0f, pts);
    list.push_back({"pill", pts, {{110, 160}, {300, 160}, {490, 160}}, {{104, 104}, {300, 225}}});
    pts.clear();
    UiMesh::EllipsePath(Rect{100, 100, 300, 300}, 96, pts);
    list.push_back({"circle", pts, {{250, 250}, {110, 250}, {250, 390}}, {{110, 110}, {390, 390}}});
    // The star is filled from its centre, where the triangles meet, so the inner point is (255,
    // 255) and not (250, 250). The outer point (320, 320) lies in the notch between two tips.
    list.push_back(
        {"star", Star({250, 250}, 150, 60), {{255, 255}, {252, 370}, {262, 205}}, {{250, 405}, {320, 320}}});
    return list;
}

TEST(UiMeshTest, FilledOutlinesCoverTheirInsideOnceAndNothingOutside) {
    for (const Outline& o : Outlines()) {
        SCOPED_TRACE(o.name);
        UiMesh mesh;
        mesh.AddPolygon(o.points, Color(1, 1, 1, 1));
        // Inside, only fully coloured triangles count, and exactly one is wanted: two would show
        // as a darker patch with a translucent colour.
        for (const Vector2& p : o.inside) {
            EXPECT_EQ(Cover(mesh, p, true), 1) << p.x << "," << p.y;
        }
        // Outside, the feathered rim counts as well, so these points lie beyond its reach.
        for (const Vector2& p : o.outside) {
            EXPECT_EQ(Cover(mesh, p), 0) << p.x << "," << p.y;
        }
    }
}

TEST(UiMeshTest, ConvexFillsKeepTheirTrianglesEdgesShort) {
    // A software rasterizer pays per block its triangles' edges cross: a fan of slivers from the
    // centre of a 96-sided circle has edges over thirty times its outline; halving keeps them few.
    std::vector<Vector2> circle;
    UiMesh::EllipsePath(Rect{0, 0, 400, 400}, 96, circle);
    UiMesh mesh;
    mesh.AddPolygon(circle, Color(1, 1, 1, 1), 0.0f);
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    // Edges shared by two triangles are added twice, as each triangle is charged for its own.
    float edges = 0.0f;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector2 a = v[idx[i]].position;
        const Vector2 b = v[idx[i + 1]].position;
        const Vector2 c = v[idx[i + 2]].position;
        edges += glm::distance(a, b) + glm::distance(b, c) + glm::distance(c, a);
    }
    const float outline = 3.14159265f * 400.0f;
    // The outline is about 1257 long, so the limit is about 18850. A fan from the centre would
    // have 2 * 96 edges of 200, which is 38400 before the outline is even added.
    EXPECT_LT(edges, outline * 15.0f);
    // Splitting a convex polygon of 96 corners without adding a point gives 96 - 2 = 94 triangles.
    // The count leaves no room for a feathered rim, which the 0 passed above turns off.
    EXPECT_EQ(idx.size(), std::size_t(94 * 3));
}

TEST(UiMeshTest, BandLeavesTheMiddleEmptyUnlessTheOutlineIsNotConvex) {
    std::vector<Vector2> panel;
    UiMesh::RoundedRectPath(Rect{100, 100, 400, 200}, 40.0f, panel);
    UiMesh mesh;
    // The rim of 8 straddles the outline, 4 to each side, and the band of 20 follows inwards. From
    // the top edge at y 300 the band therefore runs from 296 to 276: 286 is in it, 266 is past it,
    // and 310 is beyond the rim's end at 304.
    mesh.AddPolygonBand(panel, Color(0, 0, 0, 0.5f), 8.0f, 20.0f);
    EXPECT_EQ(Cover(mesh, {300, 200}), 0) << "the middle";
    EXPECT_EQ(Cover(mesh, {300, 300 - 4 - 10}), 1) << "inside the band";
    EXPECT_EQ(Cover(mesh, {100 + 4 + 10, 200}), 1) << "inside the band";
    EXPECT_EQ(Cover(mesh, {300, 300 - 4 - 30}), 0) << "past the band";
    EXPECT_EQ(Cover(mesh, {300, 310}), 0) << "outside the feather";

    UiMesh star;
    star.AddPolygonBand(Star({250, 250}, 150, 60), Color(0, 0, 0, 0.5f), 1.0f, 10.0f);
    EXPECT_EQ(Cover(star, {255, 255}, true), 1) << "a star is filled whole";
}

// Each comparison builds a second mesh from the same calls, so only the argument that differs can
// make the two unequal.
TEST(UiMeshTest, SameAsComparesTrianglesAndTexturePixelsButNeverCameraPictures) {
    UiTexture sheet(4, 4, UiTexture::Format::Rgba8);
    auto picture = std::make_shared<UiTexture>(std::make_shared<const RenderTexture>(64, 64));
    auto build = [&](const Color& color, const UiTexture* texture) {
        UiMesh mesh;
        mesh.AddRoundedRect(Rect{10, 10, 200, 100}, 20.0f, color);
        mesh.AddQuad(Rect{20, 20, 50, 50}, Rect{0, 0, 1, 1}, Color(1, 1, 1, 1), texture);
        return mesh;
    };
    const UiMesh first = build(Color(1, 0, 0, 1), &sheet);
    EXPECT_TRUE(first.SameAs(build(Color(1, 0, 0, 1), &sheet)));
    EXPECT_FALSE(first.SameAs(build(Color(1, 0, 0, 0.9f), &sheet))) << "a fading colour";
    // No pixel is really altered here: announcing a change is enough to make a mesh built before
    // it differ from one built after.
    sheet.MarkChanged();
    EXPECT_FALSE(first.SameAs(build(Color(1, 0, 0, 1), &sheet))) << "new pixels in the texture";
    // Both meshes get the same colour and the same texture object, so the inequality comes from
    // the render texture behind it alone.
    const UiMesh shown = build(Color(1, 0, 0, 1), picture.get());
    EXPECT_FALSE(shown.SameAs(build(Color(1, 0, 0, 1), picture.get()))) << "a camera draws anew every frame";
}

class ImageOverdrawTest : public UiFixture {};

// Calls `Populate` directly with a rectangle and a group opacity, so the layers can be counted
// without a canvas in between.
TEST_F(ImageOverdrawTest, ShadowAndEdgeUnderAnOpaqueFaceAreLeftOutWhereTheFaceHidesThem) {
    // A panel as the popups have it: shadow 18 below, 48 soft, a 14 high bottom edge.
    Image& panel = *Element("Panel", {600, 800}).GetComponent<Image>();
    panel.SetShape(Image::Shape::RoundedRect);
    panel.SetCornerRadius(56.0f);
    panel.SetBottomEdge(14.0f, Color::Hex(0xd0c8b8));
    panel.SetShadow(Vector2(0.0f, -18.0f), 48.0f, Color::Hex(0x000000, 0.35f));
    // Centred on the origin with y pointing up, so the bottom edge of the panel is at y -400.
    const Rect r{-300, -400, 600, 800};
    struct Case {
        const char* name;
        float faceAlpha;
        float groupAlpha;
        int coverAtCentre;
    };
    // The layers are shadow, bottom edge and face. An opaque face hides both others, giving 1; a
    // translucent face shows the edge, which still hides the shadow, giving 2; in a fading group
    // nothing is opaque, so all 3 are drawn.
    const Case cases[] = {{"opaque", 1.0f, 1.0f, 1},
                          {"translucent face over an opaque edge", 0.5f, 1.0f, 2},
                          {"fading group", 1.0f, 0.5f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.SetColor(Color::Hex(0xfdf8ef, c.faceAlpha));
        UiMesh built;
        panel.Populate(built, r, c.groupAlpha);
        EXPECT_EQ(Cover(built, {0, 0}), c.coverAtCentre) << "what lies under the middle of the face";
        // y -393 is the middle of the 14 high bottom edge.
        EXPECT_GE(Cover(built, {0, -400 + 7}, true), 1) << "the bottom edge still shows below the face";
        // The panel's corner circle has its centre at (-244, -344), about 53 from this point and
        // so within the radius of 56. For a face that begins 14 higher the distance is about 61,
        // which leaves the point to the edge layer.
        EXPECT_GE(Cover(built, {-290, -370}, true), 1) << "and round the face's lower corners";
        EXPECT_GE(Cover(built, {0, -400 - 20}), 1) << "the shadow still shows below the panel";
        // The shadow has no sideways offset, so only its softness can reach 15 past the side.
        EXPECT_GE(Cover(built, {-300 - 15, 0}), 1) << "and beside it";
    }
}

class TextOutlineTest : public UiFixture {};

TEST_F(TextOutlineTest, OutlinedTextIsOneQuadPerGlyphWithTheOutlineOnIt) {
    std::shared_ptr<Font> font = Font::Default();
    ASSERT_NE(font, nullptr) << "install fonts-dejavu-core";
    GameObject& go = Element("Title", {900, 200}, {0, 0}, nullptr, false);
    auto& text = go.AddComponent<Text>();
    text.SetText("GOAL");
    text.SetFontSize(100.0f);
    text.SetAutoSize(false);
    text.SetColor(Color::Hex(0xffffff));
    Canvas::UpdateAll();
    UiMesh plain;
    Canvas::BuildAll(plain);
    // Four letters with one quad of four vertices each.
    ASSERT_EQ(plain.Vertices().size(), 16u) << "four glyphs";

    text.SetOutline(7.0f, Color::Hex(0x102030));
    text.SetShadow(Vector2(0.0f, -8.0f), Color::Hex(0x000000, 0.5f));
    UiMesh outlined;
    Canvas::BuildAll(outlined);
    // The shadow quads come first, at 0 to 15, and the outlined glyphs follow from 16. The indices
    // below depend on that order.
    ASSERT_EQ(outlined.Vertices().size(), 32u) << "a shadow and an outlined glyph each";
    // Scale from the baked glyph to the 100 high text. The vertex holds the outline in atlas
    // units, so 7 on screen is stored as 7 / k; with k = 2 that would be 3.5.
    const float k = 100.0f / font->BakeSize();
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(outlined.Vertices()[i].outlineWidth, 0.0f) << "the shadow has none";
        const UiVertex& v = outlined.Vertices()[16 + i];
        EXPECT_NEAR(v.outlineWidth, 7.0f / k, 1e-3f);
        // The packed colour has red in its lowest byte and alpha in its highest, so 0x102030 reads
        // back to front behind a full alpha.
        EXPECT_EQ(v.outlineColor, 0xff302010u);
    }
    // The outlined quad holds the outline: it is wider than the glyph by the outline on each side.
    const float plainWidth = plain.Vertices()[1].position.x - plain.Vertices()[0].position.x;
    // Vertices 0 and 1 of a quad span its width; 16 and 17 are that pair for the first glyph after
    // the shadows.
    const float outlinedWidth = outlined.Vertices()[17].position.x - outlined.Vertices()[16].position.x;
    // Each side grows by the outline of 7 and a margin of 1, so the quad is 16 wider.
    EXPECT_NEAR(outlinedWidth - plainWidth, 2.0f * (7.0f + 1.0f), 0.5f);

    // An outline wider than the atlas keeps round each glyph is drawn as wide as it holds.
    text.SetOutline(40.0f, Color::Hex(0x102030));
    Canvas::BuildAll(outlined);
    EXPECT_NEAR(outlined.Vertices()[16].outlineWidth, Font::OUTLINE_REACH - 1.0f, 1e-3f);
}

TEST(FontAtlasTest, NearnessFallsFromTheGlyphToNothingAtTheOutlineReach) {
    std::shared_ptr<Font> font = Font::Default();
    ASSERT_NE(font, nullptr) << "install fonts-dejavu-core";
    const UiTexture& atlas = font->Atlas();
    ASSERT_EQ(atlas.PixelFormat(), UiTexture::Format::Glyph);
    const int size = atlas.Width();
    auto texel = [&](int x, int y, int channel) {
        // Texels are two bytes: channel 0 is the glyph's coverage and channel 1 its nearness.
        return int(atlas.Pixels()[std::size_t((y * size + x) * 2 + channel)]);
    };
    // Along the middle row of the I's box, out from its left side.
    const Font::Glyph& g = font->Find(U'I');
    const int y = int((g.uv.y + g.uv.height * 0.5f) * float(size));
    const int x0 = int(std::lround(g.uv.x * float(size)));
    int first = x0;
    while (texel(first, y, 0) < 128) {
        ++first;
    }
    EXPECT_EQ(texel(first, y, 1), 255) << "on the glyph";
    EXPECT_EQ(texel(first + 2, y, 1), 255) << "inside the glyph";
    int previous = 255;
    // Goes two texels beyond the reach, so the flat zero after the slope is checked too.
    for (int d = 1; d <= int(Font::OUTLINE_REACH) + 2; ++d) {
        const int nearness = texel(first - d, y, 1);
        EXPECT_LE(nearness, previous) << d << " texels out";
        // The glyph's edge is taken to lie half a texel out from `first`, hence d - 0.5. With a
        // reach of 10, the first texel out would expect 255 * 0.95, about 242. The tolerance below
        // equals 0.6 of a texel along the slope.
        const float expected = 255.0f * std::max(0.0f, 1.0f - (float(d) - 0.5f) / Font::OUTLINE_REACH);
        EXPECT_NEAR(float(nearness), expected, 255.0f * 0.6f / Font::OUTLINE_REACH) << d << " texels out";
        previous = nearness;
    }
    EXPECT_EQ(texel(first - int(Font::OUTLINE_REACH) - 2, y, 1), 0);
}

}
