#include "platform/sdl/FramePacer.h"

#include <gtest/gtest.h>

namespace {

constexpr double FRAME = 1.0 / 60.0;

TEST(FramePacer, FastFramesWaitOutTheRestOfTheirFrame) {
    platform::FramePacer pacer;
    EXPECT_DOUBLE_EQ(pacer.Wait(10.0, FRAME), 0.0);
    double now = 10.0;
    for (int i = 0; i < 5; ++i) {
        // Each frame's work takes 5 ms; the wait makes up the rest of the 1/60 s.
        now += 0.005;
        const double wait = pacer.Wait(now, FRAME);
        EXPECT_NEAR(wait, FRAME - 0.005, 1e-9) << i;
        now += wait;
    }
}

TEST(FramePacer, FramesJustSlowerThanTheRateNeverWait) {
    // 18 ms frames once cost a whole extra frame of waiting each time the count started afresh,
    // which held such a machine at 30 frames a second.
    platform::FramePacer pacer;
    double now = 0.0;
    double waited = 0.0;
    for (int i = 0; i < 600; ++i) {
        now += 0.018;
        const double wait = pacer.Wait(now, FRAME);
        waited += wait;
        now += wait;
    }
    EXPECT_DOUBLE_EQ(waited, 0.0);
}

TEST(FramePacer, AStallDoesNotBringABurstOfUnpacedFrames) {
    platform::FramePacer pacer;
    pacer.Wait(0.0, FRAME);
    pacer.Wait(0.5, FRAME);
    // After the half-second stall the next fast frame is paced from the stall, not rushed.
    EXPECT_NEAR(pacer.Wait(0.505, FRAME), FRAME - 0.005, 1e-9);
}

}
