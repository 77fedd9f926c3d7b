/*
 * Checks how rectangles are placed: the scaling of the canvas to the screen, anchors and offsets,
 * pivots and rotation, and the layout groups. Most tests build elements, run Canvas::UpdateAll so
 * the layout settles, and compare screen rectangles with sums worked out by hand. The fixture's
 * screen is 1080 x 1920 with y growing upwards, so top edges are y plus height. The last two tests
 * deal with a canvas that covers the screen and what is then left out of the drawing.
 */
#include "UiFixture.h"

#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/ExpectNear.h"

using namespace engine;
using namespace engine::ui;
using test_support::ExpectNear;

namespace {

class LayoutTest : public UiFixture {};

// One screen with the scaler settings to apply and the results to expect. The expected canvas size
// is the screen size divided by the expected scale.
struct ScreenCase {
    const char* label;
    int width;
    int height;
    Vector2 reference;
    // 0 takes the scale from the widths, 1 from the heights.
    float match;
    float scale;
    Vector2 canvasSize;
};

TEST_F(LayoutTest, CanvasScalesToPortraitAndTabletScreens) {
    // On 1536 x 2048 with a 1080 x 1920 reference, matching the width gives 1536 / 1080 = 1.422
    // and a canvas 2048 / 1.422 = 1440 high. Matching the height gives 2048 / 1920 = 1.067 and a
    // canvas 1440 wide.
    const ScreenCase cases[] = {
        {"9:16 at reference", 1080, 1920, {1080, 1920}, 0.0f, 1.0f, {1080, 1920}},
        {"9:16 smaller", 720, 1280, {1080, 1920}, 0.0f, 720.0f / 1080.0f, {1080, 1920}},
        {"3:4 match width", 1536, 2048, {1080, 1920}, 0.0f, 1536.0f / 1080.0f, {1080, 1440}},
        {"3:4 match height", 1536, 2048, {1080, 1920}, 1.0f, 2048.0f / 1920.0f, {1440, 1920}},
        {"3:4 tablet reference", 1536, 2048, {1536, 2048}, 0.0f, 1.0f, {1536, 2048}},
    };
    GameObject& corner = Element("Corner", {100, 50});
    Rt(corner).SetAnchors({1, 1}, {1, 1});
    // The pivot is the same corner as the anchor, so the offsets below are the gaps between the
    // element's corner and the canvas's.
    Rt(corner).SetPivot({1, 1});
    Rt(corner).SetAnchoredPosition({-20, -30});
    GameObject& bottom = Element("Bottom", {0, 200});
    // Stretched across the width, so the width of 0 given above means no difference from the
    // canvas.
    Rt(bottom).SetAnchors({0, 0}, {1, 0});
    Rt(bottom).SetPivot({0.5f, 0});
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.label);
        Screen::SetSize(c.width, c.height);
        auto* scaler = canvas->GetGameObject().GetComponent<CanvasScaler>();
        scaler->SetReferenceResolution(c.reference);
        scaler->SetMatchWidthOrHeight(c.match);
        // The new screen size and scaler settings reach the rectangles through this update.
        Canvas::UpdateAll();
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
        ExpectNear(Rt(canvas->GetGameObject()).Size(), c.canvasSize, 0.05f);
        // The corner element hugs the top-right corner, its offsets scaled with the canvas.
        Rect r = Rt(corner).ScreenRect();
        EXPECT_NEAR(r.x + r.width, float(c.width) - 20.0f * c.scale, 0.05f);
        EXPECT_NEAR(r.y + r.height, float(c.height) - 30.0f * c.scale, 0.05f);
        EXPECT_NEAR(r.width, 100.0f * c.scale, 0.05f);
        // The stretched bar spans the full width at any aspect.
        Rect b = Rt(bottom).ScreenRect();
        EXPECT_NEAR(b.x, 0.0f, 0.05f);
        EXPECT_NEAR(b.width, float(c.width), 0.05f);
        EXPECT_NEAR(b.height, 200.0f * c.scale, 0.05f);
    }
}

TEST_F(LayoutTest, NonPositiveReferenceResolutionIsRefused) {
    std::string error;
    auto old = Log::SetObserver([&](Log::Kind k, const std::string& line) {
        if (k == Log::Kind::Error) {
            error = line;
        }
    });
    auto* scaler = canvas->GetGameObject().GetComponent<CanvasScaler>();
    // A width of 0 would have to divide the screen width to give a scale, so the call is refused
    // and the default stays in force.
    scaler->SetReferenceResolution({0, 1920});
    Log::SetObserver(old);
    EXPECT_NE(error.find("reference resolution"), std::string::npos);
    ExpectNear(scaler->ReferenceResolution(), CanvasScaler::DEFAULT_REFERENCE);
}

TEST_F(LayoutTest, StretchedChildFollowsItsParentAndFixedOneKeepsItsSize) {
    GameObject& panel = Element("Panel", {600, 400});
    GameObject& fill = Element("Fill", {0, 0}, {0, 0}, &panel);
    // The order is left, bottom, right, top: 600 - 10 - 30 = 560 wide and 400 - 20 - 40 = 340
    // high.
    Rt(fill).Stretch(10, 20, 30, 40);
    GameObject& badge = Element("Badge", {50, 50}, {0, 0}, &panel);
    Rt(badge).SetAnchors({0, 1}, {0, 1});
    ExpectNear(Rt(fill).Size(), {560, 340});
    ExpectNear(Rt(fill).OffsetMin(), {10, 20});
    // Measured from the top right anchor, so a gap inside the parent is negative.
    ExpectNear(Rt(fill).OffsetMax(), {-30, -40});

    // The gaps stay and the size follows: 800 - 40 = 760 and 600 - 60 = 540.
    Rt(panel).SetSizeDelta({800, 600});
    Canvas::UpdateAll();
    ExpectNear(Rt(fill).Size(), {760, 540});
    Rect pr = Rt(panel).ScreenRect();
    Rect fr = Rt(fill).ScreenRect();
    EXPECT_NEAR(fr.x - pr.x, 10.0f, 0.01f);
    EXPECT_NEAR((pr.y + pr.height) - (fr.y + fr.height), 40.0f, 0.01f);
    ExpectNear(Rt(badge).Size(), {50, 50});
    // The badge stays on the panel's top-left corner as the panel grows.
    ExpectNear(Rt(badge).ScreenPosition(), Vector2(pr.x, pr.y + pr.height));

    // Moving one edge keeps the other.
    Rt(fill).SetOffsetMin({0, 0});
    Canvas::UpdateAll();
    // With the left and bottom gaps gone, the right and top ones remain: 800 - 30 = 770 and 600 -
    // 40 = 560.
    ExpectNear(Rt(fill).Size(), {770, 560});
    ExpectNear(Rt(fill).OffsetMax(), {-30, -40});
}

TEST_F(LayoutTest, ScreenPositionFollowsPivotScaleRotationAndDirectTransformMoves) {
    GameObject& e = Element("E", {200, 100}, {100, -50});
    Canvas::UpdateAll();
    // Anchored at the centre: 540 + 100 and 960 - 50.
    ExpectNear(Rt(e).ScreenPosition(), {640, 910});
    Rt(e).SetPivot({0, 0});
    // The pivot is what sits at the anchored position, so with the pivot at the lower left corner
    // that corner moves to the point.
    ExpectNear(Rt(e).ScreenRect().Min(), {640, 910});
    Rt(e).SetLocalScale({2, 2});
    ExpectNear(Rt(e).ScreenRect().Size(), {400, 200});
    Rt(e).SetLocalRotation(90.0f);
    Rect r = Rt(e).ScreenRect();
    // Turned by 90 degrees, the 400 x 200 rectangle has bounds of 200 x 400.
    ExpectNear(r.Size(), {200, 400});
    EXPECT_NEAR(Rt(e).LocalRotation(), 90.0f, 1e-3f);
    // Moving the transform in world space is seen as a new anchored position.
    Rt(e).SetScreenPosition({100, 200});
    ExpectNear(Rt(e).AnchoredPosition(), {100 - 540, 200 - 960});
    Canvas::UpdateAll();
    // The update must keep the moved position and not restore the earlier anchored one.
    ExpectNear(Rt(e).ScreenPosition(), {100, 200});
}

TEST_F(LayoutTest, VerticalHorizontalAndGridGroupsPlaceChildrenInOrder) {
    GameObject& column = Element("Column", {400, 1000});
    auto& v = column.AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom: children start 20 below the top edge and get 400 - 10
    // - 10 = 380 of width.
    v.SetPadding({10, 10, 20, 0});
    v.SetSpacing(5);
    // With these flags heights stay as set and widths are stretched. The row below passes them the
    // other way round, and its children keep their heights and share the width.
    v.SetControlChildSize(false, true);
    GameObject& a = Element("A", {100, 50}, {0, 0}, &column);
    GameObject& b = Element("B", {100, 80}, {0, 0}, &column);
    GameObject& hidden = Element("Hidden", {100, 80}, {0, 0}, &column);
    // A hidden child takes neither room nor spacing, so C follows B after a single gap of 5.
    hidden.SetActive(false);
    GameObject& c = Element("C", {100, 30}, {0, 0}, &column);
    Canvas::UpdateAll();
    Rect col = Rt(column).ScreenRect();
    float top = col.y + col.height;
    // Adding the element's height turns its lower edge into its upper one.
    EXPECT_NEAR(Rt(a).ScreenRect().y + 50, top - 20, 0.01f);
    EXPECT_NEAR(Rt(b).ScreenRect().y + 80, top - 20 - 50 - 5, 0.01f);
    EXPECT_NEAR(Rt(c).ScreenRect().y + 30, top - 20 - 50 - 5 - 80 - 5, 0.01f);
    EXPECT_NEAR(Rt(b).ScreenRect().width, 380.0f, 0.01f);
    EXPECT_NEAR(Rt(b).ScreenRect().x, col.x + 10, 0.01f);

    GameObject& row = Element("Row", {300, 100}, {0, 600});
    auto& h = row.AddComponent<HorizontalLayoutGroup>();
    h.SetSpacing(10);
    h.SetControlChildSize(true, false);
    GameObject& r1 = Element("R1", {10, 40}, {0, 0}, &row);
    GameObject& r2 = Element("R2", {10, 40}, {0, 0}, &row);
    Canvas::UpdateAll();
    // (300 - 10) / 2 = 145 for either child, whatever width it had; the second starts 145 + 10 =
    // 155 further right.
    EXPECT_NEAR(Rt(r1).ScreenRect().width, 145.0f, 0.01f);
    EXPECT_NEAR(Rt(r2).ScreenRect().x - Rt(r1).ScreenRect().x, 155.0f, 0.01f);

    GameObject& grid = Element("Grid", {330, 10}, {0, -600});
    auto& g = grid.AddComponent<GridLayoutGroup>();
    g.SetCellSize({100, 100});
    g.SetSpacing({10, 10});
    // Lets the grid replace its own height of 10 by what the rows need: 3 x 100 + 2 x 10 = 320.
    g.SetFitContent(true);
    std::vector<GameObject*> cells;
    for (int i = 0; i < 7; ++i) {
        cells.push_back(&Element("Cell" + std::to_string(i), {1, 1}, {0, 0}, &grid));
    }
    Canvas::UpdateAll();
    // Three columns fit 330 units; seven cells make three rows and the grid grows to hold them.
    EXPECT_NEAR(Rt(grid).Size().y, 320.0f, 0.01f);
    Rect gr = Rt(grid).ScreenRect();
    Rect c4 = Rt(*cells[4]).ScreenRect();
    // Cell 4 is the middle one of the second row, so one cell and one gap, 100 + 10, lie both to
    // its left and above it.
    ExpectNear(Vector2(c4.x - gr.x, (gr.y + gr.height) - (c4.y + c4.height)), {110, 110});
}

}

TEST_F(LayoutTest, TheScreenIsCoveredOnlyWhileACoveringCanvasIsActiveAndOpaque) {
    EXPECT_FALSE(engine::ui::Canvas::ScreenCovered()) << "an ordinary canvas covers nothing";
    engine::ui::Canvas& loading = engine::ui::Canvas::Create("Loading", 100);
    EXPECT_FALSE(engine::ui::Canvas::ScreenCovered());
    // A high sort order did not cover the screen by itself; the canvas has to be marked as
    // covering.
    loading.SetCoversScreen(true);
    EXPECT_TRUE(engine::ui::Canvas::ScreenCovered()) << "no canvas group: full alpha";
    auto& group = loading.GetGameObject().AddComponent<engine::ui::CanvasGroup>();
    EXPECT_TRUE(engine::ui::Canvas::ScreenCovered());
    group.SetAlpha(0.99f);
    EXPECT_FALSE(engine::ui::Canvas::ScreenCovered()) << "fading: the scene beneath shows through";
    // Back to full alpha, so that being inactive is the sole reason for the last result.
    group.SetAlpha(1.0f);
    loading.GetGameObject().SetActive(false);
    EXPECT_FALSE(engine::ui::Canvas::ScreenCovered()) << "a hidden canvas covers nothing";
}

// Compares three builds of the same scene by index count: nothing covering, one canvas covering,
// and that canvas half faded.
TEST_F(LayoutTest, CanvasesBeneathACoveringOneAreLaidOutButNotDrawn) {
    Element("Menu", Vector2(200.0f, 100.0f));
    engine::ui::Canvas& loading = engine::ui::Canvas::Create("Loading", 100);
    Element("Backdrop", Vector2(1080.0f, 1920.0f), Vector2(0.0f), &loading.GetGameObject());
    // Sorted above the covering canvas at 100, so its popup must still be drawn.
    engine::ui::Canvas& popups = engine::ui::Canvas::Create("Popups", 200);
    Element("Popup", Vector2(300.0f, 300.0f), Vector2(0.0f), &popups.GetGameObject());
    engine::ui::UiMesh all;
    engine::ui::Canvas::BuildAll(all);
    loading.SetCoversScreen(true);
    engine::ui::UiMesh covered;
    engine::ui::Canvas::BuildAll(covered);
    // Three quads, then two: the menu's is left out, the covering canvas's and the one above stay.
    EXPECT_EQ(covered.Indices().size() * 3, all.Indices().size() * 2);
    EXPECT_FALSE(canvas->Nodes().empty()) << "the canvas beneath is still laid out";
    auto& group = loading.GetGameObject().AddComponent<engine::ui::CanvasGroup>();
    // A canvas that lets the scene through no longer covers it, so the menu's quad comes back.
    group.SetAlpha(0.5f);
    engine::ui::UiMesh fading;
    engine::ui::Canvas::BuildAll(fading);
    EXPECT_EQ(fading.Indices().size(), all.Indices().size()) << "fading, everything shows";
}
