#include "app/GameComponentTypes.h"
#include "engine/core/Resources.h"
#include "engine/gfx/CameraTextures.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/UiOverlay.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/PopupScene.h"
#include "platform/sdl/SdlWindow.h"
#include "shop/IShopItem.h"
#include "shop/TamroShopGoods.h"
#include "support/OffscreenGlTest.h"
#include "ui/GameKeyPopup.h"
#include "ui/GameKeyRewardButton.h"
#include "ui/PrizePopup.h"
#include "ui/RateUsPopup.h"
#include "ui/ShopWindow.h"
#include "ui/SwipeControllerV.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using testing_popups::PopupScene;

namespace {

bool Greenish(const test_support::Rgb& c) {
    return c.g > c.r + 40 && c.g > c.b + 20;
}
bool Light(const test_support::Rgb& c) {
    return c.r > 200 && c.g > 200 && c.b > 190;
}
// The default skin's hands and face.
bool Peach(const test_support::Rgb& c) {
    return c.r > 150 && c.r > c.g + 20 && c.g > c.b + 15 && c.b > 60;
}

// The centre of an element on screen.
engine::Vector2 Centre(const std::string& name) {
    engine::GameObject* element = engine::ui::Canvas::FindElement(name);
    if (!element) {
        return engine::Vector2(-1.0f);
    }
    const engine::ui::Rect r = engine::ui::RectTransform::Of(*element).ScreenRect();
    return engine::Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
}

// A point of a button's face, left of its caption.
engine::Vector2 FacePoint(const std::string& name) {
    engine::GameObject* element = engine::ui::Canvas::FindElement(name);
    if (!element) {
        return engine::Vector2(-1.0f);
    }
    const engine::ui::Rect r = engine::ui::RectTransform::Of(*element).ScreenRect();
    return engine::Vector2(r.x + r.width * 0.12f, r.y + r.height * 0.35f);
}

class PopupsVisualTest : public ::testing::Test {
protected:
    // Consent is asked first unless `consented`.
    explicit PopupsVisualTest(std::vector<Shop::TamroShopGood> goods = testing_popups::DefaultGoods(),
                              bool consented = false)
        : s(std::move(goods), consented) {}

    void SetUp() override {
        platform::WindowOptions options = platform::WindowOptions::OffscreenCapture();
        options.width = 540;
        options.height = 960;
        auto window = platform::SdlWindow::Create(options);
        if (!window) {
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
        }
        gfx = &s.scene.engine.AddSystem<engine::gfx::GfxSystem>(std::move(window));
        gfx->SetCaptureFrames(true);
        s.scene.engine.AddSystem<engine::gfx::UiOverlay>(*gfx);
    }

    engine::gfx::Image Shot(const std::string& name) {
        s.Run(PopupScene::DT);
        engine::gfx::Image frame = gfx->CapturedFrame();
        EXPECT_GT(frame.width, 0) << name;
        const std::filesystem::path folder = std::filesystem::current_path() / "popups";
        std::filesystem::create_directories(folder);
        engine::gfx::WritePng(frame, (folder / (name + "_9x16.png")).string());
        return frame;
    }

    PopupScene s;
    engine::gfx::GfxSystem* gfx = nullptr;
};

TEST_F(PopupsVisualTest, EveryPopupAndTheShopPagesRead) {
    // Consent first, over a dimmed screen.
    s.Run(0.6f);
    const engine::gfx::Image gdpr = Shot("gdpr");
    EXPECT_TRUE(Light(test_support::PixelAt(gdpr, engine::Vector2(480.0f, 300.0f)))) << "the panel";
    ASSERT_TRUE(s.Click("GdprAcceptButton"));
    s.Run(0.1f);
    Shot("gdpr_ticked");
    ASSERT_TRUE(s.Click("GdprOkButton"));
    s.Run(0.6f);

    s.popups->ShowRateUs(nullptr);
    s.Run(1.8f);
    ASSERT_TRUE(s.Click(Ui::RateUsPopup::StarButtonName(3)));
    const engine::gfx::Image rate = Shot("rate_us");
    EXPECT_TRUE(Greenish(test_support::PixelAt(rate, FacePoint(Ui::RateUsPopup::RATE_BUTTON))));
    ASSERT_TRUE(s.Click(Ui::RateUsPopup::LATER_BUTTON));
    s.Run(0.6f);

    s.Model().UpdateWallet<Profile::CoinCurrency>(300.0f);
    s.popups->ShowBuyHumanPopup(nullptr);
    s.Run(2.5f);
    Shot("buy_human");
    ASSERT_TRUE(s.Click("BuyHumanNextButton"));
    s.Run(0.6f);

    s.Model().UpdateWallet<Profile::KeyCurrency>(3.0f);
    s.popups->ShowKeyPopup(nullptr);
    s.Run(1.0f);
    Shot("chest_face_up");
    s.Run(1.1f + 0.9f);
    Shot("chest_shuffling");
    s.Run(2.0f);
    auto* chests = engine::ui::Canvas::FindElement("GameKeyPopup")->GetComponent<Ui::GameKeyPopup>();
    for (int key = 0; key < 3; ++key) {
        for (int i = 0; i < Ui::GameKeyPopup::CHEST_COUNT; ++i) {
            if (chests->RewardButtons()[static_cast<std::size_t>(i)]->IsEnabled()) {
                s.Click(Ui::GameKeyPopup::ChestName(i));
                s.Run(0.7f);
                break;
            }
        }
    }
    s.Run(0.5f);
    const engine::gfx::Image opened = Shot("chest_opened");
    EXPECT_FALSE(Light(test_support::PixelAt(opened, FacePoint(Ui::GameKeyPopup::NEXT_BUTTON))))
        << "next shows";
    ASSERT_TRUE(s.Click(Ui::GameKeyPopup::NEXT_BUTTON));
    s.Run(0.6f);

    s.popups->ShowGiftPopup(nullptr);
    s.Run(0.6f);
    Shot("gift");
    ASSERT_TRUE(s.Click(Ui::PrizePopup::REWARD_BUTTON));
    s.Run(0.4f);
    Shot("gift_opened");
    s.Run(2.0f);
    ASSERT_TRUE(s.Click(Ui::PrizePopup::NEXT_BUTTON));
    s.Run(2.0f);

    // The screen around a panel is clearly dimmed: the same points without a popup are much lighter.
    const engine::gfx::Image bare = Shot("no_popup");
    for (const engine::Vector2 outside :
         {engine::Vector2(270.0f, 900.0f), engine::Vector2(20.0f, 480.0f), engine::Vector2(270.0f, 60.0f)}) {
        const test_support::Rgb dimmed = test_support::PixelAt(rate, outside);
        const test_support::Rgb clear = test_support::PixelAt(bare, outside);
        EXPECT_LT((dimmed.r + dimmed.g + dimmed.b) * 2, clear.r + clear.g + clear.b)
            << "at " << outside.x << ", " << outside.y;
    }
}

// The shop over the game's own catalogue, so the preview builds real skins.
class ShopVisualTest : public PopupsVisualTest {
protected:
    ShopVisualTest()
        : PopupsVisualTest(Shop::TamroShopGoods::LoadFile(Shop::TamroShopGoods::DefaultPath())->Goods, true) {
    }

    void SetUp() override {
        PopupsVisualTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        app::GameComponentTypes::Register();
        s.scene.engine.AddSystem<engine::Resources>();
        engine::ui::Canvas& canvas = engine::ui::Canvas::Create("ShopCanvas");
        shop = &Ui::ShopWindow::Create(canvas.GetGameObject());
    }

    // Pixels of the preview's image that show skin: the default peach, and a green one.
    struct SkinPixels {
        int peach = 0;
        int green = 0;
    };
    static SkinPixels CountSkin(const engine::gfx::Image& frame) {
        engine::GameObject* element = engine::ui::Canvas::FindElement(Ui::ShopWindow::PREVIEW_IMAGE);
        if (!element) {
            return {};
        }
        const engine::ui::Rect r = engine::ui::RectTransform::Of(*element).ScreenRect();
        return {test_support::CountPixels(frame, r.x, r.y, r.width, r.height, Peach),
                test_support::CountPixels(frame, r.x, r.y, r.width, r.height, [](const test_support::Rgb& c) {
                    return c.g > c.r + 30 && c.g > c.b + 30;
                })};
    }

    Ui::ShopWindow* shop = nullptr;
};

TEST_F(ShopVisualTest, ThePagesReadAndTheSpotlightShowsTheSelectedSkinDancing) {
    shop->Show({});
    s.Run(1.0f);
    for (int page = 0; page < Ui::ShopWindow::PAGES; ++page) {
        shop->Pager()->GoToPage(page);
        s.Run(0.3f);
        const engine::gfx::Image frame = Shot("shop_page" + std::to_string(page));
        for (int dot = 0; dot < Ui::ShopWindow::PAGES; ++dot) {
            EXPECT_EQ(Light(test_support::PixelAt(frame, Centre("Dot" + std::to_string(dot)))), dot == page)
                << "page " << page << " dot " << dot;
        }
    }
    // The worn default skin: peach hands and face, nothing green.
    const SkinPixels worn = CountSkin(Shot("shop_preview_default"));
    EXPECT_GT(worn.peach, 500);
    EXPECT_LT(worn.green, 50);
    EXPECT_EQ(gfx->GetCameraTextures()->PassCount(), 1);
    EXPECT_TRUE(gfx->LastDrawList().Instances().empty()) << "no camera of the screen draws the preview";

    // A locked skin of the videos page is previewed too: green-skinned, and still dancing.
    ASSERT_TRUE(s.Click(Ui::ShopWindow::TileName(1, 1)));
    ASSERT_NE(shop->SelectedSkin(), nullptr);
    ASSERT_TRUE(shop->SelectedSkin()->IsLocked());
    s.Run(0.5f);
    const engine::gfx::Image first = Shot("shop_preview_locked");
    const SkinPixels locked = CountSkin(first);
    EXPECT_GT(locked.green, 500);
    EXPECT_LT(locked.peach, 100);
    s.Run(0.5f);
    const engine::gfx::Image later = gfx->CapturedFrame();
    int moved = 0;
    for (std::size_t i = 0; i < first.pixels.size(); i += 4) {
        moved += first.pixels[i + 1] != later.pixels[i + 1] ? 1 : 0;
    }
    EXPECT_GT(moved, 100) << "the figure dances";
}

TEST_F(ShopVisualTest, ThePreviewPassRunsOnlyWhileTheShopIsOpen) {
    s.Run(0.2f);
    EXPECT_EQ(gfx->GetCameraTextures()->PassCount(), 0) << "built, but nothing previewed yet";
    shop->Show({});
    s.Run(1.0f);
    EXPECT_EQ(gfx->GetCameraTextures()->PassCount(), 1);
    EXPECT_EQ(gfx->GetCameraTextures()->TargetCount(), 1u);
    bool hidden = false;
    shop->Hide([&] { hidden = true; });
    s.Run(1.0f);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(gfx->GetCameraTextures()->PassCount(), 0);
    EXPECT_EQ(gfx->GetCameraTextures()->TargetCount(), 0u) << "the picture is released";
}

}
