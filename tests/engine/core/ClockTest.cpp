/*
 * Freezes the engine clock at a chosen instant and checks how it advances and how local dates
 * follow from it.
 */
#include "engine/core/Clock.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

class ClockTest : public ::testing::Test {
protected:
    // The clock is shared static state, so a frozen time or offset would otherwise reach later
    // tests.
    void TearDown() override { engine::Clock::Reset(); }
};

TEST_F(ClockTest, FrozenClockMovesOnlyByHand) {
    // 2026-03-01 23:30:00 UTC
    const engine::Clock::TimePoint t{seconds{1772407800}};
    engine::Clock::Set(t);
    EXPECT_EQ(engine::Clock::UnixMilliseconds(), 1772407800000);
    // Takes seconds: 1.25 adds 1250 ms.
    engine::Clock::Advance(1.25);
    EXPECT_EQ(engine::Clock::UnixMilliseconds(), 1772407801250);
}

TEST_F(ClockTest, LocalDateFollowsTheOffsetAcrossMidnight) {
    const engine::Clock::TimePoint t{seconds{1772407800}};
    engine::Clock::Set(t);
    engine::Clock::SetLocalOffset(minutes{0});
    EXPECT_EQ(engine::Clock::LocalDate(t).value(), "2026-03-01");
    engine::Clock::SetLocalOffset(minutes{60});
    EXPECT_EQ(engine::Clock::LocalDate(t).value(), "2026-03-02");
    const engine::LocalDateTime local = engine::Clock::LocalNow();
    EXPECT_EQ(local.hour, 0);
    EXPECT_EQ(local.minute, 30);
    // A full day back: 23:30 on 28 February.
    engine::Clock::SetLocalOffset(minutes{-24 * 60});
    EXPECT_EQ(engine::Clock::LocalDate(t).value(), "2026-02-28");
}

}
