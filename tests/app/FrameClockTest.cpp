#include "app/FrameClock.h"

#include <gtest/gtest.h>

namespace {

using app::FrameClock;

// Frames counted in full while the loading canvas is up, so a stall shortens the time it still shows;
// once the game takes input a stall counts for one short frame.
TEST(FrameClock, CountsStallsInFullUntilFramesAreLimited) {
    double now = 10.0;
    FrameClock clock([&now] { return now; });
    now += 0.016;
    EXPECT_FLOAT_EQ(clock.Next(), 0.016f);
    now += 0.45;
    EXPECT_FLOAT_EQ(clock.Next(), 0.45f);
    EXPECT_FALSE(clock.Limited());
    clock.LimitFrames();
    now += 0.45;
    EXPECT_FLOAT_EQ(clock.Next(), FrameClock::MAX_FRAME);
    now += 0.02;
    EXPECT_FLOAT_EQ(clock.Next(), 0.02f);
    // A clock that went back gives an empty frame, not a negative one.
    now -= 1.0;
    EXPECT_FLOAT_EQ(clock.Next(), 0.0f);
}

}
