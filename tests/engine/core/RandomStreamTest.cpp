#include "engine/core/RandomStream.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<int> Draw(engine::RandomStream& stream, int count = 16) {
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(stream.Range(0, 1000000));
    }
    return draws;
}

}

TEST(RandomStream, FollowsTheSeedAndIsMovedByNoOtherDraw) {
    engine::Random::InitState(8);
    engine::RandomStream level("level stages", 13);
    const std::vector<int> first = Draw(level);

    // Draws of the run's own sequence and of other streams in between, as a popup's sound makes.
    engine::Random::InitState(8);
    engine::RandomStream again("level stages", 13);
    engine::RandomStream other("sound pitch");
    engine::Random::Value();
    Draw(other, 3);
    EXPECT_EQ(Draw(again), first);

    // A stream made before the seed is set starts from the seed set when it draws.
    engine::RandomStream early("level stages", 13);
    engine::Random::InitState(8);
    EXPECT_EQ(Draw(early), first);
    // A stream that has drawn starts again when the seed is set again.
    engine::Random::InitState(8);
    EXPECT_EQ(Draw(early), first);

    struct Case {
        const char* name;
        std::int64_t number;
        std::uint64_t seed;
    };
    for (const Case& c : {Case{"level stages", 14, 8}, Case{"level stages", 12, 8}, Case{"level key", 13, 8},
                          Case{"level stages", 13, 7}}) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.number << " seed " << c.seed);
        engine::Random::InitState(c.seed);
        engine::RandomStream stream(c.name, c.number);
        EXPECT_NE(Draw(stream), first);
    }
}

TEST(RandomStream, TheRunsOwnSequenceIsTheSeedsAndDrawsKeepTheirRanges) {
    // The run's own sequence stays what it was: the seed's generator itself, unmoved by streams.
    engine::Random::InitState(1234);
    engine::RandomStream stream("other");
    std::mt19937_64 reference(1234);
    for (int i = 0; i < 8; ++i) {
        stream.Value();
        const std::uint64_t bits = reference() >> 40;
        EXPECT_EQ(engine::Random::Value(),
                  static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1)));
    }
    EXPECT_EQ(engine::Random::Seed(), 1234u);

    bool low = false;
    bool high = false;
    for (int i = 0; i < 4000; ++i) {
        const int inclusive = stream.RangeInclusive(3, 1);
        EXPECT_GE(inclusive, 1);
        EXPECT_LE(inclusive, 3);
        const int exclusive = stream.Range(0, 3);
        EXPECT_GE(exclusive, 0);
        EXPECT_LT(exclusive, 3);
        low = low || exclusive == 0;
        high = high || exclusive == 2;
        const float f = stream.Range(2.0f, -1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 2.0f);
    }
    EXPECT_TRUE(low && high);
    EXPECT_EQ(stream.Range(5, 5), 5);
    EXPECT_EQ(stream.Range(5, 2), 5);
}
