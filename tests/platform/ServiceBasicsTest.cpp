#include "platform/MainThreadQueue.h"
#include "platform/ScriptedHttpClient.h"
#include "platform/Url.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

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
