/*
 * Drives the remote configuration through a scripted client, whose answers arrive through the
 * service pump's queue as engine frames run. A test writes a script, subscribes to OnInitialized,
 * calls Init and runs frames, then compares the options with their defaults. The cases cover
 * accepted and refused values, a failed fetch, a failed dependency check, repeated Init and giving
 * up early. The manager instance is process-wide, so the fixture clears it around each test.
 */
#include "services/RemoteConfigManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/PlatformServices.h"
#include "platform/RecordingAnalytics.h"
#include "platform/ScriptedRemoteConfigClient.h"
#include "platform/ServicePump.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Managers::RemoteConfigManager;
using platform::ScriptedRemoteConfigClient;

namespace {

class RemoteConfigManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An instance left by an earlier test would turn this test's Init into a no-op, as
        // ASecondInitOnAnyManagerDoesNothing shows.
        RemoteConfigManager::ClearInstance();
        // The scripted client must post to the pump's own queue, because running frames is what
        // delivers its answers.
        queue = engine.AddSystem<platform::ServicePump>().Queue();
    }
    void TearDown() override { RemoteConfigManager::ClearInstance(); }

    engine::Engine engine;
    platform::MainThreadQueuePtr queue;
    test_support::LogCapture log;
    std::vector<std::string>& errors = log.errors;
    std::vector<std::string>& infos = log.infos;
};

}

TEST_F(RemoteConfigManagerTest, RemoteValuesArriveAfterReadyAndDefaultsHoldBefore) {
    ScriptedRemoteConfigClient::Script script;
    // The first and last values are taken over. The 5 for LevelsBetweenPrize is not, and that
    // option stays at 1.
    script.remoteValues = {{"MinLevelForBanner", 6}, {"LevelsBetweenPrize", 5}, {"MinTimeBetweenAds", 12.5}};
    script.fetchFrames = 3;
    ScriptedRemoteConfigClient client(queue, script);
    RemoteConfigManager manager(&client);
    int initialized = 0;
    auto c = manager.OnInitialized.Subscribe([&] { ++initialized; });

    manager.Init();
    EXPECT_EQ(RemoteConfigManager::Instance(), &manager) << "Instance is set at once, before the fetch";
    // The fetch has not answered yet, so the default 4 is readable straight after Init; callers
    // need not wait for a usable configuration.
    EXPECT_EQ(manager.CurrentConfig().MinLevelForBanner(), 4);
    // Init hands the client all six defaults, and their order is checked at both ends.
    ASSERT_EQ(client.Defaults().size(), 6u);
    EXPECT_EQ(client.Defaults()[0].first, "MinTimeInterstitialForStart");
    EXPECT_EQ(client.Defaults()[5].first, "LevelsBetweenPrize");

    // The limit of 1.0 turns an answer that never comes into a failure instead of an endless loop.
    ASSERT_TRUE(engine.RunUntil([&] { return initialized > 0; }, 1.0f));
    const auto* before = &manager.CurrentConfig();
    EXPECT_EQ(manager.CurrentConfig().MinLevelForBanner(), 6);
    EXPECT_FLOAT_EQ(manager.CurrentConfig().MinTimeBetweenAds(), 12.5f);
    EXPECT_EQ(manager.CurrentConfig().LevelsBetweenPrize(), 1) << "the remote value is dropped";
    EXPECT_EQ(manager.CurrentConfig().MinGameBetweenAds(), 3) << "keys not sent keep their defaults";
    EXPECT_EQ(before, &manager.CurrentConfig());
    EXPECT_EQ(client.LastMaxCacheAge(), 0.0);
    // Ten more frames would reveal a second ready event or a repeated fetch.
    engine.RunFrames(10);
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(client.Fetches(), 1);
}

TEST_F(RemoteConfigManagerTest, RemoteNumbersTheOptionsCannotHoldKeepTheDefaults) {
    ScriptedRemoteConfigClient::Script script;
    // 3000000000 is above the 32-bit maximum of 2147483647, -2147483649 is one below the minimum,
    // and 1e300 is far beyond the largest float, about 3.4e38. The 7 fits and is taken, so one bad
    // value does not block the others.
    script.remoteValues = {{"MinGameBetweenAds", std::int64_t{3000000000}},
                           {"MinLevelForBanner", std::int64_t{-2147483649}},
                           {"MinTimeBetweenAds", 1e300},
                           {"MinLevelsForInterstitial", 7}};
    ScriptedRemoteConfigClient client(queue, script);
    RemoteConfigManager manager(&client);
    manager.Init();
    // Waits until the fetch has been made and the queue is empty, so the checks below see the
    // values after they were handled.
    ASSERT_TRUE(engine.RunUntil([&] { return client.Fetches() > 0 && queue->Pending() == 0; }, 1.0f));
    engine.RunFrames(2);
    EXPECT_EQ(manager.CurrentConfig().MinGameBetweenAds(), 3) << "not wrapped to a negative number";
    EXPECT_EQ(manager.CurrentConfig().MinLevelForBanner(), 4);
    EXPECT_FLOAT_EQ(manager.CurrentConfig().MinTimeBetweenAds(), 40.0f) << "not infinite";
    EXPECT_EQ(manager.CurrentConfig().MinLevelsForInterstitial(), 7);
    // One error for each refused value. They do not follow the script's order: MinTimeBetweenAds
    // is third there but is reported first.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("\"MinTimeBetweenAds\" = 1e+300 does not fit a float; keeping 40"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(
        errors[1].find("\"MinGameBetweenAds\" = 3000000000 does not fit a 32-bit whole number; keeping 3"),
        std::string::npos)
        << errors[1];
}

TEST_F(RemoteConfigManagerTest, OfflineFirstRunBecomesReadyWithTheDefaultsOnce) {
    ScriptedRemoteConfigClient::Script script;
    script.fetchStatus = platform::FetchStatus::Failure;
    script.fetchError = "no network";
    ScriptedRemoteConfigClient client(queue, script);
    RemoteConfigManager manager(&client);
    int initialized = 0;
    auto c = manager.OnInitialized.Subscribe([&] { ++initialized; });
    manager.Init();
    engine.RunFrames(10);
    // A failed fetch still counts as ready, so code waiting for OnInitialized goes on with the
    // defaults when offline.
    EXPECT_EQ(initialized, 1);
    EXPECT_FLOAT_EQ(manager.CurrentConfig().MinTimeInterstitialForStart(), 30.0f);
    EXPECT_FLOAT_EQ(manager.CurrentConfig().MinTimeBetweenAds(), 40.0f);
    EXPECT_EQ(manager.CurrentConfig().MinLevelsForInterstitial(), 4);
    EXPECT_TRUE(errors.empty()) << "a failed fetch is not an error";
    ASSERT_FALSE(infos.empty());
}

// The first Init claims the process-wide instance. Later calls return before the dependency check,
// on the same manager as well as on another one, so the count stays at 1 and the second manager
// never reports ready.
TEST_F(RemoteConfigManagerTest, ASecondInitOnAnyManagerDoesNothing) {
    ScriptedRemoteConfigClient client(queue);
    RemoteConfigManager first(&client);
    RemoteConfigManager second(&client);
    int secondInitialized = 0;
    auto c = second.OnInitialized.Subscribe([&] { ++secondInitialized; });
    first.Init();
    first.Init();
    second.Init();
    engine.RunFrames(10);
    EXPECT_EQ(RemoteConfigManager::Instance(), &first);
    EXPECT_EQ(client.DependencyChecks(), 1);
    EXPECT_EQ(secondInitialized, 0);
}

// A failed dependency check ends start-up before any fetch and, unlike a failed fetch, raises no
// ready event. The scripted 6 would show up in the options if the fetch were made after all.
TEST_F(RemoteConfigManagerTest, FailedDependencyCheckLogsTheStatusAndKeepsDefaults) {
    ScriptedRemoteConfigClient::Script script;
    script.dependencyStatus = platform::DependencyStatus::UnavailableInvalid;
    script.remoteValues = {{"MinLevelForBanner", 6}};
    ScriptedRemoteConfigClient client(queue, script);
    RemoteConfigManager manager(&client);
    int initialized = 0;
    auto c = manager.OnInitialized.Subscribe([&] { ++initialized; });
    manager.Init();
    engine.RunFrames(10);
    EXPECT_EQ(initialized, 0);
    EXPECT_EQ(client.Fetches(), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("UnavailableInvalid"), std::string::npos) << errors[0];
    EXPECT_EQ(manager.CurrentConfig().MinLevelForBanner(), 4);
}

TEST_F(RemoteConfigManagerTest, StopWaitingIgnoresALateFetch) {
    ScriptedRemoteConfigClient::Script script;
    script.remoteValues = {{"MinLevelForBanner", 6}};
    // The answer is due after 20 frames. Waiting stops after 3, and the 40 frames that follow go
    // well past its arrival, so an answer that was still applied would be seen.
    script.fetchFrames = 20;
    ScriptedRemoteConfigClient client(queue, script);
    RemoteConfigManager manager(&client);
    int initialized = 0;
    auto c = manager.OnInitialized.Subscribe([&] { ++initialized; });
    manager.Init();
    engine.RunFrames(3);
    manager.StopWaiting();
    engine.RunFrames(40);
    EXPECT_EQ(initialized, 0);
    EXPECT_EQ(manager.CurrentConfig().MinLevelForBanner(), 4);
}

TEST(CloudServiceTest, LogEventGoesStraightToTheCloudAnalytics) {
    platform::RecordingAnalytics recording;
    platform::PlatformServices::Current().cloudAnalytics = &recording;
    Integration::CloudService service(nullptr);
    service.LogEvent("level_start", {{"level", "3"}});
    // The service looks up the analytics at each call, so with the pointer cleared the next event
    // goes nowhere and does not crash.
    platform::PlatformServices::Current().cloudAnalytics = nullptr;
    service.LogEvent("ignored", {});
    const auto calls = recording.CallsTo("cloud");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "level_start");
    ASSERT_EQ(calls[0].parameters.size(), 1u);
    EXPECT_EQ(calls[0].parameters[0].key, "level");
    // The total over all channels is also 1, so the event was not copied to another one and
    // "ignored" was not recorded.
    EXPECT_EQ(recording.Calls().size(), 1u);
}
