#include "platform/StoredCounter.h"

#include "engine/core/Log.h"
#include "platform/MemoryKeyValueStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace platform::test {
namespace {

constexpr std::int32_t MAX = StoredCounter::MAX;
constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();

TEST(StoredCounter, SaturatingAddHoldsBothEnds) {
    struct Case {
        std::int32_t value;
        std::int32_t by;
        std::int32_t sum;
    };
    const Case cases[] = {
        {1, 1, 2},      {MAX - 1, 1, MAX}, {MAX, 1, MAX},  {MAX, MAX, MAX},
        {MIN, -1, MIN}, {-5, 2, -3},       {MAX, MIN, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " + " << c.by);
        EXPECT_EQ(StoredCounter::SaturatingAdd(c.value, c.by), c.sum);
    }
}

// The count at the limit stays there with one line saying so, and never goes backwards.
TEST(StoredCounter, IncrementStopsAtTheLimitAndNeverGoesDown) {
    std::vector<std::string> errors;
    engine::Log::SetConsole(false);
    auto previous = engine::Log::SetObserver([&](engine::Log::Kind kind, const std::string& line) {
        if (kind == engine::Log::Kind::Error) {
            errors.push_back(line);
        }
    });
    MemoryKeyValueStore store;
    std::int32_t count = 0;
    EXPECT_TRUE(StoredCounter::Increment(store, "runs", 0, count));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(StoredCounter::Increment(store, "sessions", 1, count));
    EXPECT_EQ(count, 2) << "an absent count starts from its default";
    store.SetInt("runs", MAX - 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(StoredCounter::Increment(store, "runs", 0, count));
        EXPECT_EQ(count, MAX);
        EXPECT_EQ(store.GetInt("runs"), MAX);
    }
    EXPECT_TRUE(StoredCounter::Increment(store, "runs", 0, count, -7));
    EXPECT_EQ(count, MAX) << "a negative step does not lower the count";
    store.SetInt("odd", -3);
    EXPECT_TRUE(StoredCounter::Increment(store, "odd", 0, count));
    EXPECT_EQ(count, -2);
    store.SetFailWrites(true);
    EXPECT_FALSE(StoredCounter::Increment(store, "odd", 0, count));
    EXPECT_EQ(count, -2) << "what the store still holds";
    engine::Log::SetObserver(previous);
    engine::Log::SetConsole(true);
    ASSERT_GE(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Stored count \"runs\" reached 2147483647 and stays there");
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& e) { return e.find("reached") != std::string::npos; }),
              1);
}

}
}
