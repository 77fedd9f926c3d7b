/*
 * Draws one full screen of the game's widgets, a HUD with a popup over it, and checks the captured
 * picture by sampling pixels. The fixture adds the event system and the UI overlay to an offscreen
 * engine; the test then builds the element tree, runs two frames and reads back colours at places
 * computed from the elements' own screen rectangles. Most thresholds are loose channel
 * comparisons, so they tolerate blending and smoothed edges. A last step sends a click to a drawn
 * button to show that the same tree takes input.
 */
#include "common/GameIcon.h"
#include "common/GameWidgets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/UiOverlay.h"
#include "engine/gfx/UiRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"
#include "support/OffscreenGlTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace engine;
using UiColor = engine::ui::Color;
using engine::ui::RectTransform;
using engine::ui::UiFactory;

namespace {

using test_support::PixelAt;
using test_support::Rgb;

Vector2 Center(GameObject& go) {
    return ui::EventSystem::CenterOf(go);
}

// Pixels inside an element's screen rectangle that `test` accepts.
template <typename F>
int CountIn(const gfx::Image& image, GameObject& go, F test) {
    // Both bounds are truncated to whole pixels and the end is exclusive: x 10.5 with width 4
    // visits columns 10 to 13. An empty rectangle visits none and gives 0.
    ui::Rect r = RectTransform::Of(go).ScreenRect();
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.height); ++y) {
        for (int x = int(r.x); x < int(r.x + r.width); ++x) {
            // Half a pixel is added to sample at the pixel's centre and not on the border between
            // two.
            if (test(PixelAt(image, Vector2(float(x) + 0.5f, float(y) + 0.5f)))) {
                ++n;
            }
        }
    }
    return n;
}

// Returns the same object so that placing can wrap a creation call and still yield the element for
// later use.
GameObject& Place(GameObject& go, const Vector2& position) {
    RectTransform::Of(go).SetAnchoredPosition(position);
    return go;
}

class GameWidgetsVisualTest : public test_support::OffscreenGlTest {
protected:
    void SetUp() override {
        // The base goes first because it provides the gfx that the overlay is built on. A skip
        // inside it only returns from that function, so IsSkipped has to be asked here before
        // going on.
        OffscreenGlTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        engine.AddSystem<ui::EventSystem>();
        overlay = &engine.AddSystem<gfx::UiOverlay>(*gfx);
    }

    // Owned by the engine; null until SetUp has passed its skip check.
    gfx::UiOverlay* overlay = nullptr;
};

TEST_F(GameWidgetsVisualTest, PopupWithButtonsTextAndEveryIconLooksLikeTheGame) {
    // Behind the popup: sky and a striped pitch, as the game shows them.
    ui::Canvas& hud = ui::Canvas::Create("Hud");
    GameObject& root = hud.GetGameObject();
    UiFactory::Fill(root, "Sky", UiColor::Hex(0x59c8ff));
    for (int i = 0; i < 6; ++i) {
        ui::Image& stripe =
            UiFactory::Fill(root, "Stripe", i % 2 ? UiColor::Hex(0x4fb43f) : UiColor::Hex(0x5fc64c));
        // Each stripe takes a twelfth of the height, so the six cover the lower half: the last
        // runs from 5/12 to 6/12. Above that the sky stays visible, which the dimming check near
        // the end relies on.
        RectTransform::Of(stripe.GetGameObject())
            .SetAnchors(Vector2(0, i / 12.0f), Vector2(1, (i + 1) / 12.0f));
    }

    GameObject& coinBar = UiFactory::Element(root, "CoinBar", Vector2(330, 100));
    RectTransform::Of(coinBar).SetAnchors(Vector2(0, 1), Vector2(0, 1));
    Place(coinBar, Vector2(215, -95));
    auto& coinBack = coinBar.AddComponent<ui::Image>();
    coinBack.SetShape(ui::Image::Shape::RoundedRect);
    coinBack.SetCornerRadius(50);
    coinBack.SetColor(UiColor::Hex(0x17324d, 0.45f));
    Place(GameWidgets::IconElement(coinBar, "Coin", GameIconType::Coin, 120).GetGameObject(), {-130, 0});
    ui::Text& coins = UiFactory::Label(coinBar, "Coins", "1 250", 62, Vector2(200, 90));
    Place(coins.GetGameObject(), {40, 2});

    GameObject& keys = UiFactory::Element(root, "Keys", Vector2(300, 100));
    RectTransform::Of(keys).SetAnchors(Vector2(0.5f, 1), Vector2(0.5f, 1));
    Place(keys, Vector2(0, -95));
    auto& keyRow = keys.AddComponent<ui::HorizontalLayoutGroup>();
    keyRow.SetSpacing(10);
    keyRow.SetChildAlignment(ui::TextAnchor::MiddleCenter);
    for (int i = 0; i < 3; ++i) {
        GameIcon& key = GameWidgets::IconElement(keys, "KeySlot", GameIconType::Key, 90);
        if (i == 2) {
            // The third slot is tinted dark and mostly transparent to look like a key not yet
            // collected.
            key.SetColor(UiColor::Hex(0x1d2a3a, 0.35f));
        }
    }
    ui::Button& settings = GameWidgets::IconButton(root, "Settings", GameIconType::Gear,
                                                   GameWidgets::ButtonStyle::Secondary, 120);
    RectTransform::Of(settings.GetGameObject()).SetAnchors(Vector2(1, 1), Vector2(1, 1));
    Place(settings.GetGameObject(), Vector2(-95, -95));

    // Stage bar: passed stages filled, the current one half-filled, the next empty, level numbers at the
    // ends.
    GameObject& stages = UiFactory::Element(root, "Stages", Vector2(760, 90));
    RectTransform::Of(stages).SetAnchors(Vector2(0.5f, 1), Vector2(0.5f, 1));
    Place(stages, Vector2(0, -220));
    auto& stageRow = stages.AddComponent<ui::HorizontalLayoutGroup>();
    stageRow.SetSpacing(26);
    stageRow.SetChildAlignment(ui::TextAnchor::MiddleCenter);
    // Badges and rings share one row that follows the order of creation, so this is called once
    // before the rings and once after. The row needs 90 + 4 * 64 + 90 plus five gaps of 26, which
    // is 566 of the 760 available.
    auto levelBadge = [&](const char* name, const char* number) {
        GameObject& badge = UiFactory::Element(stages, name, Vector2(90, 90));
        auto& disc = badge.AddComponent<ui::Image>();
        disc.SetShape(ui::Image::Shape::Circle);
        disc.SetColor(UiColor::Hex(0xff8a3d));
        UiFactory::Label(badge, "Number", number, 46, Vector2(80, 80));
    };
    levelBadge("LevelNow", "12");
    for (int i = 0; i < 4; ++i) {
        GameObject& ring = UiFactory::Element(stages, "Stage", Vector2(64, 64));
        auto& back = ring.AddComponent<ui::Image>();
        back.SetShape(ui::Image::Shape::Circle);
        back.SetColor(UiColor::Hex(0x17324d, 0.35f));
        back.SetBorder(7, UiColor::Hex(0xffffff));
        GameObject& fill = UiFactory::Element(ring, "Fill", Vector2(40, 40));
        auto& disc = fill.AddComponent<ui::Image>();
        disc.SetShape(ui::Image::Shape::Circle);
        // Only the inner disc is scaled, so the ring keeps its size: the 40 unit disc becomes 22
        // for the current stage and vanishes for the next.
        RectTransform::Of(fill).SetLocalScale(Vector2(i < 2 ? 1.0f : i == 2 ? 0.55f : 0.0f));
    }
    levelBadge("LevelNext", "13");

    // The popup over a dimmed screen.
    ui::Canvas& popupCanvas = ui::Canvas::Create("Popup", 10);
    GameObject& popupRoot = popupCanvas.GetGameObject();
    UiFactory::Fill(popupRoot, "Dim", UiColor::Hex(0x0b1a2b, 0.55f));
    ui::Image& panel = UiFactory::Panel(popupRoot, "Panel", Vector2(960, 1380), UiColor::Hex(0xfffaf0));
    GameObject& p = panel.GetGameObject();
    Place(p, Vector2(0, -120));
    // 690 is half the panel's height of 1380, so the ribbon's centre lies on the panel's top edge.
    Place(UiFactory::Ribbon(p, "Ribbon", "LEVEL COMPLETE", Vector2(760, 150)), Vector2(0, 690));
    GameObject& starA =
        Place(GameWidgets::IconElement(p, "Star1", GameIconType::StarFull, 170).GetGameObject(), {-200, 500});
    Place(GameWidgets::IconElement(p, "Star2", GameIconType::StarFull, 210).GetGameObject(), {0, 530});
    Place(GameWidgets::IconElement(p, "Star3", GameIconType::StarEmpty, 170).GetGameObject(), {200, 500});
    RectTransform::Of(starA).SetLocalRotation(12);

    GameObject& reward = UiFactory::Element(p, "Reward", Vector2(400, 110));
    Place(reward, Vector2(0, 340));
    GameObject& coin =
        Place(GameWidgets::IconElement(reward, "Coin", GameIconType::Coin, 100).GetGameObject(), {-110, 0});
    ui::Text& rewardText = UiFactory::Label(reward, "Amount", "+250", 80, Vector2(240, 110),
                                            UiColor::Hex(0xffc42e), UiColor::Hex(0x7a4a00));
    Place(rewardText.GetGameObject(), {60, 0});

    // The size fits the cells exactly: five columns take 5 * 150 + 4 * 24 = 846 and three rows
    // take 3 * 150 + 2 * 24 = 498. More than fifteen icons would need a fourth row and a taller
    // element.
    GameObject& grid = UiFactory::Element(p, "Icons", Vector2(846, 498));
    Place(grid, Vector2(0, 30));
    auto& layout = grid.AddComponent<ui::GridLayoutGroup>();
    layout.SetCellSize(Vector2(150, 150));
    layout.SetSpacing(Vector2(24, 24));
    layout.SetColumnCount(5);
    // Remembers the tiles for the per-icon check at the end; the element tree keeps them alive.
    std::vector<GameObject*> tiles;
    for (int i = 0; i < GameIcon::COUNT; ++i) {
        // The cast needs the icon values to run from 0 to COUNT - 1 without gaps. The tile carries
        // the icon's name, which the later trace prints when a check fails.
        GameObject& tile = UiFactory::Element(grid, GameIcon::Name(GameIconType(i)), Vector2(150, 150));
        auto& back = tile.AddComponent<ui::Image>();
        back.SetShape(ui::Image::Shape::RoundedRect);
        back.SetCornerRadius(34);
        // This colour and the edge colour below are repeated as numbers in the per-icon check;
        // change them together, or bare tiles would count as drawn icons.
        back.SetColor(UiColor::Hex(0x3f8fd9));
        back.SetBottomEdge(10, UiColor::Hex(0x2a6aab));
        Place(GameWidgets::IconElement(tile, "Icon", GameIconType(i), 112).GetGameObject(), {0, 5});
        tiles.push_back(&tile);
    }

    GameObject& vibration = UiFactory::Element(p, "VibrationRow", Vector2(600, 110));
    Place(vibration, Vector2(0, -310));
    Place(GameWidgets::IconElement(vibration, "Icon", GameIconType::VibrationOn, 100).GetGameObject(),
          {-240, 0});
    ui::Text& vibrationLabel = UiFactory::Label(vibration, "Label", "Vibration", 50, Vector2(240, 90),
                                                UiColor::Hex(0x2d3a4a), UiColor::Hex(0, 0.0f));
    Place(vibrationLabel.GetGameObject(), {-50, 0});
    Place(UiFactory::Switch(vibration, "Switch", true).GetGameObject(), {210, 0});

    ui::Button& video =
        GameWidgets::PillButton(p, "Video", "x5", GameWidgets::ButtonStyle::Video, Vector2(400, 140));
    Place(video.GetGameObject(), Vector2(-215, -460));
    ui::Button& price =
        GameWidgets::PillButton(p, "Price", "250", GameWidgets::ButtonStyle::Price, Vector2(400, 140));
    Place(price.GetGameObject(), Vector2(215, -460));
    ui::Button& next =
        GameWidgets::PillButton(p, "Next", "NEXT", GameWidgets::ButtonStyle::Primary, Vector2(600, 170));
    Place(next.GetGameObject(), Vector2(0, -630));
    int clicks = 0;
    // The lambda refers to the local counter, which is declared first and so outlives the
    // connection.
    Connection clickConnection = next.OnClick.Subscribe([&] { ++clicks; });

    engine.RunFrames(2);
    ASSERT_NE(overlay->GetRenderer(), nullptr);
    ASSERT_TRUE(overlay->GetRenderer()->Ready());
    EXPECT_GT(overlay->GetRenderer()->DrawCount(), 0);
    // Shapes and glyphs share batches: a whole screen takes only a few texture and scissor
    // changes; within them, runs of shapes and of glyphs take a draw each.
    EXPECT_LT(overlay->GetRenderer()->BatchCount(), 8);
    EXPECT_LT(overlay->GetRenderer()->DrawCount(), 64);

    // No frame is run after this point, so all the probes read the same picture.
    const gfx::Image& image = gfx->CapturedFrame();
    ASSERT_EQ(image.width, Screen::Width());
    const auto path = std::filesystem::temp_directory_path() / "swerve_ui_visual_test.png";
    ASSERT_TRUE(gfx::WritePng(image, path.string()));
    KeepScreenshot(image, "ui_visual_test.png");

    // The reward coin is gold.
    Rgb gold = PixelAt(image, Center(coin) + Vector2(0, 4));
    EXPECT_GT(gold.r, 200);
    EXPECT_GT(gold.g, 140);
    EXPECT_LT(gold.b, 120);

    // The primary button is green with a darker bottom edge, and its caption is white with a dark outline.
    GameObject& nextGo = next.GetGameObject();
    ui::Rect nr = RectTransform::Of(nextGo).ScreenRect();
    // Taken at 12% of the width to stay left of the centred caption. Heights count from the bottom
    // here, so the edge sample below, 3 pixels up, falls in the darker strip.
    Rgb face = PixelAt(image, Vector2(nr.x + nr.width * 0.12f, nr.y + nr.height * 0.55f));
    Rgb edge = PixelAt(image, Vector2(nr.x + nr.width * 0.5f, nr.y + 3.0f));
    EXPECT_GT(face.g, face.r + 40);
    EXPECT_GT(face.g, face.b + 40);
    EXPECT_LT(edge.g, face.g - 30);
    // The lookup is by child name and its result is used at once, so a renamed child in the pill
    // button breaks this test.
    GameObject& label = RectTransform::Of(nextGo).GetTransform().Find("Label")->Owner();
    // Counts are used because single glyph pixels shift with font and scale. The first counts the
    // white fill, the second the dark outline.
    EXPECT_GT(CountIn(image, label, [](Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; }), 200);
    EXPECT_GT(CountIn(image, label, [](Rgb c) { return c.r < 60 && c.g < 90 && c.b < 60; }), 100);

    // The video button is purple with a white play icon.
    Rgb purple = PixelAt(image, Vector2(RectTransform::Of(video.GetGameObject()).ScreenRect().x + 30,
                                        Center(video.GetGameObject()).y + 10));
    EXPECT_GT(purple.b, purple.g + 60);
    EXPECT_GT(purple.r, purple.g + 30);
    GameObject& play = RectTransform::Of(video.GetGameObject()).GetTransform().Find("Icon")->Owner();
    EXPECT_GT(CountIn(image, play, [](Rgb c) { return c.r > 240 && c.g > 240 && c.b > 240; }), 50);

    // The screen behind the popup is dimmed.
    Rgb sky = PixelAt(image, Vector2(8, float(image.height) * 0.5f));
    EXPECT_LT(sky.b, 0xff * 0.6);
    EXPECT_GT(sky.b, sky.r);

    // Every icon drew something over its tile.
    for (GameObject* tile : tiles) {
        SCOPED_TRACE(tile->Name());
        // A test that accepts everything turns the count into the tile's area in pixels, so the
        // limit below scales with the screen.
        int total = CountIn(image, *tile, [](Rgb) { return true; });
        int drawn = CountIn(image, *tile, [](Rgb c) {
            // A pixel counts when its summed channel distance from both tile colours exceeds 60.
            // White is 342 from the face and 446 from the edge, so it counts; a slightly blended
            // face pixel does not.
            return std::abs(c.r - 0x3f) + std::abs(c.g - 0x8f) + std::abs(c.b - 0xd9) > 60 &&
                   std::abs(c.r - 0x2a) + std::abs(c.g - 0x6a) + std::abs(c.b - 0xab) > 60;
        });
        // The panel showing outside the rounded corners counts too. For a tile of 150 pixels that
        // is about 992 of 22500, well below the required eighth of 2812, so corners alone cannot
        // pass.
        EXPECT_GT(drawn, total / 8);
    }

    // The drawn button also works: a click through the event system reaches it.
    EXPECT_TRUE(engine.GetSystem<ui::EventSystem>()->Click(nextGo));
    // Exactly one, so a click delivered twice fails as well.
    EXPECT_EQ(clicks, 1);
}

}
