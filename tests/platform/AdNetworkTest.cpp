/*
 * Checks two implementations of ad mediation: a simulated network that loads, counts down and
 * closes ads by the clock, and a scripted one that plays a chosen outcome after a set number of
 * frames. AdLog turns each notification into a string in order of arrival, and RecordingPresenter
 * keeps what would have been drawn. Notifications go through the engine's queue, so a test makes a
 * call, runs some frames and only then reads the log. State such as availability can be read
 * straight after the call.
 */
#include "platform/ScriptedAdMediation.h"
#include "platform/TestAdNetwork.h"

#include "ServiceTestSupport.h"

#include "engine/core/Time.h"

#include <gtest/gtest.h>

namespace platform::test {
namespace {

constexpr float FRAME = 1.0f / 60.0f;

// Watches every notification of a mediation service, in order.
struct AdLog {
    // The handlers capture this, so the log must stay at one address while subscribed. The text
    // that comes with an event follows a colon, which lets a test match event and placement in one
    // comparison.
    explicit AdLog(IAdMediation& ads) {
        c += ads.RewardedAvailabilityChanged.Subscribe(
            [this](bool v) { Add(v ? "available" : "unavailable"); });
        c += ads.RewardedOpened.Subscribe([this] { Add("opened"); });
        c += ads.RewardedRewarded.Subscribe([this](const std::string& p) { Add("rewarded:" + p); });
        c += ads.RewardedShowFailed.Subscribe([this](const std::string& e) { Add("show failed:" + e); });
        c += ads.RewardedClosed.Subscribe([this] { Add("closed"); });
        c += ads.InterstitialReady.Subscribe([this] { Add("interstitial ready"); });
        c += ads.InterstitialLoadFailed.Subscribe(
            [this](const std::string& e) { Add("interstitial load failed:" + e); });
        c += ads.InterstitialOpened.Subscribe([this] { Add("interstitial opened"); });
        c += ads.InterstitialShowFailed.Subscribe(
            [this](const std::string& e) { Add("interstitial show failed:" + e); });
        c += ads.InterstitialClosed.Subscribe([this] { Add("interstitial closed"); });
        c += ads.BannerLoaded.Subscribe([this] { Add("banner loaded"); });
        c += ads.BannerLoadFailed.Subscribe([this](const std::string& e) { Add("banner load failed:" + e); });
    }
    void Add(std::string s) { events.push_back(std::move(s)); }
    // Tells only whether the entry occurred. Tests that care about order or repeats compare the
    // events vector itself.
    bool Has(const std::string& s) const {
        return std::find(events.begin(), events.end(), s) != events.end();
    }
    std::vector<std::string> events;
    // Declared after events and so destroyed before it: the subscriptions end while the vector
    // they write to still exists.
    engine::Connections c;
};

// Draws nothing and never closes an ad, so a test that uses it has to call CloseAd. It keeps only
// the latest values, with -1 in lastRemaining until the first update comes.
struct RecordingPresenter : IAdPresenter {
    void ShowFullScreenAd(const AdView& ad) override {
        shown = ad;
        visible = true;
    }
    void UpdateFullScreenAd(double remaining, bool earned) override {
        lastRemaining = remaining;
        rewardShown = earned;
        ++updates;
    }
    void HideFullScreenAd() override { visible = false; }
    void ShowBanner(BannerPosition) override { banner = true; }
    void HideBanner() override { banner = false; }
    AdView shown;
    bool visible = false;
    bool banner = false;
    bool rewardShown = false;
    double lastRemaining = -1.0;
    int updates = 0;
};

class TestAdNetworkTest : public ::testing::Test {
protected:
    TestAdNetworkTest() {
        // Half a second of loading is why tests run 0.6 s before they expect an ad.
        settings.loadLatencySeconds = 0.5;
        settings.rewardedSeconds = 5.0;
        settings.retrySeconds = 1.0;
    }
    // The log subscribes before Init so that it also catches the first notifications. Settings are
    // passed in because tests change them before the network is built.
    void Start(const TestAdNetworkSettings& s) {
        network = std::make_unique<TestAdNetwork>(engine.Queue(), s);
        log = std::make_unique<AdLog>(*network);
        network->SetPresenter(&presenter);
        network->Init("85460dcd", {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner});
    }
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
    // one: 0.6 s gives 36 frames and 0.05 s gives 3.
    void Seconds(double s) { engine.engine.RunFrames(static_cast<int>(s * 60.0 + 0.5), FRAME); }

    // Members are destroyed in reverse order: the log first, then the network, then the presenter
    // and last the engine whose queue the network was given.
    PumpedEngine engine;
    TestAdNetworkSettings settings;
    RecordingPresenter presenter;
    std::unique_ptr<TestAdNetwork> network;
    std::unique_ptr<AdLog> log;
};

TEST_F(TestAdNetworkTest, RewardIsGrantedOnlyWhenTheCountdownRunsOut) {
    Start(settings);
    EXPECT_FALSE(network->IsRewardedVideoAvailable());
    Seconds(0.6);
    ASSERT_TRUE(network->IsRewardedVideoAvailable());
    EXPECT_TRUE(log->Has("available"));

    // The game holds its time scale at 0 while a video plays; the countdown runs on real time.
    engine::Time::SetTimeScale(0.0f);
    network->ShowRewardedVideo("revive");
    EXPECT_TRUE(presenter.visible);
    EXPECT_EQ(presenter.shown.kind, AdView::Kind::RewardedVideo);
    EXPECT_NE(presenter.shown.label.find("TEST AD"), std::string::npos);
    // Showing uses up the loaded video, so another is not available until the next load is done.
    EXPECT_FALSE(network->IsRewardedVideoAvailable());
    // 4.8 s of the 5 s video leaves a little on the countdown. The 0.3 s that follow carry it past
    // the end.
    Seconds(4.8);
    EXPECT_FALSE(log->Has("rewarded:revive"));
    EXPECT_GT(presenter.lastRemaining, 0.0);
    Seconds(0.3);
    EXPECT_TRUE(log->Has("rewarded:revive"));
    EXPECT_TRUE(presenter.rewardShown);
    // The reward is paid while the ad is still up. Closing is a separate step, left to the viewer.
    EXPECT_TRUE(network->IsShowing());
    network->CloseAd();
    EXPECT_FALSE(presenter.visible);
    Seconds(0.05);
    // The time scale is global, so it is put back before other tests run.
    engine::Time::SetTimeScale(1.0f);
    const auto rewarded = std::find(log->events.begin(), log->events.end(), "rewarded:revive");
    const auto closed = std::find(log->events.begin(), log->events.end(), "closed");
    EXPECT_LT(rewarded, closed);
    // The next video loads by itself.
    Seconds(0.6);
    EXPECT_TRUE(network->IsRewardedVideoAvailable());
}

TEST_F(TestAdNetworkTest, ClosingEarlyGivesNoRewardAndPauseStopsTheCountdown) {
    Start(settings);
    Seconds(0.6);
    network->ShowRewardedVideo("skip");
    Seconds(2.0);
    network->SetApplicationPaused(true);
    Seconds(5.0);
    // 5 s less the 2 s played leaves 3 s. The 5 s spent paused must not count.
    EXPECT_NEAR(network->RemainingSeconds(), 3.0, 0.1);
    network->SetApplicationPaused(false);
    Seconds(1.0);
    network->CloseAd();
    // Longer than the rest of the video, so a countdown that went on after closing would have paid
    // the reward by now.
    Seconds(6.0);
    EXPECT_TRUE(log->Has("closed"));
    EXPECT_FALSE(log->Has("rewarded:skip"));
}

TEST_F(TestAdNetworkTest, NoFillAnswersNotAvailableAtOnceAndFailsAShowLater) {
    settings.fill = TestAdNetworkSettings::Fill::Never;
    Start(settings);
    EXPECT_FALSE(network->IsRewardedVideoAvailable());
    Seconds(3.0);
    EXPECT_FALSE(network->IsRewardedVideoAvailable());
    network->ShowRewardedVideo("gift_open");
    EXPECT_TRUE(log->events.empty()) << "a notification was raised inside the call";
    Seconds(0.05);
    // Comparing the whole log also shows that no change of availability was announced, since there
    // never was a video.
    EXPECT_EQ(log->events, (std::vector<std::string>{"show failed:no rewarded video is available"}));
    network->LoadInterstitial();
    network->LoadBanner(BannerSize::Standard, BannerPosition::Bottom);
    Seconds(0.6);
    EXPECT_TRUE(log->Has("interstitial load failed:no fill"));
    EXPECT_TRUE(log->Has("banner load failed:no fill"));
}

TEST_F(TestAdNetworkTest, ConnectivityDrivesAvailabilityWhenTracked) {
    Start(settings);
    network->SetNetworkTracking(true);
    Seconds(0.6);
    ASSERT_TRUE(network->IsRewardedVideoAvailable());
    network->SetOnline(false);
    // Availability drops inside the call, while the notification is only looked for after frames
    // have run.
    EXPECT_FALSE(network->IsRewardedVideoAvailable());
    network->LoadInterstitial();
    Seconds(0.6);
    EXPECT_TRUE(log->Has("unavailable"));
    EXPECT_TRUE(log->Has("interstitial load failed:no internet connection"));
    network->SetOnline(true);
    Seconds(0.6);
    EXPECT_TRUE(network->IsRewardedVideoAvailable());
}

TEST_F(TestAdNetworkTest, InterstitialAndBannerCycle) {
    Start(settings);
    // Asked for before any load, so it must fail, with the reason arriving later in the log.
    network->ShowInterstitial("level");
    network->LoadInterstitial();
    network->LoadBanner(BannerSize::Standard, BannerPosition::Bottom);
    Seconds(0.6);
    EXPECT_TRUE(log->Has("interstitial show failed:no interstitial is ready"));
    ASSERT_TRUE(network->IsInterstitialReady());
    EXPECT_TRUE(log->Has("banner loaded"));
    // A loaded banner shows itself without a call to DisplayBanner. That call is needed only after
    // HideBanner, and then brings the banner back with no new load.
    EXPECT_TRUE(network->IsBannerVisible() && presenter.banner);
    network->HideBanner();
    EXPECT_FALSE(presenter.banner);
    network->DisplayBanner();
    EXPECT_TRUE(presenter.banner);
    network->ShowInterstitial("level");
    EXPECT_EQ(presenter.shown.kind, AdView::Kind::Interstitial);
    EXPECT_FALSE(network->IsInterstitialReady());
    network->CloseAd();
    Seconds(0.05);
    EXPECT_TRUE(log->Has("interstitial opened"));
    EXPECT_TRUE(log->Has("interstitial closed"));
}

TEST_F(TestAdNetworkTest, WithoutAPresenterAdsCloseThemselves) {
    Start(settings);
    // Start installs the presenter, so it is taken away again before the video is shown.
    network->SetPresenter(nullptr);
    Seconds(0.6);
    network->ShowRewardedVideo("revive");
    // Just past the 5 s of the video. With nobody to press a button, the network must pay the
    // reward and close by itself, or the game would wait forever.
    Seconds(5.2);
    EXPECT_FALSE(network->IsShowing());
    ASSERT_TRUE(log->Has("rewarded:revive") && log->Has("closed"));
}

TEST_F(TestAdNetworkTest, ProbabilityFillIsSeededAndRoughlyAsAsked) {
    settings.fill = TestAdNetworkSettings::Fill::Probability;
    settings.fillProbability = 0.5;
    // Without latency, a single tick is enough to answer each load.
    settings.loadLatencySeconds = 0.0;
    Start(settings);
    int filled = 0;
    for (int i = 0; i < 200; ++i) {
        network->LoadInterstitial();
        engine.engine.Tick(FRAME);
        if (network->IsInterstitialReady()) {
            ++filled;
            // Showing and closing empties the slot, so the next round again depends on a new draw.
            network->ShowInterstitial("p");
            network->CloseAd();
        }
    }
    // 200 draws at 0.5 average 100 with a standard deviation of about 7, so the limits lie more
    // than five deviations away on either side.
    EXPECT_GT(filled, 60);
    EXPECT_LT(filled, 140);
}

TEST(ScriptedAdMediation, PlaysTheScriptedOutcomeInLaterFrames) {
    PumpedEngine engine;
    ScriptedAdMediation ads(engine.Queue());
    AdLog log(ads);
    ads.SetRewardedAvailable(true);
    // Reverses the order in which the simulated network reports, so that code waiting for the
    // reward can be tested with the close coming first.
    ads.rewardedOutcome = ScriptedAdMediation::RewardedOutcome::CloseThenReward;
    ads.outcomeFrames = 2;
    ads.ShowRewardedVideo("revive");
    // The outcome is due after 2 frames, so after one only the availability change is in the log.
    // Five more leave room for both parts.
    engine.engine.RunFrames(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"available"}));
    engine.engine.RunFrames(5);
    EXPECT_EQ(log.events, (std::vector<std::string>{"available", "closed", "rewarded:revive"}));
    EXPECT_EQ(ads.Calls().back(), "ShowRewardedVideo:revive");
}

}
}
