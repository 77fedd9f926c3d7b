/*
 * Takes the configuration through a real HTTP request to a local server, from the served text to
 * the option values. StartWith does the whole start-up: it sets the route, builds the client and
 * manager, and ticks the engine until the manager reports ready or a deadline passes. The tests
 * then compare the options for a good and a malformed document.
 */
#include "services/RemoteConfigManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/CurlHttpClient.h"
#include "platform/HttpRemoteConfigClient.h"
#include "platform/LocalHttpServer.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/ServicePump.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using Managers::RemoteConfigManager;

namespace {

// The game's configuration through the real desktop client, against a server on 127.0.0.1.
class RemoteConfigOverHttpTest : public ::testing::Test {
protected:
    // The instance is process-wide, so it is cleared before and after; a leftover one would make
    // Init do nothing.
    RemoteConfigOverHttpTest() { RemoteConfigManager::ClearInstance(); }
    ~RemoteConfigOverHttpTest() override { RemoteConfigManager::ClearInstance(); }

    // Runs start-up against `body` served at /config.json; true when the configuration became ready.
    bool StartWith(const std::string& body) {
        // The route has to exist before Init starts the request.
        server.SetRoute("/config.json", {200, body});
        platform::RemoteConfigSettings settings;
        settings.address = server.BaseUrl() + "/config.json";
        settings.timeoutSeconds = 5.0;
        client = std::make_unique<platform::HttpRemoteConfigClient>(http, store, queue, settings);
        manager = std::make_unique<RemoteConfigManager>(client.get());
        // Subscribing before Init makes sure that the ready event cannot be missed.
        connection = manager->OnInitialized.Subscribe([this] { ++initialized; });
        manager->Init();
        // The answer takes real time, so frames are paced by the clock rather than run flat out.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The 10 s deadline is longer than the 5 s request timeout, so a request that times out
        // can still be reported before the loop gives up.
        while (initialized == 0 && std::chrono::steady_clock::now() < deadline) {
            engine.Tick(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return initialized > 0;
    }

    // The order of the members matters: the queue comes from the engine, the HTTP client needs the
    // queue, and the manager is given a raw pointer to `client`. Destruction runs in reverse, so
    // the manager goes before the client it points to.
    engine::Engine engine;
    platform::MainThreadQueuePtr queue = engine.AddSystem<platform::ServicePump>().Queue();
    platform::CurlHttpClient http{queue};
    platform::MemoryKeyValueStore store;
    platform::test::LocalHttpServer server;
    std::unique_ptr<platform::HttpRemoteConfigClient> client;
    std::unique_ptr<RemoteConfigManager> manager;
    engine::Connection connection;
    int initialized = 0;
    test_support::LogCapture log;
    std::vector<std::string>& errors = log.errors;
    std::vector<std::string>& infos = log.infos;
};

}

TEST_F(RemoteConfigOverHttpTest, ServedValuesArriveThroughTheRealClient) {
    ASSERT_TRUE(StartWith(R"({"MinLevelForBanner": 6, "MinTimeBetweenAds": 25.5, "MinGameBetweenAds": "2",
                              "LevelsBetweenPrize": 9})"));
    const auto& config = manager->CurrentConfig();
    EXPECT_EQ(config.MinLevelForBanner(), 6);
    EXPECT_FLOAT_EQ(config.MinTimeBetweenAds(), 25.5f);
    // The value was served as the text "2" and is read as a number.
    EXPECT_EQ(config.MinGameBetweenAds(), 2);
    // The served 9 is dropped and the default 1 stays.
    EXPECT_EQ(config.LevelsBetweenPrize(), 1);
    // This key is not in the document, so its default holds.
    EXPECT_FLOAT_EQ(config.MinTimeInterstitialForStart(), 30.0f);
    EXPECT_TRUE(errors.empty());
}

// The text breaks off after a comma. Even the complete MinLevelForBanner pair before it is not
// used, yet the manager still becomes ready.
TEST_F(RemoteConfigOverHttpTest, AMalformedDocumentLeavesTheDefaultsWithALogLine) {
    ASSERT_TRUE(StartWith(R"({"MinLevelForBanner": 6,)"));
    const auto& config = manager->CurrentConfig();
    EXPECT_EQ(config.MinLevelForBanner(), 4);
    EXPECT_FLOAT_EQ(config.MinTimeBetweenAds(), 40.0f);
    // Errors and infos are searched together, so the test does not depend on the level at which
    // the failure is logged.
    std::vector<std::string> lines = errors;
    lines.insert(lines.end(), infos.begin(), infos.end());
    bool named = false;
    for (const auto& line : lines) {
        named = named || line.find("Failure") != std::string::npos;
    }
    EXPECT_TRUE(named) << "the fetch's failure is in the log";
}
