/*
 * Opens the shop window over test services and checks its pages, skin preview, purchases and key
 * display, plus the top padding chosen for a screen shape. ShopScene gives each window test its
 * own canvas. A test first puts the wallet, the current skin or the goods in place, then calls
 * Open, because the window is expected to reflect that state as it opens. Later clicks and drags
 * go through the scene, and results are read from the window, the profile model, the store and the
 * logged events.
 */
#include "ui/ShopWindow.h"
#include "characters/HumanComponentTypes.h"
#include "characters/HumanInfo.h"
#include "characters/HumanoidRig.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/PopupScene.h"
#include "services/AnalyticsKeys.h"
#include "shop/IShopItem.h"
#include "shop/TamroShopGoods.h"
#include "shop/UnlockManager.h"
#include "ui/KeysView.h"
#include "ui/ShopListElement.h"
#include "ui/SkinWindowDrawer.h"
#include "ui/SwipeControllerV.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using testing_popups::PopupScene;
using Ui::ShopWindow;

namespace {

/// The popups' services with a shop window on its own canvas.
class ShopScene : public PopupScene {
public:
    // The base class is constructed first, so the services are in place before the canvas is
    // created.
    explicit ShopScene(std::vector<Shop::TamroShopGood> goods = testing_popups::DefaultGoods())
        : PopupScene(std::move(goods)), canvas(engine::ui::Canvas::Create("ShopCanvas")) {}
    // Removes the canvas and the window on it at once, while the base class and its services still
    // exist.
    ~ShopScene() { engine::GameObject::DestroyImmediate(canvas.GetGameObject()); }

    ShopWindow& Open() {
        window = &ShopWindow::Create(canvas.GetGameObject());
        window->Show({});
        // One second lets the opening finish, including any page turns it makes, before a test
        // looks at the window.
        Run(1.0f);
        return *window;
    }
    std::shared_ptr<Shop::IShopItem> Item(const std::string& id) {
        // Gives null when no item has this id, so callers must pass an id that is among the
        // scene's goods.
        for (const auto& item : Shop().Goods()) {
            if (item->InventoryId() == id) {
                return item;
            }
        }
        return nullptr;
    }

    engine::ui::Canvas& canvas;
    ShopWindow* window = nullptr;
};

}

TEST(ShopWindowTest, OpeningOnAKeySkinTurnsToItsPageInTwoStepsAndTheSecondHidesTheHintForGood) {
    ShopScene s;
    s.Shop().Open();
    s.Shop().Purchase(s.Item("key_a"), nullptr);
    // Buying does not put the skin on here; it is made current by hand, so that the window opens
    // on a skin from the third page.
    s.Model().SetCurrentSkinId("key_a");
    ShopWindow& window = s.Open();
    EXPECT_EQ(window.Pager()->CurrentPage(), 2);
    EXPECT_TRUE(window.Pager()->IsDotSelected(2));
    EXPECT_EQ(window.SelectedCategory(), 2);
    // Read with a fallback of 1, so the result is 0 only if the window really stored that the hint
    // is done with.
    EXPECT_EQ(s.scene.store.GetInt(ShopWindow::SHOULD_SHOW_CATEGORY_GUID, 1), 0);
    EXPECT_FALSE(window.IsGuideShown());
    EXPECT_TRUE(PopupScene::Shown("ShopKeys"));
    EXPECT_FALSE(PopupScene::Shown(ShopWindow::BUY_COINS_BUTTON));
}

TEST(ShopWindowTest, OnTheFirstPageTheHintShowsUntilASwipeTurnsThePage) {
    ShopScene s;
    ShopWindow& window = s.Open();
    EXPECT_EQ(window.Pager()->CurrentPage(), 0);
    EXPECT_TRUE(window.IsGuideShown());
    // A short drag leaves the page; a long one to the left turns it.
    ASSERT_TRUE(s.events->Drag(*engine::ui::Canvas::FindElement("ShopPager"), engine::Vector2(-40.0f, 0.0f)));
    s.Run(0.2f);
    EXPECT_EQ(window.Pager()->CurrentPage(), 0);
    EXPECT_TRUE(window.IsGuideShown());
    // This drag begins on a tile and not on the pager, so a swipe must turn the page even when it
    // starts on something clickable.
    ASSERT_TRUE(s.events->Drag(*engine::ui::Canvas::FindElement(ShopWindow::TileName(0, 0)),
                               engine::Vector2(-500.0f, 0.0f)));
    s.Run(0.2f);
    EXPECT_EQ(window.Pager()->CurrentPage(), 1);
    EXPECT_FALSE(window.IsGuideShown());
    EXPECT_EQ(s.scene.store.GetInt(ShopWindow::SHOULD_SHOW_CATEGORY_GUID, 1), 0);
}

TEST(ShopWindowTest, ALockedSkinIsPreviewedWithItsPriceButNotWorn) {
    ShopScene s;
    ShopWindow& window = s.Open();
    ASSERT_TRUE(s.Click(ShopWindow::TileName(0, 1)));
    ASSERT_NE(window.SelectedSkin(), nullptr);
    EXPECT_EQ(window.SelectedSkin()->InventoryId(), "coin_a");
    // The preview follows the selection, while the skin the player wears, checked below, stays the
    // default one both before and after closing.
    EXPECT_EQ(window.Drawer()->CurrentSkin(), window.SelectedSkin());
    EXPECT_TRUE(PopupScene::Shown(ShopWindow::COINS_UNLOCK_BUTTON));
    EXPECT_TRUE(window.Tile(0, 1)->IsLockShown());
    EXPECT_EQ(s.Model().CurrentSkinId(), "default_skin_id");
    bool hidden = false;
    window.Hide([&] { hidden = true; });
    s.Run(1.0f);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(s.Model().CurrentSkinId(), "default_skin_id");
}

TEST(ShopWindowTest, ThePreviewsCameraRunsWhileAFigureShowsAndDrawsAPictureOfTheSpotlightsPixels) {
    HumanComponentTypes::Register();
    // Uses the goods file at the default path instead of the small test list, so the preview has a
    // real figure to build.
    ShopScene s(Shop::TamroShopGoods::LoadFile(Shop::TamroShopGoods::DefaultPath())->Goods);
    s.scene.engine.AddSystem<engine::Resources>();
    ShopWindow& window = s.Open();
    Ui::SkinWindowDrawer& drawer = *window.Drawer();
    ASSERT_NE(drawer.CurrentView(), nullptr);
    ASSERT_NE(drawer.ViewCamera(), nullptr);
    EXPECT_TRUE(drawer.ViewCamera()->IsActiveAndEnabled());
    EXPECT_NE(engine::Camera::Main(), drawer.ViewCamera());
    // The camera draws the preview layer and not layer 0, and the figure sits on the preview
    // layer. Both halves are needed to keep the game out of the picture and the figure in it.
    EXPECT_TRUE(drawer.ViewCamera()->Draws(Ui::SkinWindowDrawer::PREVIEW_LAYER));
    EXPECT_FALSE(drawer.ViewCamera()->Draws(0)) << "nothing of the game";
    EXPECT_EQ(drawer.CurrentView()->Layer(), Ui::SkinWindowDrawer::PREVIEW_LAYER);
    // The figure a skin is judged by is drawn at full detail, however small the picture.
    HumanInfo* human = drawer.CurrentView()->GetComponent<HumanInfo>();
    ASSERT_NE(human, nullptr);
    ASSERT_NE(human->Body(), nullptr);
    const engine::SkinnedMeshRenderer* body = HumanoidRig::BodyRenderer(*human->Body());
    ASSERT_NE(body, nullptr);
    // Asks for the mesh at a small span of 10, where a coarser one might be picked, and expects
    // the full shared mesh.
    EXPECT_EQ(body->MeshForSpan(10.0f), body->SharedMesh().get());
    engine::GameObject* shown = engine::ui::Canvas::FindElement(ShopWindow::PREVIEW_IMAGE);
    ASSERT_NE(shown, nullptr);
    const engine::ui::Rect rect = engine::ui::RectTransform::Of(*shown).ScreenRect();
    ASSERT_NE(drawer.View(), nullptr);
    // The layout's size is fractional and a texture's is whole, so the expected width and height
    // are rounded to the nearest pixel.
    EXPECT_EQ(drawer.View()->Width(), static_cast<int>(std::lround(rect.width)));
    EXPECT_EQ(drawer.View()->Height(), static_cast<int>(std::lround(rect.height)));
    EXPECT_EQ(drawer.ViewCamera()->TargetTexture(), drawer.View());

    // A bigger screen gets a picture no longer than the cap, stretched over the image.
    engine::Screen::SetSize(2160, 3840);
    // Headless, the layout follows the screen when asked (drawing asks every frame).
    engine::ui::Canvas::UpdateAll();
    s.Run(0.2f);
    EXPECT_EQ(std::max(drawer.View()->Width(), drawer.View()->Height()),
              Ui::SkinWindowDrawer::MAX_VIEW_PIXELS);

    // Closing lets the figure and the picture go at once, and the preview with the window.
    const engine::Ref<engine::Camera> camera(drawer.ViewCamera());
    window.Hide(nullptr);
    EXPECT_EQ(drawer.CurrentView(), nullptr);
    EXPECT_EQ(drawer.View(), nullptr);
    EXPECT_FALSE(camera->IsActiveAndEnabled());
    EXPECT_EQ(camera->TargetTexture(), nullptr);
    s.Run(1.0f);
    EXPECT_FALSE(camera.IsValid());
}

TEST(ShopWindowTest, ASkinThatCannotBeBuiltLeavesThePreviewsCameraOffAndItsImageHidden) {
    HumanComponentTypes::Register();
    std::vector<Shop::TamroShopGood> goods = testing_popups::DefaultGoods();
    // The first good gets a figure that can be built and the second a path that leads to none.
    // Going from one to the other shows that the preview switches off again, not merely that it
    // never started.
    goods[0].SkinPrefab = "Skins/Human";
    goods[1].SkinPrefab = "Skins/NoSuchSkin";
    ShopScene s(goods);
    s.scene.engine.AddSystem<engine::Resources>();
    ShopWindow& window = s.Open();
    ASSERT_NE(window.Drawer()->CurrentView(), nullptr);
    ASSERT_TRUE(window.Drawer()->ViewCamera()->IsActiveAndEnabled());
    engine::ui::Image* shown =
        engine::ui::Canvas::FindElement(ShopWindow::PREVIEW_IMAGE)->GetComponent<engine::ui::Image>();
    EXPECT_TRUE(shown->IsActiveAndEnabled());
    ASSERT_TRUE(s.Click(ShopWindow::TileName(0, 1)));
    EXPECT_EQ(window.Drawer()->CurrentView(), nullptr);
    EXPECT_FALSE(window.Drawer()->ViewCamera()->IsActiveAndEnabled()) << "no pass for an empty picture";
    EXPECT_FALSE(shown->IsActiveAndEnabled());
    EXPECT_TRUE(PopupScene::Shown(ShopWindow::COINS_UNLOCK_BUTTON)) << "the shop itself carries on";
}

TEST(ShopWindowTest, ACoinPurchaseRefillsThePagesWearsTheSkinAndLogsOnce) {
    ShopScene s;
    // Exactly the price of the skin: the wallet is expected to be at 0 after the purchase.
    s.Model().UpdateWallet<Profile::CoinCurrency>(300.0f);
    ShopWindow& window = s.Open();
    int purchases = 0;
    engine::Connection counted = Shop::Impl::UnlockManager::OnPurchased.Subscribe([&] { ++purchases; });
    EXPECT_TRUE(window.Tile(0, 1)->IsAvailableShown()) << "affordable and locked";
    ASSERT_TRUE(s.Click(ShopWindow::TileName(0, 1)));
    ASSERT_TRUE(s.Click(ShopWindow::COINS_UNLOCK_BUTTON));
    s.Run(0.5f);
    EXPECT_EQ(s.Coins(), 0);
    EXPECT_EQ(purchases, 1) << "the purchase sound's event";
    EXPECT_FALSE(window.Tile(0, 1)->IsLockShown());
    EXPECT_TRUE(window.Tile(0, 1)->IsSelected());
    // Only one tile may be marked, so the purchase has to take the mark off the skin worn until
    // now.
    EXPECT_FALSE(window.Tile(0, 0)->IsSelected());
    EXPECT_EQ(window.CurrentSkin()->InventoryId(), "coin_a");
    EXPECT_EQ(s.Model().CurrentSkinId(), "coin_a");
    // One purchase must log one event, which names both the currency used and the place where it
    // was bought.
    const auto bought = s.Logged(Integration::AnalyticsKeys::ParameterNames::CHARACTER_BUY);
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(PopupScene::TextOf(bought[0], Integration::AnalyticsKeys::KeyNames::CURRENCY_TYPE), "coin");
    EXPECT_EQ(PopupScene::TextOf(bought[0], Integration::AnalyticsKeys::KeyNames::PLACEMENT), "shop_screen");
}

TEST(ShopWindowTest, FiveKeysLightAllThreeKeyImages) {
    ShopScene s;
    // Two keys more than there are images: the surplus must neither add images nor leave one
    // unlit.
    s.Model().UpdateWallet<Profile::KeyCurrency>(5.0f);
    ShopWindow& window = s.Open();
    ASSERT_EQ(window.Keys()->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(window.Keys()->IsAvailable(i)) << i;
    }
    // Going down to one key has to switch images off again, starting from the end.
    window.Keys()->UpdateKeys(1);
    EXPECT_TRUE(window.Keys()->IsAvailable(0));
    EXPECT_FALSE(window.Keys()->IsAvailable(1));
}

TEST(SwipeControllerVTest, TheTopPaddingFollowsTheScreenShape) {
    // The padding does not simply grow with height. A ratio of about 2.17 gets 165 and 1.33 gets
    // 80, while 1.78, which lies between them, gets the smallest value, 40.
    EXPECT_EQ(Ui::SwipeControllerV::TopOffsetFor(19.5f / 9.0f), 165.0f);
    EXPECT_EQ(Ui::SwipeControllerV::TopOffsetFor(4.0f / 3.0f), 80.0f);
    EXPECT_EQ(Ui::SwipeControllerV::TopOffsetFor(16.0f / 9.0f), 40.0f);
}
