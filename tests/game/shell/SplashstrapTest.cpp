/*
 * Ticks the engine by hand with a scripted configuration client and checks when the splash starts
 * its bar, fades and reveals the game scene. Most tests go through Build, whose scene load
 * finishes when the test completes it, while two register a real scene with the SceneManager to
 * watch when it is built. Run advances the frames and notes when the bar started and how far it
 * got; the OnGameSceneLoad subscription counts reveals and notes their time. The tests then
 * compare these times with the designed durations. Captured log lines let them count the time-out
 * and failure messages.
 */
#include "shell/Splashstrap.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "platform/ScriptedRemoteConfigClient.h"
#include "platform/ServicePump.h"
#include "services/RemoteConfigManager.h"
#include "shell/SplashScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using Managers::RemoteConfigManager;
using platform::ScriptedRemoteConfigClient;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

class SplashstrapTest : public ::testing::Test {
protected:
    SplashstrapTest() {
        // The manager instance is static, so it is cleared here and again in the destructor;
        // otherwise one test would start with the manager of another.
        RemoteConfigManager::ClearInstance();
        engine::Screen::SetSize(1080, 1920);
        queue = engine.AddSystem<platform::ServicePump>().Queue();
        scenes = &engine.AddSystem<engine::SceneManager>();
        // The observer captures this fixture, so the destructor has to put the previous one back
        // before the log vector is destroyed.
        previous = engine::Log::SetObserver(
            [this](engine::Log::Kind, const std::string& line) { log.push_back(line); });
        engine::Log::SetConsole(false);
        shown = Splashstrap::OnGameSceneLoad.Subscribe([this] {
            ++revealed;
            revealedAt = engine::Time::UnscaledTime();
        });
    }
    ~SplashstrapTest() override {
        engine::Log::SetConsole(true);
        engine::Log::SetObserver(previous);
        RemoteConfigManager::ClearInstance();
    }

    // The splash with a scene load that completes when the test says so.
    Splashstrap& Build(ScriptedRemoteConfigClient& client, float timeout = 5.0f) {
        SplashScene::Options options;
        options.remoteConfig = &client;
        options.remoteConfigTimeout = timeout;
        // The splash and the test share one operation through the shared pointer. `load` stays
        // null until the splash calls the loader, so a test has to run some frames before it calls
        // load->Complete().
        options.sceneLoader = [this] {
            load = std::make_shared<engine::AsyncOperation>();
            return load;
        };
        return SplashScene::Build(options);
    }

    // Runs frames, tracking the largest value the bar ever showed.
    void Run(float seconds, Splashstrap& strap) {
        // Adding 0.5 rounds to the nearest count: 0.2 s at 60 frames a second gives 12 frames,
        // even when the float division lands a hair below 12.
        const int frames = static_cast<int>(seconds / FRAME + 0.5f);
        for (int i = 0; i < frames; ++i) {
            engine.Tick(FRAME);
            // The bar is looked up again on each frame, with a null check, because the lookup can
            // find nothing once the canvas is gone.
            if (auto* slider = engine::ui::Canvas::FindElement("ProgressBar")) {
                maxShown = std::max(maxShown, slider->GetComponent<engine::ui::Slider>()->Value());
            }
            // Records just the first frame on which the bar is seen running, with the clock as it
            // stands after that tick.
            if (strap.LoadingStarted() && !startedAt) {
                startedAt = engine::Time::UnscaledTime();
            }
        }
    }

    engine::Engine engine;
    platform::MainThreadQueuePtr queue;
    engine::SceneManager* scenes = nullptr;
    engine::Log::Observer previous;
    std::vector<std::string> log;
    engine::Connection shown;
    engine::AsyncOperationPtr load;
    int revealed = 0;
    double revealedAt = 0.0;
    std::optional<double> startedAt;
    float maxShown = 0.0f;
};

}

TEST_F(SplashstrapTest, ASceneLoadedBeforeTheBarEndsIsRevealedAfterTheBarAndTheFade) {
    ScriptedRemoteConfigClient client(queue);
    Splashstrap& strap = Build(client);
    // Fetched while the splash is up, because a lookup by name no longer finds the canvas after
    // the reveal. The pointer is still read at that point, so the canvas has to be hidden by then,
    // not destroyed.
    engine::GameObject* canvas = engine::ui::Canvas::FindElement("SplashCanvas");
    ASSERT_NE(canvas, nullptr);
    Run(0.2f, strap);
    ASSERT_TRUE(startedAt.has_value()) << "the configuration answers within a few frames";
    // The scene is ready about 0.2 s in, so from here on the bar and the fade alone decide when
    // the reveal comes.
    load->Complete();
    Run(1.0f, strap);
    EXPECT_EQ(revealed, 0);
    EXPECT_TRUE(strap.ScenesLoaded());
    Run(2.0f, strap);
    ASSERT_EQ(revealed, 1);
    // Measured from the frame on which the bar started, not from Build. The upper bound leaves
    // four frames of slack, so the reveal may come at up to about 2.067 s.
    const double shownFor = revealedAt - *startedAt;
    EXPECT_GE(shownFor, 2.0 - 1e-3);
    EXPECT_LE(shownFor, 2.0 + 4 * FRAME);
    EXPECT_FALSE(canvas->ActiveSelf());
    EXPECT_FLOAT_EQ(maxShown, Splashstrap::PROGRESS_END) << "the bar stops at 0.96 and never shows more";
    // One more second of frames shows that the signal is not raised a second time.
    Run(1.0f, strap);
    EXPECT_EQ(revealed, 1);
}

namespace {

// Frame times the splash is run with, and whether the game scene loads only after the bar ended.
struct SplashFrames {
    // Becomes the suffix of the generated test name, so gtest needs it to be unique and made of
    // letters, digits or underscores.
    const char* name;
    // Frame lengths in seconds, repeated from the start when the run outlasts the list.
    std::vector<float> frames;
    bool lateScene;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SplashFrames. Without it a failure would print the parameter as raw bytes.
void PrintTo(const SplashFrames& frames, std::ostream* out) {
    *out << frames.name;
}

class SplashstrapTimingTest : public SplashstrapTest, public ::testing::WithParamInterface<SplashFrames> {};

}

// The canvas goes on the first frame at which the designed time has passed since the moment it is
// counted from (the configuration's answer, or a late scene's load), whatever the frames last: no
// frame of waiting is added to the bar and the fade.
TEST_P(SplashstrapTimingTest, TheCanvasGoesOnTheFirstFrameAtWhichTheDesignedTimeHasPassed) {
    const SplashFrames& c = GetParam();
    ScriptedRemoteConfigClient client(queue);
    Splashstrap& strap = Build(client);
    // A late scene arrives when the bar has already ended, so just the fade is left to wait for.
    const double designed =
        c.lateScene ? Splashstrap::FADE_SECONDS : Splashstrap::PROGRESS_SECONDS + Splashstrap::FADE_SECONDS;
    std::optional<double> from;
    double before = 0.0;
    // The cap turns a reveal that never comes into a failed assertion instead of a hang; at 1/60 s
    // a frame it allows about 33 s.
    for (std::size_t frame = 0; frame < 2000 && revealed == 0; ++frame) {
        // Read before the tick, so once the loop stops it holds the time at which the frame before
        // the reveal ended.
        before = engine::Time::UnscaledTime();
        // An early scene completes as soon as the splash has asked for it, a late one not until
        // the bar has ended. Completing before the tick lets that same tick see the result.
        if (load && !load->IsDone() && (!c.lateScene || strap.IsEnded())) {
            load->Complete();
        }
        engine.Tick(c.frames[frame % c.frames.size()]);
        if (!from && (c.lateScene ? strap.ScenesLoaded() : strap.LoadingStarted())) {
            from = engine::Time::UnscaledTime();
        }
    }
    ASSERT_TRUE(from.has_value());
    ASSERT_EQ(revealed, 1);
    // Within a hair of float rounding, where a frame ends right on the designed time.
    EXPECT_GE(revealedAt - *from, designed - 1e-5) << "not before the designed time";
    // Together the two bounds pin the exact frame. With frames of 0.043 s and 2.0 s to pass, the
    // reveal belongs to the 47th frame, at 2.021 s, as the 46th ended at 1.978 s.
    EXPECT_LT(before - *from, designed + 1e-5) << "the frame before had not reached it";
    EXPECT_FALSE(engine::ui::Canvas::FindElement("SplashCanvas"));
}

// One-entry lists give a steady rate. In Stall the 0.31 s frame can carry the splash well past the
// end of a phase in one step, and that surplus must count towards the next phase for the bounds to
// hold.
INSTANTIATE_TEST_SUITE_P(
    Frames, SplashstrapTimingTest,
    ::testing::Values(SplashFrames{"Even", {1.0f / 60.0f}, false}, SplashFrames{"Slow", {0.043f}, false},
                      SplashFrames{"Uneven", {0.016f, 0.051f, 0.007f, 0.033f}, false},
                      SplashFrames{"Stall", {0.016f, 0.016f, 0.31f, 0.016f, 0.016f}, false},
                      SplashFrames{"LateSceneEven", {1.0f / 60.0f}, true},
                      SplashFrames{"LateSceneUneven", {0.021f, 0.064f, 0.009f}, true}),
    [](const ::testing::TestParamInfo<SplashFrames>& param) { return std::string(param.param.name); });

TEST_F(SplashstrapTest, ALateSceneKeepsTheCanvasUpUntilItHasLoaded) {
    ScriptedRemoteConfigClient client(queue);
    Splashstrap& strap = Build(client);
    // Three seconds is longer than the bar and the fade together, so the unfinished load is the
    // one thing still holding the canvas.
    Run(3.0f, strap);
    EXPECT_TRUE(strap.IsEnded());
    EXPECT_EQ(revealed, 0);
    auto* group = engine::ui::Canvas::FindElement("SplashCanvas")->GetComponent<engine::ui::CanvasGroup>();
    // Full opacity shows that the fade has not begun, not merely that it has not finished.
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    load->Complete();
    // Taken before the next tick, whereas the splash notices the load during a later frame; the
    // upper bound allows three frames for that.
    const double loadedAt = engine::Time::UnscaledTime();
    Run(1.0f, strap);
    ASSERT_EQ(revealed, 1);
    EXPECT_GE(revealedAt - loadedAt, Splashstrap::FADE_SECONDS - 1e-3);
    EXPECT_LE(revealedAt - loadedAt, Splashstrap::FADE_SECONDS + 3 * FRAME);
}

TEST_F(SplashstrapTest, TheConfigurationInstanceExistsBeforeTheGameSceneCanFinishLoading) {
    ScriptedRemoteConfigClient client(queue);
    RemoteConfigManager* seenByGameScene = nullptr;
    // With no sceneLoader in the options, the splash loads this registered scene. Reading the
    // instance inside the build callback catches it at the first moment game scene code could ask
    // for it.
    scenes->Register(Splashstrap::GAME_SCENE_INDEX, "Game",
                     [&](engine::Scene&) { seenByGameScene = RemoteConfigManager::Instance(); });
    SplashScene::Options options;
    options.remoteConfig = &client;
    Splashstrap& strap = SplashScene::Build(options);
    Run(3.0f, strap);
    ASSERT_NE(seenByGameScene, nullptr);
    EXPECT_EQ(seenByGameScene, &strap.RemoteConfigManager());
    EXPECT_EQ(revealed, 1);
}

// The configuration's answer comes in two hops through the queue (dependency check, fetch); the
// game scene's build, which holds up its frame, waits for the frame of the answer, after it.
TEST_F(SplashstrapTest, AConfigurationThatAnswersAtOnceStartsTheBarBeforeTheGameSceneIsBuilt) {
    ScriptedRemoteConfigClient client(queue);
    std::optional<std::uint64_t> builtInFrame;
    bool barStartedFirst = false;
    Splashstrap* strap = nullptr;
    scenes->Register(Splashstrap::GAME_SCENE_INDEX, "Game", [&](engine::Scene&) {
        builtInFrame = engine::Time::FrameCount();
        // `strap` is still null if the scene is built before Build has returned, hence the check;
        // that case counts as the bar not having started first.
        barStartedFirst = strap && strap->LoadingStarted();
    });
    SplashScene::Options options;
    options.remoteConfig = &client;
    strap = &SplashScene::Build(options);
    std::optional<std::uint64_t> answeredInFrame;
    for (int frame = 0; frame < 10; ++frame) {
        engine.Tick(FRAME);
        if (strap->LoadingStarted() && !answeredInFrame) {
            answeredInFrame = engine::Time::FrameCount();
        }
    }
    ASSERT_TRUE(builtInFrame && answeredInFrame);
    EXPECT_TRUE(barStartedFirst);
    // Equal frame numbers cannot tell which came first within the frame; barStartedFirst settles
    // that.
    EXPECT_EQ(*builtInFrame, *answeredInFrame) << "the build waits no longer than the answer";
    EXPECT_TRUE(strap->ScenesLoaded());
}

TEST_F(SplashstrapTest, WithoutAnAnswerStartUpGoesOnWithTheDefaultsAfterTheTimeOut) {
    ScriptedRemoteConfigClient::Script script;
    script.remoteValues = {{"MinLevelForBanner", 6}};
    // At 60 frames a second the fetch takes 8 s, past the 5 s time-out but within the 11.1 s this
    // test runs, so the late answer does arrive.
    script.fetchFrames = 60 * 8;
    ScriptedRemoteConfigClient client(queue, script);
    Splashstrap& strap = Build(client, 5.0f);
    Run(4.9f, strap);
    EXPECT_FALSE(strap.LoadingStarted());
    Run(0.2f, strap);
    EXPECT_TRUE(strap.LoadingStarted());
    EXPECT_EQ(std::count_if(
                  log.begin(), log.end(),
                  [](const std::string& l) { return l.find("not ready after 5 s") != std::string::npos; }),
              1);
    load->Complete();
    Run(6.0f, strap);
    EXPECT_EQ(revealed, 1);
    // The default is 4 and the script's value is 6, so a 4 here means that the late fetch was not
    // applied.
    EXPECT_EQ(RemoteConfigManager::Instance()->CurrentConfig().MinLevelForBanner(), 4)
        << "a late answer changes nothing";
}

TEST_F(SplashstrapTest, AFailedDependencyCheckAlsoEndsInTheTimeOut) {
    ScriptedRemoteConfigClient::Script script;
    script.dependencyStatus = platform::DependencyStatus::UnavailableOther;
    ScriptedRemoteConfigClient client(queue, script);
    Splashstrap& strap = Build(client, 5.0f);
    Run(0.1f, strap);
    load->Complete();
    // With the first 0.1 s this makes 7.6 s, enough for the 5 s time-out followed by about 2 s of
    // bar and fade.
    Run(7.5f, strap);
    EXPECT_EQ(revealed, 1);
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& l) { return l.find("UnavailableOther") != std::string::npos; }),
        1);
}

// Stands outside the fixture because the fixture's own subscription to OnGameSceneLoad would count
// as a listener. The load here never completes, so the splash is still up when the inner scope
// destroys the engine.
TEST(SplashstrapTeardownTest, NoListenerOutlivesTheScene) {
    {
        engine::Engine engine;
        auto queue = engine.AddSystem<platform::ServicePump>().Queue();
        ScriptedRemoteConfigClient client(queue);
        SplashScene::Options options;
        options.remoteConfig = &client;
        options.sceneLoader = [] { return std::make_shared<engine::AsyncOperation>(); };
        SplashScene::Build(options);
        engine.RunFrames(30);
    }
    EXPECT_FALSE(Splashstrap::OnGameSceneLoad.HasListeners());
    EXPECT_EQ(RemoteConfigManager::Instance(), nullptr);
}
