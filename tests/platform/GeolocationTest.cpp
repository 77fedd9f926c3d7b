/*
 * Runs the HTTP geolocation client against a local server with scripted answers and checks the
 * parsed country, the error texts and the URL built from a host. A test sets a route, and the
 * fixture then points a client at the server and pumps the engine until the callback fires. The
 * last test needs no server and counts frames instead.
 */
#include "platform/CurlHttpClient.h"
#include "platform/HttpGeolocationClient.h"
#include "platform/ScriptedGeolocationClient.h"

#include "engine/core/Time.h"

#include "LocalHttpServer.h"
#include "ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace platform::test {
namespace {

class GeolocationTest : public ::testing::Test {
protected:
    GeoResult Lookup(const std::string& host) {
        HttpGeolocationClient client(http, engine.Queue(), {host, 0.5});
        std::optional<GeoResult> result;
        const std::uint64_t sentFrame = engine::Time::FrameCount();
        std::uint64_t arrivedFrame = sentFrame;
        client.Lookup([&](const GeoResult& r) {
            result = r;
            arrivedFrame = engine::Time::FrameCount();
        });
        // Nothing may arrive inside the call itself, so the answer has to come from the pumping on
        // the next line.
        EXPECT_FALSE(result.has_value());
        EXPECT_TRUE(engine.RunUntil([&] { return result.has_value(); }, 5.0));
        EXPECT_GT(arrivedFrame, sentFrame) << "the answer comes in a later frame";
        return result.value_or(GeoResult{});
    }

    // The order of these members matters: http is built from the engine's queue, so the engine
    // must be constructed before it and destroyed after it.
    LocalHttpServer server;
    PumpedEngine engine;
    CurlHttpClient http{engine.Queue()};
};

TEST_F(GeolocationTest, ReadsCountryAndCodeFromTheJsonPath) {
    server.SetRoute("/json/", {200, R"({"country":"Germany","countryCode":"DE","city":"Berlin"})"});
    const GeoResult r = Lookup(server.BaseUrl());
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.country, "Germany");
    EXPECT_EQ(r.countryCode, "DE");
    EXPECT_EQ(server.Requests().at(0).path, "/json/");
}

TEST_F(GeolocationTest, BadAnswersAndFailuresAreErrors) {
    // Each route is paired with a fragment of the error it must produce. The last one delays its
    // answer by 3000 ms, far beyond the 0.5 given to the client, yet its error still comes within
    // the 5 second pump.
    const std::pair<LocalHttpServer::Route, const char*> cases[] = {
        {{200, "{\"country\":"}, "geolocation answer: not valid JSON"},
        {{200, "[\"DE\"]"}, "not a JSON object"},
        {{200, R"({"country":"Germany"})"}, "\"countryCode\""},
        {{200, R"({"country":7,"countryCode":"DE"})"}, "\"country\""},
        {{500, "down"}, "status 500"},
        {{200, R"({"country":"Germany","countryCode":"DE"})", 3000}, "timed out"},
    };
    for (const auto& [route, errorPart] : cases) {
        SCOPED_TRACE(errorPart);
        server.SetRoute("/json/", route);
        const GeoResult r = Lookup(server.BaseUrl());
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(errorPart), std::string::npos) << r.error;
    }
    EXPECT_NE(Lookup("").error.find("no geolocation host"), std::string::npos);
    EXPECT_NE(Lookup("http://geo.example.org").error.find("not an https host"), std::string::npos);
    EXPECT_FALSE(Lookup("http://127.0.0.1:" + std::to_string(UnusedPort())).ok);
}

TEST(GeolocationUrl, BareHostsGoOverHttps) {
    EXPECT_EQ(HttpGeolocationClient::LookupUrl("geo.example.org"), "https://geo.example.org/json/");
    EXPECT_EQ(HttpGeolocationClient::LookupUrl("https://geo.example.org/"), "https://geo.example.org/json/");
    EXPECT_EQ(HttpGeolocationClient::LookupUrl("geo.example.org/other"), "");
}

TEST(ScriptedGeolocation, AnswersAfterTheScriptedFrames) {
    PumpedEngine engine;
    ScriptedGeolocationClient fake(engine.Queue(), {true, "Spain", "ES", ""}, 2);
    std::optional<GeoResult> r;
    fake.Lookup([&](const GeoResult& g) { r = g; });
    // With a script of 2 frames the answer is still missing after two and comes with the third.
    engine.engine.RunFrames(2);
    EXPECT_FALSE(r);
    engine.engine.Tick(0.016f);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->countryCode, "ES");
}

}
}
