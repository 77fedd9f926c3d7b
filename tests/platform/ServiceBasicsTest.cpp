#include "engine/core/Log.h"
#include "platform/HttpBatchUploader.h"
#include "platform/HttpGeolocationClient.h"
#include "platform/HttpRemoteConfigClient.h"
#include "platform/MainThreadQueue.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/ScriptedHttpClient.h"
#include "platform/Url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::test {
namespace {

TEST(MainThreadQueue, RunsInPostingOrderAndDefersWorkPostedWhileDraining) {
    MainThreadQueue queue;
    std::vector<int> ran;
    queue.PostLater([&] { ran.push_back(3); }, 1);
    queue.Post([&] {
        ran.push_back(1);
        queue.Post([&] { ran.push_back(4); });
    });
    std::thread worker([&] { queue.Post([&] { ran.push_back(2); }); });
    worker.join();
    EXPECT_EQ(queue.Drain(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.Drain(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(queue.Pending(), 0u);
}

TEST(Url, AcceptsOnlyWebAddressesAndFindsLoopback) {
    struct Case {
        const char* text;
        bool valid;
        bool loopback;
    };
    const Case cases[] = {
        {"https://example.org/a?b#c", true, false},
        {"HTTP://LocalHost:8080", true, true},
        {"http://127.0.0.2/x", true, true},
        {"http://[::1]:9/", true, true},
        {"https://user:pw@example.org/", false, false},
        {"https://example.org:99999/", false, false},
        {"https:///nohost", false, false},
        {"ftp://example.org/", false, false},
        {"https://exa mple.org/", false, false},
        {"javascript:alert(1)", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = Url::Parse(c.text);
        EXPECT_EQ(url.has_value(), c.valid);
        if (url) {
            EXPECT_EQ(url->IsLoopback(), c.loopback);
        }
    }
    EXPECT_EQ(Url::Parse("HTTP://LocalHost:8080")->port, 8080);
}

TEST(Url, ShownLeavesOutUserInformationQueryAndFragment) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://user:hunter2@config.example/app.json?token=1#x", "https://config.example/app.json"},
        {"https://hunter2@config.example", "https://config.example"},
        {"https://u:hun/ter2@config.example/a", "https://config.example/a"},
        {"user:hunter2@config.example/app.json", "config.example/app.json"},
        {"https://config.example/app.json", "https://config.example/app.json"},
        {"not an address", "not an address"},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Url::Shown(text), shown);
    }
}

// Each service that refuses an address says so in one line, naming the address without its password.
TEST(Url, RefusedAddressesAreLoggedWithoutTheirPassword) {
    std::vector<std::string> errors;
    engine::Log::SetConsole(false);
    auto previous = engine::Log::SetObserver([&](engine::Log::Kind kind, const std::string& line) {
        if (kind == engine::Log::Kind::Error) {
            errors.push_back(line);
        }
    });
    const std::string address = "https://admin:hunter2@config.example/app.json";
    auto queue = std::make_shared<MainThreadQueue>();
    ScriptedHttpClient http(queue);
    MemoryKeyValueStore store;
    HttpRemoteConfigClient remote(http, store, queue, {address});
    std::optional<DependencyStatus> status;
    remote.CheckDependencies([&](DependencyStatus s) { status = s; });
    queue->Drain();
    HttpBatchUploader uploader(AnalyticsUploadSettings{address, "unused.jsonl"});
    std::string why;
    EXPECT_EQ(HttpGeolocationClient::LookupUrl("admin:hunter2@geo.example", &why), "");
    engine::Log::SetObserver(previous);
    engine::Log::SetConsole(true);

    EXPECT_EQ(status, DependencyStatus::UnavailableInvalid);
    EXPECT_FALSE(uploader.IsEnabled());
    errors.push_back(why);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("'https://config.example/app.json' holds a user name or password"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("'https://config.example/app.json'"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("'geo.example'"), std::string::npos) << errors[2];
    for (const std::string& line : errors) {
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        EXPECT_EQ(line.find("admin"), std::string::npos) << line;
    }
}

TEST(ScriptedHttpClient, AnswersScriptedAddressesLaterAndOthersWithAnError) {
    auto queue = std::make_shared<MainThreadQueue>();
    ScriptedHttpClient http(queue);
    http.SetResponse("https://geo.example.org/json/", {true, 200, "{}", ""}, 1);
    std::optional<HttpResponse> known, unknown;
    http.Get("https://geo.example.org/json/", [&](const HttpResponse& r) { known = r; });
    http.Get("https://other.example.org/", [&](const HttpResponse& r) { unknown = r; });
    queue->Drain();
    EXPECT_FALSE(known);
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->ok);
    queue->Drain();
    ASSERT_TRUE(known && known->ok);
    EXPECT_EQ(http.Requests().size(), 2u);
}

}
}
