#include "platform/CurlHttpClient.h"
#include "platform/HttpRemoteConfigClient.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/ScriptedRemoteConfigClient.h"

#include "LocalHttpServer.h"
#include "ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace platform::test {
namespace {

const std::vector<std::pair<std::string, RemoteConfigValue>> DEFAULTS = {
    {"MinTimeBetweenAds", 40.0f},
    {"MinLevelForBanner", std::int32_t{4}},
    {"BigNumber", std::int64_t{1} << 40},
    {"Ratio", 0.25},
    {"Enabled", true},
    {"Title", std::string("hello")},
    {"Blob", std::vector<std::uint8_t>{1, 2, 255}},
    {"Layout", JsonText{"{\"a\":[1,2]}"}},
};

TEST(RemoteConfigValues, DefaultsOfEveryTypeReadBack) {
    RemoteConfigValues v;
    v.SetDefaults(DEFAULTS);
    EXPECT_DOUBLE_EQ(v.GetDouble("MinTimeBetweenAds"), 40.0);
    EXPECT_EQ(v.GetLong("MinLevelForBanner"), 4);
    EXPECT_EQ(v.GetLong("BigNumber"), std::int64_t{1} << 40);
    EXPECT_DOUBLE_EQ(v.GetDouble("Ratio"), 0.25);
    EXPECT_TRUE(v.GetBool("Enabled"));
    EXPECT_EQ(v.GetString("Title"), "hello");
    EXPECT_EQ(v.GetBytes("Blob"), (std::vector<std::uint8_t>{1, 2, 255}));
    EXPECT_EQ(v.GetString("Layout"), "{\"a\":[1,2]}");
    EXPECT_EQ(v.GetString("MinLevelForBanner"), "4");
    EXPECT_EQ(v.Source("Title"), RemoteValueSource::Default);
    EXPECT_EQ(v.Source("Unknown"), RemoteValueSource::Static);
    EXPECT_EQ(v.GetLong("Unknown"), 0);
    EXPECT_EQ(v.GetString("Unknown"), "");
}

TEST(RemoteConfigValues, RemoteValuesConvertOrFallBackToTheDefault) {
    RemoteConfigValues v;
    v.SetDefaults(DEFAULTS);
    v.SetActive(nlohmann::json{{"MinLevelForBanner", "6"},
                               {"MinTimeBetweenAds", "12.5"},
                               {"Enabled", "off"},
                               {"Ratio", "lots"},
                               {"BigNumber", 2.5},
                               {"Title", 7},
                               {"Blob", {300}},
                               {"Layout", {{"b", true}}}});
    std::vector<std::string> errors;
    engine::Log::SetConsole(false);
    auto previous = engine::Log::SetObserver([&](engine::Log::Kind kind, const std::string& line) {
        if (kind == engine::Log::Kind::Error) {
            errors.push_back(line);
        }
    });
    EXPECT_EQ(v.GetLong("MinLevelForBanner"), 6);
    EXPECT_DOUBLE_EQ(v.GetDouble("MinTimeBetweenAds"), 12.5);
    EXPECT_FALSE(v.GetBool("Enabled"));
    EXPECT_EQ(v.GetString("Title"), "7");
    EXPECT_EQ(v.GetString("Layout"), "{\"b\":true}");
    EXPECT_TRUE(errors.empty());
    // Values that do not convert answer the default, with one error per key however often read.
    EXPECT_DOUBLE_EQ(v.GetDouble("Ratio"), 0.25);
    EXPECT_DOUBLE_EQ(v.GetDouble("Ratio"), 0.25);
    EXPECT_EQ(v.GetLong("BigNumber"), std::int64_t{1} << 40);
    EXPECT_EQ(v.GetBytes("Blob"), (std::vector<std::uint8_t>{1, 2, 255}));
    engine::Log::SetObserver(previous);
    engine::Log::SetConsole(true);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("'Ratio'"), std::string::npos) << errors[0];
    EXPECT_EQ(v.Source("Ratio"), RemoteValueSource::Remote);
}

class HttpRemoteConfigTest : public ::testing::Test {
protected:
    std::unique_ptr<HttpRemoteConfigClient> MakeClient(const std::string& address) {
        auto c = std::make_unique<HttpRemoteConfigClient>(http, store, engine.Queue(),
                                                          RemoteConfigSettings{address, 2.0, 4096});
        c->SetDefaults(DEFAULTS);
        return c;
    }
    FetchResult FetchAndWait(IRemoteConfigClient& c, double maxAge = 0.0) {
        std::optional<FetchResult> result;
        c.Fetch(maxAge, [&](const FetchResult& r) { result = r; });
        EXPECT_TRUE(engine.RunUntil([&] { return result.has_value(); }, 5.0));
        return result.value_or(FetchResult{});
    }
    void Serve(int status, const std::string& body) { server.SetRoute("/config.json", {status, body}); }
    std::string Address() const { return server.BaseUrl() + "/config.json"; }

    LocalHttpServer server;
    PumpedEngine engine;
    CurlHttpClient http{engine.Queue()};
    MemoryKeyValueStore store;
};

TEST_F(HttpRemoteConfigTest, FetchedValuesAnswerOnlyAfterActivationAndSurviveARestartOffline) {
    Serve(200, R"({"MinLevelForBanner": 6, "Title": "remote"})");
    {
        auto client = MakeClient(Address());
        EXPECT_EQ(client->GetLong("MinLevelForBanner"), 4);
        const FetchResult r = FetchAndWait(*client);
        EXPECT_EQ(r.status, FetchStatus::Success) << r.error;
        EXPECT_EQ(client->GetLong("MinLevelForBanner"), 4);
        EXPECT_TRUE(client->Activate());
        EXPECT_FALSE(client->Activate());
        EXPECT_EQ(client->GetLong("MinLevelForBanner"), 6);
        EXPECT_EQ(client->GetString("Title"), "remote");
        EXPECT_DOUBLE_EQ(client->GetDouble("Ratio"), 0.25);
    }
    auto offline = MakeClient("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/config.json");
    EXPECT_EQ(offline->GetLong("MinLevelForBanner"), 6);
    const FetchResult r = FetchAndWait(*offline);
    EXPECT_EQ(r.status, FetchStatus::Failure);
    EXPECT_FALSE(offline->Activate());
    EXPECT_EQ(offline->GetLong("MinLevelForBanner"), 6);
}

TEST_F(HttpRemoteConfigTest, FailedFetchesKeepTheDefaults) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        const char* errorPart;
    };
    const Case cases[] = {
        {"server error", 500, "oops", "status 500"},
        {"malformed JSON", 200, "{\"MinLevelForBanner\": ", "not valid JSON at line 1"},
        {"nested too deep", 200, "{\"k\":" + std::string(1000, '[') + std::string(1000, ']') + "}",
         "nested deeper than 64 levels"},
        {"number too large", 200, R"({"MinLevelForBanner": 1e999})", "number overflow"},
        {"not an object", 200, "[6]", "not a JSON object"},
        {"too large", 200, "{\"k\":\"" + std::string(5000, 'x') + "\"}", "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Serve(c.status, c.body);
        auto client = MakeClient(Address());
        const FetchResult r = FetchAndWait(*client);
        EXPECT_EQ(r.status, FetchStatus::Failure);
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
        EXPECT_FALSE(client->Activate());
        EXPECT_EQ(client->GetLong("MinLevelForBanner"), 4);
    }
    auto none = MakeClient("");
    const FetchResult r = FetchAndWait(*none);
    EXPECT_EQ(r.status, FetchStatus::Failure);
    EXPECT_NE(r.error.find("no remote configuration address"), std::string::npos);
    EXPECT_EQ(none->GetLong("MinLevelForBanner"), 4);
}

TEST_F(HttpRemoteConfigTest, AHostileAnswerLeavesTheActivatedValuesAndTheirStoredCopy) {
    Serve(200, R"({"MinLevelForBanner": 6})");
    auto client = MakeClient(Address());
    ASSERT_EQ(FetchAndWait(*client).status, FetchStatus::Success);
    ASSERT_TRUE(client->Activate());
    Serve(200, std::string(1500, '[') + std::string(1500, ']'));
    const FetchResult r = FetchAndWait(*client);
    EXPECT_EQ(r.status, FetchStatus::Failure);
    EXPECT_NE(r.error.find("the answer of " + Address() + ": nested deeper"), std::string::npos) << r.error;
    EXPECT_FALSE(client->Activate());
    EXPECT_EQ(client->GetLong("MinLevelForBanner"), 6);
    EXPECT_EQ(MakeClient(Address())->GetLong("MinLevelForBanner"), 6);

    // A stored pending fetch nested beyond the limit (written by an older build or by hand) is
    // dropped at start, and activating then keeps the active values.
    store.SetString(HttpRemoteConfigClient::FETCHED_KEY, std::string(80000, '[') + std::string(80000, ']'));
    auto restarted = MakeClient(Address());
    EXPECT_FALSE(restarted->Activate());
    EXPECT_EQ(restarted->GetLong("MinLevelForBanner"), 6);
}

TEST_F(HttpRemoteConfigTest, CacheAgeZeroAlwaysAsksTheServer) {
    Serve(200, R"({"MinLevelForBanner": 5})");
    auto client = MakeClient(Address());
    FetchAndWait(*client, 0.0);
    FetchAndWait(*client, 0.0);
    EXPECT_EQ(server.Requests().size(), 2u);
    const FetchResult cached = FetchAndWait(*client, 3600.0);
    EXPECT_EQ(cached.status, FetchStatus::Success);
    EXPECT_TRUE(cached.fromCache);
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST(RemoteConfigSettings, DependencyCheckFollowsTheAddress) {
    const std::pair<const char*, DependencyStatus> cases[] = {
        {"", DependencyStatus::Available},
        {"https://config.example.org/app.json", DependencyStatus::Available},
        {"http://127.0.0.1:8080/c.json", DependencyStatus::Available},
        {"http://[::1]:8080/c.json", DependencyStatus::Available},
        {"http://localhost/c.json", DependencyStatus::Available},
        {"http://config.example.org/app.json", DependencyStatus::UnavailableInvalid},
        {"ftp://config.example.org/app.json", DependencyStatus::UnavailableInvalid},
        {"config.example.org", DependencyStatus::UnavailableInvalid},
    };
    PumpedEngine engine;
    MemoryKeyValueStore store;
    CurlHttpClient http(engine.Queue());
    for (const auto& [address, expected] : cases) {
        SCOPED_TRACE(address);
        HttpRemoteConfigClient client(http, store, engine.Queue(), {address});
        std::optional<DependencyStatus> status;
        client.CheckDependencies([&](DependencyStatus s) { status = s; });
        EXPECT_FALSE(status.has_value());
        engine.RunUntil([&] { return status.has_value(); }, 1.0);
        EXPECT_EQ(status, expected);
    }
}

TEST(ScriptedRemoteConfig, AnswersAfterTheScriptedFrames) {
    PumpedEngine engine;
    ScriptedRemoteConfigClient::Script script;
    script.dependencyStatus = DependencyStatus::UnavailableOther;
    script.fetchFrames = 3;
    script.remoteValues = {{"MinLevelForBanner", 6}};
    ScriptedRemoteConfigClient client(engine.Queue(), script);
    client.SetDefaults(DEFAULTS);
    std::optional<DependencyStatus> status;
    client.CheckDependencies([&](DependencyStatus s) { status = s; });
    engine.engine.Tick(0.016f);
    EXPECT_EQ(status, DependencyStatus::UnavailableOther);
    bool fetched = false;
    client.Fetch(0.0, [&](const FetchResult&) { fetched = true; });
    engine.engine.RunFrames(3);
    EXPECT_FALSE(fetched);
    engine.engine.Tick(0.016f);
    EXPECT_TRUE(fetched);
    EXPECT_EQ(client.LastMaxCacheAge(), 0.0);
    EXPECT_EQ(client.GetLong("MinLevelForBanner"), 4);
    EXPECT_TRUE(client.Activate());
    EXPECT_EQ(client.GetLong("MinLevelForBanner"), 6);
}

}
}
