#include "app/GameComponentTypes.h"
#include "engine/core/Resources.h"
#include "engine/gfx/CameraTextures.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/UiOverlay.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/PopupScene.h"
#include "game/ui/UiScene.h"
#include "platform/IAdMediation.h"
#include "platform/sdl/SdlWindow.h"
#include "profile/KeyCurrency.h"
#include "services/PlayerSettings.h"
#include "shop/IShopItem.h"
#include "shop/TamroShopGoods.h"
#include "support/OffscreenGlTest.h"
#include "support/ScreenPixels.h"
#include "ui/BuyHumanPopup.h"
#include "ui/CoinBar.h"
#include "ui/GDPRPopup.h"
#include "ui/GameKeyPopup.h"
#include "ui/GameKeyRewardButton.h"
#include "ui/PrizePopup.h"
#include "ui/RateUsPopup.h"
#include "ui/SettingsPanel.h"
#include "ui/ShopListElement.h"
#include "ui/ShopWindow.h"
#include "ui/SkinIcon.h"
#include "ui/SkinPortraits.h"
#include "ui/SwipeControllerV.h"
#include "ui/UiManager.h"
#include "ui/UiScreens.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using test_support::Bluish;
using test_support::ElementRect;
using test_support::FacePoint;
using test_support::Goldish;
using test_support::Greenish;
using test_support::Purplish;
using testing_popups::PopupScene;
using Aspect = test_support::ScreenAspect;

namespace {

const Aspect ASPECTS[] = {
    {"9x16", 540, 960}, {"9x19.5", 540, 1170}, {"3x4", 720, 960}, {"landscape", 960, 540}};

bool Light(const test_support::Rgb& c) {
    return c.r > 200 && c.g > 200 && c.b > 190;
}
// The default skin's hands and face.
bool Peach(const test_support::Rgb& c) {
    return c.r > 150 && c.r > c.g + 20 && c.g > c.b + 15 && c.b > 60;
}
// A closed chest's dark blue back.
bool ChestBlue(const test_support::Rgb& c) {
    return c.b > c.r + 40 && c.b > c.g + 25 && c.b < 200;
}
// A switch that is off: its grey track.
bool Grey(const test_support::Rgb& c) {
    return c.r > 150 && std::abs(c.r - c.g) < 20 && std::abs(c.b - c.r) < 30;
}

engine::Vector2 Centre(const engine::ui::Rect& r) {
    return engine::Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
}

// The child of `root` at `path` (names separated by '/'), or nullptr.
engine::GameObject* Child(engine::GameObject& root, const std::string& path) {
    engine::Transform* found = root.GetTransform().Find(path);
    return found ? &found->Owner() : nullptr;
}

engine::ui::Rect RectOf(engine::GameObject* object) {
    return object ? engine::ui::RectTransform::Of(*object).ScreenRect() : engine::ui::Rect{};
}

// The panel of the popup named `popup`, with its title ribbon.
struct PopupRects {
    engine::ui::Rect panel;
    engine::ui::Rect ribbon;
};
PopupRects PopupOf(const std::string& popup) {
    engine::GameObject* root = engine::ui::Canvas::FindElement(popup);
    engine::GameObject* panel = root ? Child(*root, "Panel") : nullptr;
    return {RectOf(panel), RectOf(panel ? Child(*panel, "Ribbon") : nullptr)};
}

// `inner` lies wholly inside `outer`, give or take a pixel of rounding.
bool Inside(const engine::ui::Rect& inner, const engine::ui::Rect& outer) {
    return inner.width > 0.0f && inner.x >= outer.x - 1.0f && inner.y >= outer.y - 1.0f &&
           inner.x + inner.width <= outer.x + outer.width + 1.0f &&
           inner.y + inner.height <= outer.y + outer.height + 1.0f;
}
bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    return a.x < b.x + b.width - 1.0f && b.x < a.x + a.width - 1.0f && a.y < b.y + b.height - 1.0f &&
           b.y < a.y + a.height - 1.0f;
}

// The smallest button a finger hits reliably, in pixels of the smallest phone window looked at; a
// landscape desktop window is pointed at with a mouse, which needs less.
float MinTap(const Aspect& aspect) {
    return aspect.width > aspect.height ? 24.0f : 40.0f;
}

// Captures frames of one window size and keeps each as `<folder>/<name>_<aspect>.png`.
class Camera {
public:
    Camera(engine::Engine& engine, const Aspect& size, const char* where) : aspect(size), folder(where) {
        auto window = test_support::OpenCaptureWindow(aspect);
        if (!window) {
            return;
        }
        gfx = &engine.AddSystem<engine::gfx::GfxSystem>(std::move(window));
        gfx->SetCaptureFrames(true);
        engine.AddSystem<engine::gfx::UiOverlay>(*gfx);
    }
    bool Ready() const { return gfx != nullptr; }
    /// Every named button is on screen, big enough to tap and, unless `bannerHidden`, clear of the
    /// banner's strip.
    void ExpectTappable(std::initializer_list<std::string> names, bool bannerHidden = false) const {
        for (const std::string& name : names) {
            const engine::ui::Rect r = ElementRect(name);
            EXPECT_TRUE(Inside(r, ScreenRect())) << name << " is off the screen";
            EXPECT_GE(std::min(r.width, r.height), MinTap(aspect)) << name << " is too small to tap";
            EXPECT_GE(r.y, bannerHidden ? 0.0f : BannerStrip()) << name << " is under the banner's strip";
        }
    }
    /// Height in pixels of the banner ad's strip along the bottom of the play column (the whole width
    /// of a portrait window, the letterboxed column of a landscape one).
    float BannerStrip() const { return platform::StandardBannerPixels(engine::Screen::ViewWidth()); }
    engine::ui::Rect ScreenRect() const {
        return {0.0f, 0.0f, static_cast<float>(aspect.width), static_cast<float>(aspect.height)};
    }
    engine::gfx::Image Keep(const std::string& name) {
        engine::gfx::Image frame = gfx->CapturedFrame();
        EXPECT_GT(frame.width, 0) << name;
        const std::filesystem::path path = std::filesystem::current_path() / folder;
        std::filesystem::create_directories(path);
        engine::gfx::WritePng(frame, (path / (name + "_" + aspect.name + ".png")).string());
        return frame;
    }

    Aspect aspect;
    const char* folder;
    engine::gfx::GfxSystem* gfx = nullptr;
};

// Runs a fresh `Run` at each window size looked at.
template <typename Run>
void PlayAtEveryAspect() {
    for (const Aspect& aspect : ASPECTS) {
        SCOPED_TRACE(aspect.name);
        Run(aspect).Play();
        if (testing::Test::IsSkipped()) {
            return;
        }
    }
}

// Every popup at one window size: each is drawn, written, and checked by its layout and pixels.
class PopupsRun {
public:
    explicit PopupsRun(const Aspect& aspect)
        : s(testing_popups::DefaultGoods(), false), camera(s.scene.engine, aspect, "popups") {}

    void Play() {
        if (!camera.Ready()) {
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
        }
        // The screens under the popups, with their counters: the chest pays into the coin bar.
        Ui::UiScreens::CreateUi(0);
        // Consent first, over a dimmed screen.
        s.Run(0.6f);
        const engine::gfx::Image gdpr = Shot("gdpr");
        const PopupRects consent = ExpectOnScreen("GDPRPopup");
        EXPECT_TRUE(Light(PixelAt(
            gdpr, engine::Vector2(consent.panel.x + consent.panel.width * 0.05f, Centre(consent.panel).y))))
            << "the panel";
        EXPECT_FALSE(Greenish(PixelAt(gdpr, FacePoint(Ui::GDPRPopup::OK_BUTTON)))) << "OK waits for the tick";
        camera.ExpectTappable({Ui::GDPRPopup::PRIVACY_BUTTON, Ui::GDPRPopup::TERMS_BUTTON,
                               Ui::GDPRPopup::ACCEPT_BUTTON, Ui::GDPRPopup::OK_BUTTON});
        ASSERT_TRUE(s.Click(Ui::GDPRPopup::ACCEPT_BUTTON));
        s.Run(0.1f);
        const engine::gfx::Image ticked = Shot("gdpr_ticked");
        EXPECT_TRUE(Greenish(PixelAt(ticked, FacePoint(Ui::GDPRPopup::OK_BUTTON))));
        ASSERT_TRUE(s.Click(Ui::GDPRPopup::OK_BUTTON));
        s.Run(0.6f);

        s.popups->ShowRateUs(nullptr);
        s.Run(1.8f);
        ASSERT_TRUE(s.Click(Ui::RateUsPopup::StarButtonName(3)));
        const engine::gfx::Image rate = Shot("rate_us");
        const PopupRects rateUs = ExpectOnScreen("RateUsPopup");
        EXPECT_TRUE(Greenish(PixelAt(rate, FacePoint(Ui::RateUsPopup::RATE_BUTTON))));
        camera.ExpectTappable({Ui::RateUsPopup::RATE_BUTTON, Ui::RateUsPopup::LATER_BUTTON,
                               Ui::RateUsPopup::StarButtonName(0)});
        ASSERT_TRUE(s.Click(Ui::RateUsPopup::LATER_BUTTON));
        s.Run(0.6f);

        s.Model().UpdateWallet<Profile::CoinCurrency>(300.0f);
        s.popups->ShowBuyHumanPopup(nullptr);
        s.Run(2.5f);
        const engine::gfx::Image offer = Shot("buy_human");
        ExpectOnScreen("BuyHumanPopup");
        EXPECT_TRUE(Goldish(PixelAt(offer, FacePoint(Ui::BuyHumanPopup::BUY_BUTTON))));
        camera.ExpectTappable({Ui::BuyHumanPopup::BUY_BUTTON, Ui::BuyHumanPopup::NEXT_BUTTON});
        ASSERT_TRUE(s.Click(Ui::BuyHumanPopup::NEXT_BUTTON));
        s.Run(0.6f);

        s.Model().UpdateWallet<Profile::KeyCurrency>(3.0f);
        s.popups->ShowKeyPopup(nullptr);
        s.Run(1.0f);
        const engine::gfx::Image faceUp = Shot("chest_face_up");
        ExpectChestGrid(ExpectOnScreen("GameKeyPopup"), faceUp);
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
        // The last key's coins land in the coin bar before the way out shows.
        s.Run(2.5f);
        const engine::gfx::Image opened = Shot("chest_opened");
        EXPECT_TRUE(Bluish(PixelAt(opened, FacePoint(Ui::GameKeyPopup::NEXT_BUTTON)))) << "next shows";
        EXPECT_TRUE(Purplish(PixelAt(opened, FacePoint(Ui::GameKeyPopup::MORE_KEYS_BUTTON))))
            << "more keys for a video";
        camera.ExpectTappable({Ui::GameKeyPopup::NEXT_BUTTON, Ui::GameKeyPopup::MORE_KEYS_BUTTON});
        ASSERT_TRUE(s.Click(Ui::GameKeyPopup::NEXT_BUTTON));
        s.Run(0.6f);

        s.popups->ShowGiftPopup(nullptr);
        s.Run(0.6f);
        const engine::gfx::Image gift = Shot("gift");
        ExpectOnScreen("PrizePopup");
        EXPECT_TRUE(Purplish(PixelAt(gift, FacePoint(Ui::PrizePopup::REWARD_BUTTON))));
        camera.ExpectTappable({Ui::PrizePopup::REWARD_BUTTON});
        ASSERT_TRUE(s.Click(Ui::PrizePopup::REWARD_BUTTON));
        s.Run(0.4f);
        Shot("gift_opened");
        s.Run(2.0f);
        camera.ExpectTappable({Ui::PrizePopup::NEXT_BUTTON});
        ASSERT_TRUE(s.Click(Ui::PrizePopup::NEXT_BUTTON));
        s.Run(2.0f);

        // The screen around a panel is clearly dimmed: the same points without a popup are much lighter.
        const engine::gfx::Image bare = Shot("no_popup");
        const float w = static_cast<float>(camera.aspect.width);
        const float h = static_cast<float>(camera.aspect.height);
        for (const engine::Vector2 outside :
             {engine::Vector2(w * 0.5f, h * 0.04f), engine::Vector2(w * 0.02f, h * 0.5f),
              engine::Vector2(w * 0.5f, h * 0.97f)}) {
            ASSERT_FALSE(Overlap({outside.x, outside.y, 1.0f, 1.0f}, rateUs.panel))
                << "a point off the panel";
            const test_support::Rgb dimmed = PixelAt(rate, outside);
            const test_support::Rgb clear = PixelAt(bare, outside);
            EXPECT_LT((dimmed.r + dimmed.g + dimmed.b) * 2, clear.r + clear.g + clear.b)
                << "at " << outside.x << ", " << outside.y;
        }
    }

private:
    static test_support::Rgb PixelAt(const engine::gfx::Image& image, const engine::Vector2& at) {
        return test_support::PixelAt(image, at);
    }

    engine::gfx::Image Shot(const std::string& name) {
        s.Run(PopupScene::DT);
        return camera.Keep(name);
    }

    // The panel and its ribbon lie wholly on screen.
    PopupRects ExpectOnScreen(const std::string& popup) {
        const PopupRects rects = PopupOf(popup);
        EXPECT_TRUE(Inside(rects.panel, camera.ScreenRect())) << popup << " panel runs off the screen";
        EXPECT_TRUE(Inside(rects.ribbon, camera.ScreenRect())) << popup << " title runs off the screen";
        return rects;
    }

    // Nine closed chests, face up: each inside the panel, none touching another, each showing its back.
    void ExpectChestGrid(const PopupRects& popup, const engine::gfx::Image& frame) {
        std::vector<engine::ui::Rect> cells;
        for (int i = 0; i < Ui::GameKeyPopup::CHEST_COUNT; ++i) {
            const engine::ui::Rect r = ElementRect(Ui::GameKeyPopup::ChestName(i));
            EXPECT_TRUE(Inside(r, popup.panel)) << "chest " << i;
            EXPECT_GE(r.width, MinTap(camera.aspect) * 1.5f) << "chest " << i;
            EXPECT_TRUE(
                ChestBlue(PixelAt(frame, engine::Vector2(r.x + r.width * 0.06f, r.y + r.height * 0.5f))))
                << "chest " << i;
            for (std::size_t j = 0; j < cells.size(); ++j) {
                EXPECT_FALSE(Overlap(r, cells[j])) << "chests " << j << " and " << i;
            }
            cells.push_back(r);
        }
    }

    PopupScene s;
    Camera camera;
};

TEST(PopupsVisualTest, EveryPopupReadsAtEveryAspect) {
    PlayAtEveryAspect<PopupsRun>();
}

// The coin counter's state between payouts: where it hangs in the screens' counters, where it shows
// and what it reads.
struct CounterState {
    engine::Transform* parent = nullptr;
    std::size_t index = 0;
    engine::Vector2 icon;
};
CounterState CounterOf(const Ui::UiManager& screens) {
    const engine::Transform& bar = screens.GetCoinBar()->GetTransform();
    const engine::Vector3 icon = screens.CoinPosition();
    return {bar.Parent(), bar.SiblingIndex(), engine::Vector2(icon.x, icon.y)};
}

// A chest's coin prize and the gift's coins fly over the popup that pays them: the flying coins and
// the counter they land on are drawn above the popup's dimmer, the counter counts up as they land,
// and once the popup is gone the counter is back among the screens' counters, in its place.
class PayoutRun {
public:
    explicit PayoutRun(const Aspect& aspect) : camera(s.scene.engine, aspect, "popups") {}

    void Play() {
        if (!camera.Ready()) {
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
        }
        Ui::UiManager& screens = Ui::UiScreens::CreateUi(0);
        s.Run(0.6f);
        engine::ui::Canvas::UpdateAll();
        const CounterState before = CounterOf(screens);
        ASSERT_TRUE(Goldish(test_support::PixelAt(Shot("payout_before"), before.icon)));

        s.Model().UpdateWallet<Profile::KeyCurrency>(3.0f);
        s.popups->ShowKeyPopup(nullptr);
        s.Run(6.0f);
        // The three keys: a chest holds its prize only once opened, and at most one holds a skin.
        auto* chests = engine::ui::Canvas::FindElement("GameKeyPopup")->GetComponent<Ui::GameKeyPopup>();
        bool looked = false;
        for (int key = 0; key < 3; ++key) {
            for (int i = 0; i < Ui::GameKeyPopup::CHEST_COUNT; ++i) {
                const auto& chest = chests->RewardButtons()[static_cast<std::size_t>(i)];
                if (chest->IsEnabled()) {
                    ASSERT_TRUE(s.Click(Ui::GameKeyPopup::ChestName(i)));
                    if (!looked && !chest->GetReward().isHuman) {
                        ExpectPayoutOnTop(screens, "chest_payout");
                        looked = true;
                    }
                    s.Run(0.7f);
                    break;
                }
            }
        }
        EXPECT_TRUE(looked) << "a chest paid coins";
        s.Run(2.5f);
        EXPECT_TRUE(screens.IsCoinBarAbovePopups()) << "the counter stays up while the chests are open";
        ASSERT_TRUE(s.Click(Ui::GameKeyPopup::NEXT_BUTTON));
        s.Run(1.0f);
        ExpectBackInPlace(screens, before, "chest_closed");

        s.popups->ShowGiftPopup(nullptr);
        auto* gift = engine::ui::Canvas::FindElement("PrizePopup")->GetComponent<Ui::PrizePopup>();
        gift->humanPrizeChance = 0.0f;
        s.Run(0.6f);
        ASSERT_TRUE(s.Click(Ui::PrizePopup::REWARD_BUTTON));
        s.Run(2.0f);
        ASSERT_FALSE(gift->Reward().isHuman);
        ASSERT_TRUE(s.Click(Ui::PrizePopup::NEXT_BUTTON));
        ExpectPayoutOnTop(screens, "gift_payout");
        s.Run(3.0f);
        EXPECT_EQ(Ui::PopupManager::Instance()->TopPopup(), nullptr) << "the gift closes once paid";
        ExpectBackInPlace(screens, before, "gift_closed");
    }

private:
    // Waits for a coin to be halfway on its way (clear of the popup's own coin pictures), then looks
    // at it and at the counter it flies to.
    void ExpectPayoutOnTop(const Ui::UiManager& screens, const std::string& name) {
        SCOPED_TRACE(name);
        const int coins = s.Coins();
        for (int frame = 0; frame < 40 && !FlyingCoin(); ++frame) {
            s.Run(PopupScene::DT);
        }
        ASSERT_NE(FlyingCoin(), nullptr) << "no coin flies";
        const engine::Vector3 start = FlyingCoin()->GetTransform().Position();
        const engine::Vector3 target = screens.CoinPosition();
        for (int frame = 0; frame < 20 && FlyingCoin() &&
                            glm::length(FlyingCoin()->GetTransform().Position() - start) <
                                0.45f * glm::length(target - start);
             ++frame) {
            s.Run(PopupScene::DT);
        }
        ASSERT_NE(FlyingCoin(), nullptr);
        const engine::Vector3 at = FlyingCoin()->GetTransform().Position();
        const engine::gfx::Image shot = camera.Keep(name);
        EXPECT_TRUE(Goldish(test_support::PixelAt(shot, engine::Vector2(at.x, at.y))))
            << "the flying coin is bright gold over the popup";
        EXPECT_TRUE(Goldish(test_support::PixelAt(shot, engine::Vector2(target.x, target.y))))
            << "the counter's coin is bright gold over the dimmer";
        EXPECT_TRUE(screens.IsCoinBarAbovePopups());
        const std::string shown = screens.GetCoinBar()->CoinText()->GetText();
        for (int frame = 0; frame < 80 && s.Coins() == coins; ++frame) {
            s.Run(PopupScene::DT);
        }
        EXPECT_GT(s.Coins(), coins) << "a coin landed";
        EXPECT_NE(screens.GetCoinBar()->CoinText()->GetText(), shown) << "the counter counts up";
        EXPECT_EQ(screens.GetCoinBar()->CoinText()->GetText(), std::to_string(s.Coins()));
    }

    void ExpectBackInPlace(const Ui::UiManager& screens, const CounterState& before,
                           const std::string& name) {
        SCOPED_TRACE(name);
        const engine::gfx::Image shot = Shot(name);
        EXPECT_FALSE(screens.IsCoinBarAbovePopups());
        const CounterState after = CounterOf(screens);
        EXPECT_EQ(after.parent, before.parent) << "the counter is back among the screens' counters";
        EXPECT_EQ(after.index, before.index) << "in its order";
        EXPECT_NEAR(after.icon.x, before.icon.x, 1.0f);
        EXPECT_NEAR(after.icon.y, before.icon.y, 1.0f);
        EXPECT_TRUE(Goldish(test_support::PixelAt(shot, after.icon)));
    }

    static engine::GameObject* FlyingCoin() { return engine::ui::Canvas::FindElement("FlyingCoin"); }

    engine::gfx::Image Shot(const std::string& name) {
        s.Run(PopupScene::DT);
        return camera.Keep(name);
    }

    PopupScene s;
    Camera camera;
};

TEST(PopupsVisualTest, PopupPayoutsFlyAboveTheDimmerIntoACounterThatComesBackAfter) {
    PlayAtEveryAspect<PayoutRun>();
}

// Pixels of the preview's image that show skin: the default peach, and a green one.
struct SkinPixels {
    int peach = 0;
    int green = 0;
    float area = 1.0f;
};
SkinPixels CountSkin(const engine::gfx::Image& frame) {
    const engine::ui::Rect r = ElementRect(Ui::ShopWindow::PREVIEW_IMAGE);
    return {test_support::CountPixels(frame, r.x, r.y, r.width, r.height, Peach),
            test_support::CountPixels(
                frame, r.x, r.y, r.width, r.height,
                [](const test_support::Rgb& c) { return c.g > c.r + 30 && c.g > c.b + 30; }),
            std::max(1.0f, r.width * r.height)};
}

// The shop as the game opens it, on the screens' canvas, over the game's own catalogue so the preview
// builds real skins.
class ShopRun {
public:
    explicit ShopRun(const Aspect& aspect)
        : s(Shop::TamroShopGoods::LoadFile(Shop::TamroShopGoods::DefaultPath())->Goods, true),
          camera(s.scene.engine, aspect, "popups") {}

    void Play() {
        if (!camera.Ready()) {
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
        }
        app::GameComponentTypes::Register();
        s.scene.engine.AddSystem<engine::Resources>();
        Ui::UiManager& screens = Ui::UiScreens::CreateUi(0);
        s.Run(0.5f);
        // The menu's shop button, as a player opens it.
        ASSERT_TRUE(s.Click("ShopButton"));
        s.Run(1.0f);
        auto* shop = dynamic_cast<Ui::ShopWindow*>(screens.CurrentScreen());
        ASSERT_NE(shop, nullptr);
        for (int page = 0; page < Ui::ShopWindow::PAGES; ++page) {
            shop->Pager()->GoToPage(page);
            s.Run(0.3f);
            const engine::gfx::Image frame = Shot("shop_page" + std::to_string(page));
            for (int dot = 0; dot < Ui::ShopWindow::PAGES; ++dot) {
                EXPECT_EQ(
                    Light(test_support::PixelAt(frame, Centre(ElementRect("Dot" + std::to_string(dot))))),
                    dot == page)
                    << "page " << page << " dot " << dot;
            }
            ExpectTiles(page, frame);
            if (page == 0) {
                // The banner hides while the shop is open.
                camera.ExpectTappable({Ui::ShopWindow::BACK_BUTTON, Ui::ShopWindow::BUY_COINS_BUTTON}, true);
                // The way back sits in its top corner, level with the coin counter in the other.
                const engine::ui::Rect back = ElementRect(Ui::ShopWindow::BACK_BUTTON);
                EXPECT_NEAR(Centre(back).y, Centre(ElementRect("CoinIcon")).y, back.height * 0.5f);
            }
        }
        // The worn default skin: peach hands and face, nothing green, on the podium and on screen.
        const SkinPixels worn = CountSkin(Shot("shop_preview_default"));
        EXPECT_GT(worn.peach, worn.area * 0.004f);
        EXPECT_LT(worn.green, worn.area * 0.0005f);
        EXPECT_TRUE(Inside(ElementRect(Ui::ShopWindow::PREVIEW_IMAGE), camera.ScreenRect()))
            << "the figure is cut by the screen's edge";
        EXPECT_FALSE(Overlap(ElementRect(Ui::ShopWindow::PREVIEW_IMAGE), ElementRect("ShopInventoryView")))
            << "the tiles cover the figure";
        EXPECT_EQ(camera.gfx->GetCameraTextures()->PassCount(), 1);

        // A locked skin of the videos page is previewed too: green-skinned, and still dancing.
        shop->Pager()->GoToPage(1);
        s.Run(0.3f);
        ASSERT_TRUE(s.Click(Ui::ShopWindow::TileName(1, 1)));
        ASSERT_NE(shop->SelectedSkin(), nullptr);
        ASSERT_TRUE(shop->SelectedSkin()->IsLocked());
        s.Run(0.5f);
        const engine::gfx::Image first = Shot("shop_preview_locked");
        const SkinPixels locked = CountSkin(first);
        EXPECT_GT(locked.green, locked.area * 0.004f);
        EXPECT_GT(locked.green, worn.green * 4);
        EXPECT_LT(locked.peach * 4, worn.peach);
        s.Run(0.5f);
        const engine::gfx::Image later = camera.gfx->CapturedFrame();
        int moved = 0;
        for (std::size_t i = 0; i < first.pixels.size(); i += 4) {
            moved += first.pixels[i + 1] != later.pixels[i + 1] ? 1 : 0;
        }
        EXPECT_GT(moved, 100) << "the figure dances";
    }

private:
    engine::gfx::Image Shot(const std::string& name) {
        s.Run(PopupScene::DT);
        return camera.Keep(name);
    }

    // The page's shown tiles lie inside the panel and on screen, square and apart, each with its
    // light face.
    void ExpectTiles(int page, const engine::gfx::Image& frame) {
        const engine::ui::Rect panel = ElementRect("ShopInventoryView");
        EXPECT_TRUE(Inside(panel, camera.ScreenRect())) << "the tiles' panel runs off the screen";
        std::vector<engine::ui::Rect> shown;
        for (int t = 0; t < Ui::ShopWindow::TILES_PER_PAGE; ++t) {
            const std::string name = Ui::ShopWindow::TileName(page, t);
            if (!PopupScene::Shown(name)) {
                continue;
            }
            const engine::ui::Rect r = ElementRect(name);
            EXPECT_TRUE(Inside(r, panel)) << name;
            EXPECT_NEAR(r.width, r.height, 2.0f) << name;
            EXPECT_GE(r.width, MinTap(camera.aspect) * 1.5f) << name;
            for (const engine::ui::Rect& other : shown) {
                EXPECT_FALSE(Overlap(r, other)) << name;
            }
            shown.push_back(r);
        }
        EXPECT_FALSE(shown.empty()) << "page " << page;
        if (PopupScene::Shown(Ui::ShopWindow::CATEGORY_GUIDE) && shown.size() > 3) {
            const float hint = Centre(ElementRect(Ui::ShopWindow::CATEGORY_GUIDE)).y;
            EXPECT_LT(hint, shown[0].y) << "the swipe hint covers the upper row";
            EXPECT_GT(hint, shown[3].y + shown[3].height) << "the swipe hint covers the lower row";
        }
        // Nothing of the neighbouring pages shows beside the panel, inside the shop's portrait frame.
        const engine::ui::Rect frameRect = ElementRect("ShopWindow");
        const float row = shown.front().y;
        const float rowHeight = shown.front().height;
        const auto lit = [](const test_support::Rgb& c) { return c.r + c.g + c.b > 330; };
        const float right = panel.x + panel.width + 3.0f;
        EXPECT_EQ(test_support::CountPixels(frame, right, row, frameRect.x + frameRect.width - 3.0f - right,
                                            rowHeight, lit),
                  0)
            << "page " << page << " right of the panel";
        EXPECT_EQ(test_support::CountPixels(frame, frameRect.x + 3.0f, row, panel.x - 6.0f - frameRect.x,
                                            rowHeight, lit),
                  0)
            << "page " << page << " left of the panel";
    }

    PopupScene s;
    Camera camera;
};

TEST(ShopVisualTest, ThePagesAndTheSpotlightReadAtEveryAspect) {
    PlayAtEveryAspect<ShopRun>();
}

// The shop's preview pass, on a canvas of its own.
class ShopPreviewPassTest : public ::testing::Test {
protected:
    ShopPreviewPassTest()
        : s(Shop::TamroShopGoods::LoadFile(Shop::TamroShopGoods::DefaultPath())->Goods, true),
          camera(s.scene.engine, ASPECTS[0], "popups") {}

    void SetUp() override {
        if (!camera.Ready()) {
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
        }
        app::GameComponentTypes::Register();
        s.scene.engine.AddSystem<engine::Resources>();
        engine::ui::Canvas& canvas = engine::ui::Canvas::Create("ShopCanvas");
        shop = &Ui::ShopWindow::Create(canvas.GetGameObject());
    }

    PopupScene s;
    Camera camera;
    Ui::ShopWindow* shop = nullptr;
};

TEST_F(ShopPreviewPassTest, ThePreviewPassRunsOnlyWhileTheShopIsOpen) {
    engine::gfx::GfxSystem* gfx = camera.gfx;
    s.Run(0.2f);
    EXPECT_EQ(gfx->GetCameraTextures()->PassCount(), 0) << "built, but nothing previewed yet";
    shop->Show({});
    s.Run(1.0f);
    // The tiles' portraits were drawn once each and their cameras are off again.
    Ui::SkinPortraits* portraits = Ui::SkinPortraits::Instance();
    ASSERT_NE(portraits, nullptr);
    EXPECT_EQ(portraits->PendingCount(), 0u);
    EXPECT_EQ(portraits->ActiveCameras(), 0);
    EXPECT_EQ(gfx->GetCameraTextures()->PassCount(), 1);
    EXPECT_EQ(gfx->GetCameraTextures()->TargetCount(), 1u + portraits->Count());
    EXPECT_TRUE(gfx->LastDrawList().Instances().empty()) << "no camera of the screen draws the preview";
    bool hidden = false;
    shop->Hide([&] { hidden = true; });
    s.Run(1.0f);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(gfx->GetCameraTextures()->PassCount(), 0);
    EXPECT_EQ(gfx->GetCameraTextures()->TargetCount(), portraits->Count())
        << "the preview's picture is released, the portraits are kept for the next showing";
}

// Pixels of the figure's skin inside the icon named `icon`, which before showed a plain disc.
int PeachIn(const engine::gfx::Image& frame, const std::string& icon) {
    engine::GameObject* element = engine::ui::Canvas::FindElement(icon);
    if (!element) {
        return -1;
    }
    const engine::ui::Rect r = engine::ui::RectTransform::Of(*element).ScreenRect();
    return test_support::CountPixels(frame, r.x, r.y, r.width, r.height, Peach);
}

// The real catalogue's skins in every kind of icon, with their figures drawn.
using SkinIconsVisualTest = ShopPreviewPassTest;

TEST_F(SkinIconsVisualTest, SkinIconsShowTheFiguresOfTheSkins) {
    const auto Shot = [this](const std::string& name) {
        s.Run(PopupScene::DT);
        return camera.Keep(name);
    };
    shop->Show({});
    s.Run(1.0f);
    shop->Pager()->GoToPage(0);
    s.Run(0.3f);
    const engine::gfx::Image tiles = Shot("shop_portraits");
    // The worn default skin and a locked one (dimmed, its lock in a corner): both show faces and arms
    // where the disc was, and their names stay readable beside the lock.
    for (int tile = 0; tile < 2; ++tile) {
        Ui::ShopListElement* element = shop->Tile(0, tile);
        ASSERT_NE(element, nullptr);
        ASSERT_NE(element->Icon(), nullptr);
        SCOPED_TRACE(element->Icon()->Caption());
        EXPECT_EQ(element->Icon()->IsDimmed(), tile == 1);
        EXPECT_FALSE(element->Icon()->Caption().empty());
        EXPECT_GT(PeachIn(tiles, Ui::ShopWindow::TileName(0, tile)), 60);
    }
    bool hidden = false;
    shop->Hide([&] { hidden = true; });
    s.Run(1.0f);
    ASSERT_TRUE(hidden);

    // The skin offer shows the offered skin's figure, the same picture as its shop tile.
    s.Model().UpdateWallet<Profile::CoinCurrency>(600.0f);
    s.popups->ShowBuyHumanPopup(nullptr);
    s.Run(2.5f);
    const engine::gfx::Image offer = Shot("buy_human_portrait");
    EXPECT_GT(PeachIn(offer, "BuyHumanIcon"), 400);
    ASSERT_TRUE(s.Click("BuyHumanNextButton"));
    s.Run(0.6f);

    // The first chest popup holds a key skin; face up, its chest shows the figure.
    s.Model().UpdateWallet<Profile::KeyCurrency>(3.0f);
    s.popups->ShowKeyPopup(nullptr);
    s.Run(1.0f);
    const engine::gfx::Image chests = Shot("chest_portrait");
    auto* popup = engine::ui::Canvas::FindElement("GameKeyPopup")->GetComponent<Ui::GameKeyPopup>();
    int skins = 0;
    for (const engine::Ref<Ui::GameKeyRewardButton>& chest : popup->RewardButtons()) {
        if (chest && chest->GetReward().isHuman) {
            ++skins;
            ASSERT_NE(chest->GetReward().shopItem, nullptr);
            EXPECT_TRUE(Ui::SkinPortraits::Instance()->IsDrawn(chest->GetReward().shopItem->SkinPrefab()));
        }
    }
    EXPECT_EQ(skins, 1);
    s.Run(6.0f);
    for (int i = 0; i < Ui::GameKeyPopup::CHEST_COUNT; ++i) {
        s.Click(Ui::GameKeyPopup::ChestName(i));
        s.Run(0.7f);
    }
    s.Click(Ui::GameKeyPopup::NEXT_BUTTON);
    s.Run(1.0f);

    // A gift that always holds a skin reveals that skin's figure.
    s.popups->ShowGiftPopup(nullptr);
    auto* gift = engine::ui::Canvas::FindElement("PrizePopup")->GetComponent<Ui::PrizePopup>();
    gift->humanPrizeChance = 1.0f;
    s.Run(0.6f);
    ASSERT_TRUE(s.Click(Ui::PrizePopup::REWARD_BUTTON));
    s.Run(0.6f);
    Shot("gift_portrait");
    ASSERT_TRUE(gift->Reward().isHuman);
    EXPECT_TRUE(Ui::SkinPortraits::Instance()->IsDrawn(gift->Reward().shopItem->SkinPrefab()));
}

// The menu's settings panel for either hand: on screen, and each switch showing its stored state.
class SettingsRun {
public:
    SettingsRun(const Aspect& aspect, bool leftHanded)
        : camera(ui.scene.engine, aspect, "popups"), left(leftHanded) {}

    void Play() {
        if (!camera.Ready()) {
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
        }
        // Sound on, music off, vibration on, and the hand as asked.
        PlayerSettings::Set(PlayerSettings::Switch::Effects, true);
        PlayerSettings::Set(PlayerSettings::Switch::Music, false);
        PlayerSettings::Set(PlayerSettings::Switch::Vibration, true);
        PlayerSettings::Set(PlayerSettings::Switch::LeftHanded, left);
        ui.Create();
        ui.Run(1.0f);
        ASSERT_TRUE(ui.Click("SettingsButton"));
        ui.Run(1.0f);
        ui.Run(testing_ui::UiScene::DT);
        const engine::gfx::Image frame = camera.Keep(left ? "settings_left" : "settings_right");
        const engine::ui::Rect panel = ElementRect("SettingsPanel");
        EXPECT_TRUE(Inside(panel, camera.ScreenRect())) << "the panel runs off the screen";
        engine::GameObject* panelObject = engine::ui::Canvas::FindElement("SettingsPanel");
        const engine::ui::Rect title = RectOf(panelObject ? Child(*panelObject, "Title") : nullptr);
        EXPECT_TRUE(Inside(title, camera.ScreenRect())) << "the title runs off the screen";
        EXPECT_GT(title.y, panel.y + panel.height * 0.8f) << "the title heads the panel";
        // Clear of the stage bar above it and of the swipe hint's letters below it.
        const engine::ui::Rect bar = ElementRect("StagesBar");
        const engine::ui::Rect hint = ElementRect("SwipeHint");
        ASSERT_GT(bar.width * hint.width, 0.0f);
        EXPECT_LT(title.y + title.height, bar.y + bar.height * 0.25f) << "the panel reaches the stage bar";
        EXPECT_GT(panel.y, Centre(hint).y + hint.height * 0.25f) << "the panel covers the swipe hint";
        const bool expected[] = {true, false, true, left};
        for (std::size_t i = 0; i < Ui::SettingsPanel::SWITCH_NAMES.size(); ++i) {
            const engine::ui::Rect r = ElementRect(Ui::SettingsPanel::SWITCH_NAMES[i]);
            const engine::ui::Rect caption = ElementRect(Ui::SettingsPanel::CAPTION_NAMES[i]);
            SCOPED_TRACE(Ui::SettingsPanel::SWITCH_NAMES[i]);
            EXPECT_TRUE(Inside(r, panel));
            EXPECT_GE(r.height, MinTap(camera.aspect));
            EXPECT_FALSE(Overlap(r, caption)) << "the switch covers its caption";
            // The switch sits on the thumb's side of its caption.
            EXPECT_EQ(r.x < caption.x, left);
            // The track beside the knob: green when on, grey when off.
            const float side = expected[i] ? 0.22f : 0.78f;
            const test_support::Rgb track =
                test_support::PixelAt(frame, engine::Vector2(r.x + r.width * side, r.y + r.height * 0.5f));
            EXPECT_EQ(Greenish(track), expected[i]) << track.r << " " << track.g << " " << track.b;
            EXPECT_EQ(Grey(track), !expected[i]) << track.r << " " << track.g << " " << track.b;
        }
    }

private:
    testing_ui::UiScene ui;
    Camera camera;
    bool left;
};

TEST(SettingsPanelVisualTest, TheSwitchesReadForEitherHandAtEveryAspect) {
    for (const Aspect& aspect : ASPECTS) {
        for (const bool left : {false, true}) {
            SCOPED_TRACE(std::string(aspect.name) + (left ? " left" : " right"));
            SettingsRun(aspect, left).Play();
            if (testing::Test::IsSkipped()) {
                return;
            }
        }
    }
}

}
