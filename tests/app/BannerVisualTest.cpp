#include "ads/AdvertisingManager.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Image.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "levels/PopupType.h"
#include "platform/AdOverlayPresenter.h"
#include "platform/IAdMediation.h"
#include "platform/TestAdNetwork.h"
#include "profile/CoinCurrency.h"
#include "profile/IUserProfileModel.h"
#include "profile/StatisticsManager.h"
#include "support/ScreenPixels.h"
#include "support/WindowedGameScene.h"
#include "ui/BasePopup.h"
#include "ui/BaseScreen.h"
#include "ui/GameKeyPopup.h"
#include "ui/PopupManager.h"
#include "ui/ScreenType.h"
#include "ui/UiManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Aspect = test_support::ScreenAspect;
using Ui::ScreenType;

namespace {

// The test network's banner strip: its dark backdrop and its gold label.
bool BannerBack(const test_support::Rgb& c) {
    return c.r < 70 && c.g < 70 && c.b < 90 && c.b > c.r;
}
bool LabelGold(const test_support::Rgb& c) {
    return c.r > 200 && c.g > 170 && c.b < 120;
}

bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    return a.x < b.x + b.width - 1.0f && b.x < a.x + a.width - 1.0f && a.y < b.y + b.height - 1.0f &&
           b.y < a.y + a.height - 1.0f;
}

struct ShownButton {
    std::string name;
    engine::ui::Rect rect;
};

// Every button a player sees in the last drawn frame: on a game canvas (not the ads' own), active,
// not faded out and at least partly on screen.
std::vector<ShownButton> ShownButtons() {
    std::vector<ShownButton> found;
    const engine::ui::Rect screen{0.0f, 0.0f, float(engine::Screen::Width()),
                                  float(engine::Screen::Height())};
    for (const engine::ui::Canvas* canvas : engine::ui::Canvas::All()) {
        const std::string& name = canvas->GetGameObject().Name();
        if (name.rfind("TestAd", 0) == 0) {
            continue;
        }
        for (const engine::ui::Canvas::Node& node : canvas->Nodes()) {
            engine::GameObject& object = node.rect->GetGameObject();
            if (node.alpha < 0.05f || !object.ActiveInHierarchy() ||
                !object.GetComponent<engine::ui::Button>()) {
                continue;
            }
            const engine::ui::Rect rect = node.rect->ScreenRect();
            if (Overlap(rect, screen)) {
                found.push_back({object.Name(), rect});
            }
        }
    }
    return found;
}

// The game scene in a real off-screen window over the local test ad network, whose banner is drawn
// by the game's ad overlay. With the banner up, every screen and popup a player meets is drawn and
// written to "banner/<view>_<aspect>.png" in the build folder; no button a player sees may lie under
// the strip, and the strip lies on screen, across the play column, drawn as a banner.
class BannerRun {
public:
    static constexpr float DT = 1.0f / 30.0f;

    explicit BannerRun(const Aspect& size) : game(size) {}

    void Play() {
        if (!game.Open()) {
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
        }
        network = std::make_unique<platform::TestAdNetwork>(game.queue, platform::TestAdNetworkSettings{});
        presenter = std::make_unique<platform::AdOverlayPresenter>(*network);
        network->SetPresenter(presenter.get());
        game.Build(*network);
        Run(2.0f);
        Ui::UiManager* screens = Ui::UiManager::Instance();
        Ui::PopupManager* popups = Ui::PopupManager::Instance();
        Managers::AdvertisingManager* ads = Managers::AdvertisingManager::Instance();
        ASSERT_TRUE(screens && popups && ads);
        // Enough coins for the skin offer to have a skin to offer.
        Managers::StatisticsManager::Instance()->UserProfileModel()->UpdateWallet<Profile::CoinCurrency>(
            5000.0f);
        ads->ShowBanner();
        Run(1.5f);
        ASSERT_TRUE(network->IsBannerVisible());

        Check("menu");
        for (const auto& [type, name] :
             {std::pair{ScreenType::Game, "game"}, std::pair{ScreenType::End, "end"},
              std::pair{ScreenType::BonusEnd, "bonus_end"}, std::pair{ScreenType::Restart, "restart"},
              std::pair{ScreenType::Dead, "dead"}}) {
            screens->SHOW_TEST_SCREEN(type);
            Run(1.2f);
            ASSERT_TRUE(screens->CurrentScreen() && screens->CurrentScreen()->GetScreenType() == type)
                << name;
            Check(name);
        }
        screens->SHOW_TEST_SCREEN(ScreenType::Menu);
        Run(1.2f);
        for (const auto& [type, name] :
             {std::pair{::PopupType::GDPR, "gdpr"}, std::pair{::PopupType::RateUs, "rate_us"},
              std::pair{::PopupType::BuyHuman, "buy_human"}, std::pair{::PopupType::Prize, "gift"},
              std::pair{::PopupType::GameKey, "chest"}}) {
            popups->SHOW_TEST_POPUP(static_cast<int>(type));
            Run(2.5f);
            Check(name);
            if (type == ::PopupType::GameKey) {
                // The three keys spent: the way out and the offer of more keys come.
                Run(4.0f);
                for (int key = 0; key < 3; ++key) {
                    Click(Ui::GameKeyPopup::ChestName(key));
                    Run(1.0f);
                }
                Run(3.0f);
                Check("chest_opened");
            }
            ASSERT_NE(popups->TopPopup(), nullptr) << name;
            popups->TopPopup()->Hide();
            Run(1.0f);
        }
    }

private:
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += DT) {
            game.engine.Tick(DT);
        }
    }

    void Click(const std::string& name) {
        if (engine::GameObject* element = engine::ui::Canvas::FindElement(name)) {
            game.events->Click(*element);
        }
    }

    // Draws a frame, keeps it, and checks the strip and the buttons in it.
    void Check(const std::string& view) {
        SCOPED_TRACE(view);
        const engine::gfx::Image frame = game.Shot("banner", view, DT);
        ASSERT_EQ(frame.width, game.aspect.width);

        // The strip spans the play column at the bottom, a phone banner's height for its width.
        const engine::ui::Rect strip = test_support::ElementRect(platform::AdOverlayPresenter::BANNER);
        EXPECT_NEAR(strip.x, float(engine::Screen::ViewX()), 1.0f);
        EXPECT_NEAR(strip.width, float(engine::Screen::ViewWidth()), 1.0f);
        EXPECT_NEAR(strip.y, 0.0f, 1.0f);
        EXPECT_NEAR(strip.height, platform::StandardBannerPixels(engine::Screen::ViewWidth()), 1.0f);
        EXPECT_TRUE(BannerBack(test_support::PixelAt(frame, {strip.x + 4.0f, strip.y + strip.height * 0.5f})))
            << "the strip is drawn";
        EXPECT_GT(test_support::CountPixels(frame, strip.x, strip.y, strip.width, strip.height, LabelGold),
                  20)
            << "its label reads";

        // Over the play the screen holds no button: the whole of it takes the swipe.
        const std::vector<ShownButton> buttons = ShownButtons();
        EXPECT_EQ(buttons.empty(), view == "game");
        for (const ShownButton& button : buttons) {
            EXPECT_FALSE(Overlap(button.rect, strip))
                << button.name << " at " << button.rect.x << "," << button.rect.y << " (" << button.rect.width
                << " x " << button.rect.height << ") is under the banner, whose top is at " << strip.height;
        }
    }

    // The network and its presenter outlive the scene built over them.
    std::unique_ptr<platform::TestAdNetwork> network;
    std::unique_ptr<platform::AdOverlayPresenter> presenter;
    test_support::WindowedGameScene game;
};

TEST(BannerVisualTest, TheBannerNeverCoversAButtonOfAnyScreenOrPopupAtAnyAspect) {
    for (const Aspect& aspect :
         {Aspect{"9x16", 540, 960}, Aspect{"9x19.5", 540, 1170}, Aspect{"3x4", 720, 960},
          Aspect{"landscape", 960, 540}, Aspect{"landscape_720", 1280, 720}}) {
        SCOPED_TRACE(aspect.name);
        BannerRun(aspect).Play();
        if (testing::Test::IsSkipped()) {
            return;
        }
    }
}

}
