/*
 * Drives the ads manager and the interstitial checker through whole ad sequences against a
 * scripted ad service. A test sets what the service will do, runs frames so that queued answers
 * arrive, and then checks the calls the service received, the events logged, the answers given to
 * requesters and the game's time scale. Time passes only through the frames a test runs, so pacing
 * rules can be checked just before and just after their limits.
 */
#include "ads/AdsChecker.h"
#include "ads/AdvertisingManager.h"

#include "common/TouchManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "platform/FakeAppInfo.h"
#include "platform/PlatformServices.h"
#include "platform/ScriptedAdMediation.h"
#include "platform/ServicePump.h"
#include "services/RemoteConfigManager.h"
#include "support/EventTestHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Managers::AdsChecker;
using Managers::AdvertisingManager;
using platform::ScriptedAdMediation;
using Shop::RewardedRequester;

// A logged event cut down to its name and the two texts the tests compare.
struct LoggedEvent {
    std::string name;
    std::string placement;
    std::string error;
};

// The ads manager and the checker over the scripted mediation, with an app-info fake for the
// connection, the events they log recorded, and the level number set by the test.
class AdsScene : public ::testing::Test {
protected:
    // The services are saved before the fake replaces one of them, and the destructor puts them
    // back, so later tests in the process are not affected. Clearing the config manager leaves the
    // pacing on its default values.
    AdsScene() {
        previous = platform::PlatformServices::Current();
        platform::PlatformServices::Current().appInfo = &appInfo;
        Managers::RemoteConfigManager::ClearInstance();
        engine::Log::SetConsole(false);
    }
    ~AdsScene() override {
        platform::PlatformServices::Current() = previous;
        engine::Log::SetConsole(true);
    }

    // Set failing loads on the mediation before calling this: the two frames at the end already
    // carry out the first interstitial load.
    void Create(bool withChecker = true) {
        engine::GameObject& object = engine::GameObject::Create("Advertising");
        ads = &object.AddComponent<AdvertisingManager>(mediation, "85460dcd");
        ads->SetEventLog(
            [this](const std::string& name, std::vector<Integration::CustomParameter> parameters) {
                LoggedEvent e{name, {}, {}};
                // A parameter with any key other than "placement" ends up in `error`, the last one
                // winning.
                for (const auto& p : parameters) {
                    (p.key == "placement" ? e.placement : e.error) = p.stringValue;
                }
                events.push_back(e);
            });
        if (withChecker) {
            AddChecker();
        }
        engine.RunFrames(2);
    }
    void AddChecker() {
        checker = &engine::GameObject::Create("AdsChecker").AddComponent<AdsChecker>();
        // The level is read through `this` at each call, so a test changes it by setting
        // `lastCompletedLevel`.
        checker->SetLevelNumberSource([this] { return lastCompletedLevel; });
        checker->ConnectRestart(restart);
    }
    void SetOnline(bool online) {
        appInfo.reachability = online ? platform::NetworkReachability::ViaLocalAreaNetwork
                                      : platform::NetworkReachability::NotReachable;
    }
    // Runs game time forward in tenth-of-a-second frames.
    void RunSeconds(float seconds) { engine.RunFrames(static_cast<int>(seconds * 10.0f + 0.5f), 0.1f); }
    int CountEvents(const std::string& name) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](const LoggedEvent& e) { return e.name == name; }));
    }
    // Compares the whole entry including the placement after the colon, so "ShowInterstitial:"
    // counts just the calls with an empty placement.
    int CountCalls(const std::string& call) const {
        const auto& calls = mediation.Calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    // Announces the level after the last completed one, which the checker counts as a build.
    void LevelCreated() {
        static const std::vector<engine::Ref<Stage>> noStages;
        engine::EventTestHook::Raise(LevelManager::OnLevelCreated, noStages, lastCompletedLevel + 1, false);
    }

    // Members are initialised in this order, and it matters: the queue comes from a system of the
    // engine, and the app info and the mediation are both built on that queue.
    engine::Engine engine;
    platform::MainThreadQueuePtr queue = engine.AddSystem<platform::ServicePump>().Queue();
    platform::FakeAppInfo appInfo{queue};
    ScriptedAdMediation mediation{queue};
    platform::PlatformServices previous;
    engine::Event<> restart;
    AdvertisingManager* ads = nullptr;
    AdsChecker* checker = nullptr;
    int lastCompletedLevel = 0;
    std::vector<LoggedEvent> events;
};

TEST_F(AdsScene, StartsTheServiceAndBecomesTheShopsVideoSource) {
    Create();
    const std::vector<std::string> start{"Init", "ValidateIntegration", "SetNetworkTracking:on",
                                         "SetConsent:true", "LoadInterstitial"};
    // Guards the comparison below, which reads as many calls as `start` has. Calls after these are
    // allowed.
    ASSERT_GE(mediation.Calls().size(), start.size());
    EXPECT_TRUE(std::equal(start.begin(), start.end(), mediation.Calls().begin()));
    EXPECT_EQ(AdvertisingManager::Instance(), ads);
    EXPECT_EQ(Shop::IRewardedVideoSource::Current(), ads);
    engine::GameObject::Destroy(ads->GetGameObject());
    // Destruction takes effect in the next frame, so the instances are checked after it.
    engine.RunFrames(1);
    EXPECT_EQ(AdvertisingManager::Instance(), nullptr);
    EXPECT_EQ(Shop::IRewardedVideoSource::Current(), nullptr);
}

TEST_F(AdsScene, TwoOfflineReviveTapsAnswerFalseTwiceAndLogOneFailure) {
    Create();
    SetOnline(false);
    // A video is ready, so the missing connection is the only reason to refuse.
    mediation.SetRewardedAvailable(true);
    engine.RunFrames(1);
    engine::GameObject& button = engine::GameObject::Create("ReviveButton");
    std::vector<bool> answers;
    // Both taps name the same button as requester: each is answered, but the repeat adds no second
    // event.
    for (int tap = 0; tap < 2; ++tap) {
        ads->ShowRewardedVideo("revive", RewardedRequester::Of(button),
                               [&](bool ok) { answers.push_back(ok); });
        EXPECT_EQ(answers.size(), static_cast<std::size_t>(tap + 1)) << "answered before the call returned";
        engine.RunFrames(2);
    }
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    ASSERT_EQ(CountEvents("REWARDED_FAILED"), 1);
    EXPECT_EQ(events.back().placement, "revive");
    EXPECT_EQ(events.back().error, "no internet");
    EXPECT_EQ(CountCalls("ShowRewardedVideo:revive"), 0);

    // Another requester is a first request of its own; so is a new object in the old one's slot.
    engine::GameObject::Destroy(button);
    engine.RunFrames(1);
    engine::GameObject& again = engine::GameObject::Create("ReviveButton");
    ads->ShowRewardedVideo("revive", RewardedRequester::Of(again), nullptr);
    engine.RunFrames(2);
    EXPECT_EQ(CountEvents("REWARDED_FAILED"), 2);
}

TEST_F(AdsScene, NoVideoOnlineIsRefusedAtOnceWithoutAnEvent) {
    Create();
    bool answered = false;
    // Starts as true and is paired with `answered`, so a callback that never ran cannot pass for a
    // refusal.
    bool answer = true;
    int reported = 0;
    engine::Connection report =
        AdvertisingManager::OnRewardedReported.Subscribe([&](const std::string&, bool) { ++reported; });
    ads->ShowRewardedVideo("skip", {}, [&](bool ok) {
        answered = true;
        answer = ok;
    });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(answer);
    engine.RunFrames(3);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(reported, 0) << "no video was shown";
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(AdsScene, AVideoStopsGameTimeAndReportsOnceAfterTimeRuns) {
    Create();
    mediation.SetRewardedAvailable(true);
    // The service delivers its outcome three frames after the show, leaving time to observe the
    // stopped game.
    mediation.outcomeFrames = 3;
    engine.RunFrames(1);
    EXPECT_TRUE(ads->isRewardedAvailable);
    int calls = 0;
    // Starts at a value the time scale does not take here, so an answer that never came would be
    // noticed.
    float scaleAtAnswer = -1.0f;
    // The outcome is announced once, before the requester hears of it.
    std::vector<std::string> reported;
    engine::Connection report =
        AdvertisingManager::OnRewardedReported.Subscribe([&](const std::string& placement, bool earned) {
            // Puts the number of answers so far into the text; "after 0 answers" in the final
            // check proves that the report came first.
            reported.push_back(placement + (earned ? " earned" : " not earned") + " after " +
                               std::to_string(calls) + " answers");
        });
    ads->ShowRewardedVideo("gift_open", {}, [&](bool ok) {
        ++calls;
        EXPECT_TRUE(ok);
        scaleAtAnswer = engine::Time::TimeScale();
    });
    // Time stops within the call itself, before any frame runs.
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(calls, 0);
    engine.RunFrames(20);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(scaleAtAnswer, 1.0f);
    EXPECT_EQ(CountEvents("REWARDED_SHOW"), 1);
    EXPECT_EQ(reported, std::vector<std::string>{"gift_open earned after 0 answers"});
}

// A reward notification that follows the close within the close check still counts; a later one is
// logged but the requester has already been told no.
TEST_F(AdsScene, RewardAfterCloseCountsOnlyWithinTheCloseCheck) {
    struct Case {
        int framesBetween;
        bool granted;
    };
    // With 18 frames between close and reward the requester is granted the reward; with 30 the
    // check has already given up. Both cases use one scene, so the events are cleared and the
    // manager is created only the first time.
    for (const Case c : {Case{18, true}, Case{30, false}}) {
        SCOPED_TRACE(c.framesBetween);
        events.clear();
        if (!ads) {
            Create();
        }
        mediation.SetRewardedAvailable(true);
        mediation.rewardedOutcome = ScriptedAdMediation::RewardedOutcome::CloseThenReward;
        mediation.outcomeFrames = c.framesBetween;
        engine.RunFrames(1);
        std::vector<bool> answers;
        ads->ShowRewardedVideo("revive", {}, [&](bool ok) { answers.push_back(ok); });
        // Three times the gap, 54 or 90 frames, lets the late reward arrive too, so a second
        // answer would be caught.
        engine.RunFrames(3 * c.framesBetween);
        EXPECT_EQ(answers, std::vector<bool>{c.granted});
        // The show is logged in both cases, even when the reward comes too late for the requester;
        // the closed event marks the late case alone.
        EXPECT_EQ(CountEvents("REWARDED_SHOW"), 1);
        EXPECT_EQ(CountEvents("REWARDED_CLOSED"), c.granted ? 0 : 1);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    }
}

TEST_F(AdsScene, AFailedShowAnswersFalseWithTheServiceError) {
    Create();
    mediation.SetRewardedAvailable(true);
    mediation.rewardedOutcome = ScriptedAdMediation::RewardedOutcome::FailToShow;
    engine.RunFrames(1);
    std::vector<bool> answers;
    ads->ShowRewardedVideo("revive", {}, [&](bool ok) { answers.push_back(ok); });
    engine.RunFrames(5);
    EXPECT_EQ(answers, std::vector<bool>{false});
    ASSERT_EQ(CountEvents("REWARDED_FAILED"), 1);
    // The event passes on the service's own error text, unlike the offline refusal with its fixed
    // one.
    EXPECT_EQ(events.back().error, mediation.showError);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(AdsScene, DestroyedDuringAVideoGivesTheGameItsTimeBack) {
    Create();
    mediation.SetRewardedAvailable(true);
    // Far longer than the single frame run below, so the manager is destroyed with the video still
    // open.
    mediation.outcomeFrames = 50;
    engine.RunFrames(1);
    ads->ShowRewardedVideo("revive", {}, nullptr);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    engine::GameObject::Destroy(ads->GetGameObject());
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

// A popup holding the touch gate shut must not trap the player under an ad: input stays on while
// the ad covers the screen, and the gate is shut again once it closes.
TEST_F(AdsScene, APlayerCanLeaveAnAdWhileThePopupBeneathHoldsTheTouchGate) {
    auto& input = engine.AddSystem<engine::ui::EventSystem>();
    engine::GameObject& gate = engine::GameObject::Create("TouchManager");
    gate.AddComponent<TouchManager>().SetMainEventSystem(&input);
    Create();
    engine::GameObject& popup = engine::GameObject::Create("Popup");
    // The popup is the first holder of the gate and shuts input before the ad starts.
    TouchManager::DisableInput(popup);
    ASSERT_FALSE(input.Enabled());
    mediation.SetRewardedAvailable(true);
    mediation.outcomeFrames = 10;
    engine.RunFrames(1);
    ads->ShowRewardedVideo("gift_open", {}, nullptr);
    EXPECT_TRUE(input.Enabled());
    // A second holder joins during the ad. Its request must not shut input now, but must count
    // once the ad has closed.
    TouchManager::DisableInput(gate);
    engine.RunFrames(2);
    EXPECT_TRUE(input.Enabled()) << "a gate shut during the ad is overruled";
    engine.RunFrames(30);
    EXPECT_FALSE(input.Enabled()) << "back to the gate's state after the close";
    // The gate tracks its holders separately, so input returns when both have let go.
    TouchManager::EnableInput(popup);
    TouchManager::EnableInput(gate);
    EXPECT_TRUE(input.Enabled());
}

TEST_F(AdsScene, InterstitialPacingWithTheDefaults) {
    Create();
    auto tries = [&] { return CountCalls("ShowInterstitial:"); };
    // Levels 1..3 (LastCompletedLevel 0..2): never, however long.
    lastCompletedLevel = 2;
    // 100 s is longer than either wait checked below, so the level alone holds the ad back.
    RunSeconds(100.0f);
    restart.Raise();
    EXPECT_EQ(tries(), 0);

    // A new run at level 4: the first interstitial needs 30 s and keeps the three builds it counted.
    lastCompletedLevel = 3;
    // A new checker begins with a fresh timer and the start state. The old one has to be gone
    // first, or both would answer the same restart.
    engine::GameObject::Destroy(checker->GetGameObject());
    engine.RunFrames(1);
    AddChecker();
    engine.RunFrames(1);
    for (int i = 0; i < 3; ++i) {
        LevelCreated();
    }
    RunSeconds(29.0f);
    restart.Raise();
    EXPECT_EQ(tries(), 0);
    RunSeconds(1.0f);
    // A completed level asks for an ad after a delay, unlike a restart, which asks at once. The
    // timer has reached 30 s here, so only that delay explains the zero below.
    engine::EventTestHook::Raise(Level::OnLevelComplete, false, 10);
    EXPECT_EQ(tries(), 0) << "half a second after the completion";
    // Just over the half second of delay.
    RunSeconds(0.6f);
    EXPECT_EQ(tries(), 1);
    EXPECT_EQ(CountEvents("INTERSTITIAL_SHOW"), 1);
    EXPECT_FALSE(checker->IsStartTime());
    // The three builds are kept after the first ad and count towards the second.
    EXPECT_EQ(checker->GameNumber(), 3);

    // The next needs 40 s since the last ad and 3 builds; the first did not use up its builds.
    RunSeconds(39.0f);
    restart.Raise();
    EXPECT_EQ(tries(), 1);
    // Takes the time since the last ad from about 39 s to past 40 s; the three kept builds already
    // meet the other condition.
    RunSeconds(1.5f);
    restart.Raise();
    EXPECT_EQ(tries(), 2);
    // From the second ad on, showing one uses up the builds.
    EXPECT_EQ(checker->GameNumber(), 0);
    LevelCreated();
    LevelCreated();
    // 60 s is well over the 40 s needed, so the refusal comes from having two builds instead of
    // three.
    RunSeconds(60.0f);
    restart.Raise();
    EXPECT_EQ(tries(), 2);
    LevelCreated();
    restart.Raise();
    EXPECT_EQ(tries(), 3);
}

TEST_F(AdsScene, NoInterstitialReadyStillResetsTheCountersAndOfflineLogsAFailure) {
    // Set before `Create`, whose frames make the first load, so that no interstitial is ever
    // ready.
    mediation.loadsSucceed = false;
    Create();
    lastCompletedLevel = 5;
    // Past the 30 s of the first wait, with a level high enough, so the restart really makes an
    // attempt.
    RunSeconds(31.0f);
    SetOnline(false);
    restart.Raise();
    // The attempt resets the timer although nothing was shown, so the full wait starts again.
    EXPECT_EQ(checker->CurrentTime(), 0.0f);
    EXPECT_FALSE(checker->IsStartTime());
    engine.RunFrames(1);
    // At least one, since only the latest failure is of interest; it must name the connection as
    // the cause.
    ASSERT_GE(CountEvents("INTERSTITIAL_FAILED"), 1);
    EXPECT_EQ(events.back().error, "no internet");
}

TEST_F(AdsScene, ARewardedVideoResetsTheTimerButNotTheCount) {
    Create();
    LevelCreated();
    LevelCreated();
    RunSeconds(20.0f);
    // The tolerance takes in the frames that `Create` has already run.
    EXPECT_NEAR(checker->CurrentTime(), 20.0f, 0.2f);
    mediation.SetRewardedAvailable(true);
    engine.RunFrames(1);
    ads->ShowRewardedVideo("skip", {}, nullptr);
    // The timer is reset inside the call, with no frame in between, while the two builds stay
    // counted.
    EXPECT_EQ(checker->CurrentTime(), 0.0f);
    EXPECT_EQ(checker->GameNumber(), 2);
    EXPECT_FALSE(checker->IsStartTime());
    // Game time stands still while the video plays.
    engine.RunFrames(1, 0.1f);
    EXPECT_EQ(checker->CurrentTime(), 0.0f);
}

TEST_F(AdsScene, BannerHidesInTheShopAndComesBackOnlyWhenAskedFor) {
    // Without a checker, nothing but the test asks for a banner.
    Create(false);
    // Back from the shop before any banner was asked for shows nothing.
    ads->MenuScreen_OnOpenShop();
    ads->ShopWindow_OnBackClicked();
    EXPECT_EQ(CountCalls("DisplayBanner"), 0);

    ads->ShowBanner();
    engine.RunFrames(3);
    EXPECT_EQ(CountCalls("DisplayBanner"), 1);
    EXPECT_EQ(CountEvents("BANNER_SHOW"), 1);
    EXPECT_TRUE(ads->IsBannerShown());
    EXPECT_GT(ads->BannerInset(), 0.0f);

    ads->MenuScreen_OnOpenShop();
    // Opening the shop hides the banner each time, even the first time, when none had been asked
    // for.
    EXPECT_EQ(CountCalls("HideBanner"), 2);
    EXPECT_EQ(ads->BannerInset(), 0.0f);
    ads->ShopWindow_OnBackClicked();
    // Shown again from the banner already loaded; the load count below stays at one.
    EXPECT_EQ(CountCalls("DisplayBanner"), 2);
    EXPECT_TRUE(ads->IsBannerShown());
    // Later requests do not load again.
    ads->ShowBanner();
    EXPECT_EQ(CountCalls("LoadBanner"), 1);
}

TEST_F(AdsScene, ABannerThatLoadsWhileTheShopIsOpenIsHiddenAtOnce) {
    Create(false);
    ads->ShowBanner();
    // The shop opens before the load has been answered, so the banner arrives while it must stay
    // hidden.
    ads->MenuScreen_OnOpenShop();
    engine.RunFrames(3);
    EXPECT_EQ(CountCalls("DisplayBanner"), 0);
    // One hide comes from opening the shop and the other from the load finishing behind it.
    EXPECT_EQ(CountCalls("HideBanner"), 2);
    EXPECT_EQ(CountEvents("BANNER_SHOW"), 0);
    ads->ShopWindow_OnBackClicked();
    // Closing the shop shows the banner that loaded meanwhile, with no new request.
    EXPECT_EQ(CountCalls("DisplayBanner"), 1);
}

TEST_F(AdsScene, AFailedBannerLoadIsLoggedAndLoadsAgainOnTheNextRequest) {
    mediation.loadsSucceed = false;
    Create(false);
    ads->ShowBanner();
    engine.RunFrames(3);
    ASSERT_EQ(CountEvents("BANNER_FAILED"), 1);
    EXPECT_EQ(events.back().error, mediation.loadError);
    ads->ShowBanner();
    // The failure clears the pending request, so the next one loads at once; after a successful
    // load it would not.
    EXPECT_EQ(CountCalls("LoadBanner"), 2);
}

TEST_F(AdsScene, BannerThresholdsAtStartAndLater) {
    struct Case {
        int level;
        bool atStart;
    };
    // Level 3 is just below the threshold for a banner at the start and level 4 is just on it.
    for (const Case c : {Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE(c.level);
        lastCompletedLevel = c.level;
        // A service of its own for each case, so the call counts start from zero.
        ScriptedAdMediation fresh(queue);
        engine::GameObject& object = engine::GameObject::Create("Advertising");
        auto& manager = object.AddComponent<AdvertisingManager>(fresh, "");
        manager.SetEventLog([](const std::string&, std::vector<Integration::CustomParameter>) {});
        auto& paced = object.AddComponent<AdsChecker>();
        paced.SetLevelNumberSource([this] { return lastCompletedLevel; });
        paced.ConnectRestart(restart);
        engine.RunFrames(1);
        const auto loads = [&] {
            return std::count(fresh.Calls().begin(), fresh.Calls().end(), std::string("LoadBanner"));
        };
        // Level 4 loads in the first frame, while level 3 waits for a restart.
        EXPECT_EQ(loads(), c.atStart ? 1 : 0);
        engine.RunFrames(3);
        restart.Raise();
        // One load in both cases: the restart makes the first for level 3 and adds none for level
        // 4.
        EXPECT_EQ(loads(), 1);
        engine.RunFrames(3);
        EXPECT_EQ(std::count(fresh.Calls().begin(), fresh.Calls().end(), std::string("DisplayBanner")), 1);
        engine::GameObject::Destroy(object);
        // The manager uses `fresh`, which ends with this round of the loop, so the frame that
        // carries out the destruction must run before then.
        engine.RunFrames(1);
    }
}

}
