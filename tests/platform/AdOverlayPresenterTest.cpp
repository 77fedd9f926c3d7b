/*
 * Runs the ad overlay together with the simulated network over the full loop: the network tells
 * the presenter to show an ad, the presenter puts named elements on a canvas, and a click on the
 * close button goes back to the network, which notifies its listeners. Tests find the elements by
 * name and run frames between a call and its result. Screen size and view area are global, so the
 * test that changes them restores them.
 */
#include "platform/AdOverlayPresenter.h"
#include "platform/TestAdNetwork.h"

#include "ServiceTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace platform::test {
namespace {

class AdOverlayTest : public ::testing::Test {
protected:
    AdOverlayTest() {
        engine::Screen::SetSize(1080, 1920);
        events = &engine.engine.AddSystem<engine::ui::EventSystem>();
        TestAdNetworkSettings s;
        s.loadLatencySeconds = 0.1;
        s.rewardedSeconds = 3.0;
        network = std::make_unique<TestAdNetwork>(engine.Queue(), s);
        // The two refer to each other: the presenter is built with the network, then handed to it,
        // so the network has to exist first.
        presenter = std::make_unique<AdOverlayPresenter>(*network);
        network->SetPresenter(presenter.get());
        network->Init("", {AdUnit::RewardedVideo, AdUnit::Banner});
        c += network->RewardedRewarded.Subscribe([this](const std::string&) { ++rewards; });
        c += network->RewardedClosed.Subscribe([this] { ++closes; });
        // Passes the 0.1 s load time, so each test starts with a rewarded video ready.
        Seconds(0.2);
    }
    void Seconds(double s) { engine.engine.RunFrames(static_cast<int>(s * 60.0 + 0.5)); }
    // Gives an empty string when no countdown is on the canvas, so a missing overlay fails the
    // comparison instead of crashing.
    std::string Countdown() const {
        auto* go = engine::ui::Canvas::FindElement(AdOverlayPresenter::COUNTDOWN);
        return go ? go->GetComponent<engine::ui::Text>()->GetText() : "";
    }

    PumpedEngine engine;
    engine::ui::EventSystem* events = nullptr;
    std::unique_ptr<TestAdNetwork> network;
    std::unique_ptr<AdOverlayPresenter> presenter;
    engine::Connections c;
    int rewards = 0;
    int closes = 0;
};

TEST_F(AdOverlayTest, RewardedAdShowsItsLabelCountdownAndClosesByItsButton) {
    ASSERT_TRUE(network->IsRewardedVideoAvailable());
    network->ShowRewardedVideo("revive");
    engine.engine.Tick(1.0f / 60.0f);
    auto* label = engine::ui::Canvas::FindElement(AdOverlayPresenter::LABEL);
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->GetComponent<engine::ui::Text>()->GetText().find("TEST AD"), std::string::npos);
    EXPECT_EQ(Countdown(), "Reward in 3 s");
    Seconds(1.5);
    // Seconds are rounded up: about 1.48 s remain after one frame and 1.5 s, and the text says 2.
    // Rounding to the nearest would say 1.
    EXPECT_EQ(Countdown(), "Reward in 2 s");
    // Brings the total to just over 3.1 s, past the end of the 3 s video, so the text changes to
    // the one for an earned reward.
    Seconds(1.6);
    EXPECT_EQ(Countdown(), AdOverlayPresenter::CountdownText(0.0, true));
    auto* close = engine::ui::Canvas::FindElement(AdOverlayPresenter::CLOSE_BUTTON);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(events->Click(*close));
    Seconds(0.05);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(engine::ui::Canvas::FindElement(AdOverlayPresenter::LABEL), nullptr);
}

TEST_F(AdOverlayTest, ClosingBeforeTheEndGivesNothingAndTheBannerHasAStrip) {
    network->ShowRewardedVideo("skip");
    Seconds(1.0);
    events->Click(*engine::ui::Canvas::FindElement(AdOverlayPresenter::CLOSE_BUTTON));
    // With the second already played this passes the 3 s mark, where a countdown still running
    // would have given the reward.
    Seconds(3.5);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closes, 1);
    network->LoadBanner(BannerSize::Standard, BannerPosition::Bottom);
    Seconds(0.2);
    EXPECT_NE(engine::ui::Canvas::FindElement(AdOverlayPresenter::BANNER), nullptr);
    network->HideBanner();
    // Hiding takes effect on the canvas by the next frame.
    engine.engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(engine::ui::Canvas::FindElement(AdOverlayPresenter::BANNER), nullptr);
}

// A standard banner spans the play column at the bottom in a phone banner's proportions, and follows
// the column when the window changes shape while it shows.
TEST_F(AdOverlayTest, TheBannerStripSpansThePlayColumnAndFollowsIt) {
    network->LoadBanner(BannerSize::Standard, BannerPosition::Bottom);
    Seconds(0.2);
    struct Case {
        int width;
        int height;
        int columnX;
        int columnWidth;
    };
    // The columns are three quarters of the window height wide and centred: 540 * 0.75 = 405, and
    // (960 - 405) / 2 = 277.5, cut to 277.
    for (const Case window : {Case{1080, 1920, 0, 0}, Case{960, 540, 277, 405}, Case{1280, 720, 370, 540}}) {
        SCOPED_TRACE(window.width);
        engine::Screen::SetSize(window.width, window.height);
        engine::Screen::SetViewArea(window.columnX, 0, window.columnWidth, 0);
        // The strip is already showing, so it needs a few frames to follow the new shape before
        // the layout is updated and measured.
        Seconds(0.05);
        engine::ui::Canvas::UpdateAll();
        engine::GameObject* strip = engine::ui::Canvas::FindElement(AdOverlayPresenter::BANNER);
        ASSERT_NE(strip, nullptr);
        const engine::ui::Rect r = engine::ui::RectTransform::Of(*strip).ScreenRect();
        const float column = float(engine::Screen::ViewWidth());
        EXPECT_NEAR(r.x, float(window.columnX), 0.5f);
        EXPECT_NEAR(r.y, 0.0f, 0.5f);
        EXPECT_NEAR(r.width, column, 0.5f);
        EXPECT_NEAR(r.height, StandardBannerPixels(engine::Screen::ViewWidth()), 0.5f);
        // Checks the helper's result against the rule itself: height grows with the column, so a
        // 540 pixel column gets half the height of a 1080 pixel one.
        EXPECT_NEAR(r.height, column * STANDARD_BANNER_HEIGHT / 1080.0f, 0.5f);
    }
    engine::Screen::SetViewArea(0, 0, 0, 0);
    engine::Screen::SetSize(1080, 1920);
}

}
}
