#include "ui/ShopWindow.h"
#include "engine/ui/Canvas.h"
#include "game/ui/PopupScene.h"
#include "services/AnalyticsKeys.h"
#include "shop/IShopItem.h"
#include "shop/UnlockManager.h"
#include "ui/KeysView.h"
#include "ui/ShopListElement.h"
#include "ui/SkinWindowDrawer.h"
#include "ui/SwipeControllerV.h"

#include <gtest/gtest.h>

using testing_popups::PopupScene;
using Ui::ShopWindow;

namespace {

/// The popups' services with a shop window on its own canvas.
class ShopScene : public PopupScene {
public:
    ShopScene() : canvas(engine::ui::Canvas::Create("ShopCanvas")) {}
    ~ShopScene() { engine::GameObject::DestroyImmediate(canvas.GetGameObject()); }

    ShopWindow& Open() {
        window = &ShopWindow::Create(canvas.GetGameObject());
        window->Show({});
        Run(1.0f);
        return *window;
    }
    std::shared_ptr<Shop::IShopItem> Item(const std::string& id) {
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
    s.Model().SetCurrentSkinId("key_a");
    ShopWindow& window = s.Open();
    EXPECT_EQ(window.Pager()->CurrentPage(), 2);
    EXPECT_TRUE(window.Pager()->IsDotSelected(2));
    EXPECT_EQ(window.SelectedCategory(), 2);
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

TEST(ShopWindowTest, ACoinPurchaseRefillsThePagesWearsTheSkinAndLogsOnce) {
    ShopScene s;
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
    EXPECT_FALSE(window.Tile(0, 0)->IsSelected());
    EXPECT_EQ(window.CurrentSkin()->InventoryId(), "coin_a");
    EXPECT_EQ(s.Model().CurrentSkinId(), "coin_a");
    const auto bought = s.Logged(Integration::AnalyticsKeys::ParameterNames::CHARACTER_BUY);
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(PopupScene::TextOf(bought[0], Integration::AnalyticsKeys::KeyNames::CURRENCY_TYPE), "coin");
    EXPECT_EQ(PopupScene::TextOf(bought[0], Integration::AnalyticsKeys::KeyNames::PLACEMENT), "shop_screen");
}

TEST(ShopWindowTest, FiveKeysLightAllThreeKeyImages) {
    ShopScene s;
    s.Model().UpdateWallet<Profile::KeyCurrency>(5.0f);
    ShopWindow& window = s.Open();
    ASSERT_EQ(window.Keys()->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(window.Keys()->IsAvailable(i)) << i;
    }
    window.Keys()->UpdateKeys(1);
    EXPECT_TRUE(window.Keys()->IsAvailable(0));
    EXPECT_FALSE(window.Keys()->IsAvailable(1));
}

TEST(SwipeControllerVTest, TheTopPaddingFollowsTheScreenShape) {
    EXPECT_EQ(Ui::SwipeControllerV::TopOffsetFor(19.5f / 9.0f), 165.0f);
    EXPECT_EQ(Ui::SwipeControllerV::TopOffsetFor(4.0f / 3.0f), 80.0f);
    EXPECT_EQ(Ui::SwipeControllerV::TopOffsetFor(16.0f / 9.0f), 40.0f);
}
