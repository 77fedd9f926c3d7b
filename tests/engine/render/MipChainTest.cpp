/*
 * Runs MipChain::Build on small hand-made images and checks the returned levels, which start at
 * half size and leave out the input image itself. Its arguments are the pixels, the width, the
 * height and the number of interleaved channels. The cases fix the level sizes, the averaging, the
 * treatment of sides that are one texel or odd, and the empty result for input that does not fit
 * its size.
 */
#include "engine/render/MipChain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using engine::MipChain;
using Bytes = std::vector<std::uint8_t>;

// Sides halve rounding down but stop at 1, so 5 x 3 gives 2 x 1 and then 1 x 1. An image filled
// with 9 must average to 9 everywhere, which checks the byte count of a level along with its
// contents.
TEST(MipChain, HalvesEachLevelDownToOneTexel) {
    struct Case {
        int width;
        int height;
        std::vector<std::pair<int, int>> sizes;
    };
    const Case cases[] = {
        {1024,
         1024,
         {{512, 512}, {256, 256}, {128, 128}, {64, 64}, {32, 32}, {16, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}}},
        {8, 2, {{4, 1}, {2, 1}, {1, 1}}},
        {1, 4, {{1, 2}, {1, 1}}},
        {5, 3, {{2, 1}, {1, 1}}},
        {1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const auto levels = MipChain::Build(Bytes(std::size_t(c.width * c.height), 9), c.width, c.height, 1);
        // Must stop the test on a mismatch, because the loop indexes c.sizes with the level count.
        ASSERT_EQ(levels.size(), c.sizes.size());
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].width, c.sizes[i].first);
            EXPECT_EQ(levels[i].height, c.sizes[i].second);
            EXPECT_EQ(levels[i].pixels, Bytes(std::size_t(c.sizes[i].first * c.sizes[i].second), 9));
        }
    }
}

TEST(MipChain, AveragesTwoByTwoPerChannelRoundingToNearest) {
    // 4 x 2, two channels: the left block averages to (1.75 -> 2, 100), the right one to (255, 2.5 -> 3).
    const Bytes pixels = {1, 100, 2, 100, 255, 0, 255, 5, 2, 100, 2, 100, 255, 0, 255, 5};
    const auto levels = MipChain::Build(pixels, 4, 2, 2);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].pixels, (Bytes{2, 100, 255, 3}));
    // (2 + 255 + 2 + 255) / 4 and (100 + 3 + 100 + 3) / 4, the 1-texel-high level pairing rows with
    // themselves.
    EXPECT_EQ(levels[1].pixels, (Bytes{129, 52}));
}

TEST(MipChain, SideOfOnePairsTexelsWithThemselvesAndOddSidesDropTheirLastLine) {
    // 1 x 4: 10, 20, 30, 50 -> 15, 40 -> 27.5 -> 28.
    auto column = MipChain::Build(Bytes{10, 20, 30, 50}, 1, 4, 1);
    ASSERT_EQ(column.size(), 2u);
    EXPECT_EQ(column[0].pixels, (Bytes{15, 40}));
    EXPECT_EQ(column[1].pixels, (Bytes{28}));
    // 3 x 3: the last row and column stay out of the one texel below.
    const Bytes square = {0, 4, 200, 8, 12, 200, 200, 200, 200};
    // (0 + 4 + 8 + 12) / 4 = 6; a single 200 taken into the average would raise it.
    auto odd = MipChain::Build(square, 3, 3, 1);
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].pixels, (Bytes{6}));
}

TEST(MipChain, RefusesPixelsThatDoNotMatchTheSize) {
    EXPECT_TRUE(MipChain::Build(Bytes(15), 4, 4, 1).empty());
    EXPECT_TRUE(MipChain::Build(Bytes(64), 4, 4, 5).empty());
    // Zero bytes do match 0 x 4, so comparing byte counts is not enough to refuse this.
    EXPECT_TRUE(MipChain::Build(Bytes(0), 0, 4, 1).empty());
    // -4 * -4 is 16, the exact byte count given, so the sign of the sides has to be checked as
    // well.
    EXPECT_TRUE(MipChain::Build(Bytes(16), -4, -4, 1).empty());
}

}
