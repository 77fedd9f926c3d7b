#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

/// A local calendar date and time of day.
struct LocalDateTime {
    int year = 1970;
    /// 1 to 12.
    int month = 1;
    /// 1 to 31.
    int day = 1;
    int hour = 0;
    int minute = 0;
    /// Seconds within the minute, with the fraction.
    double second = 0.0;
};

/// The wall clock, for rules about dates and times of day (statistics, analytics, notifications); game
/// time is `Time`. In production it reads the system clock and the system's time zone; tests freeze it
/// at a chosen instant, move it by hand and fix the local offset from UTC. Main thread only.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    /// The current instant: the system clock, or the instant set by a test.
    static TimePoint Now();
    /// `Now()` in Unix milliseconds.
    static std::int64_t UnixMilliseconds();
    /// `Now()` as local date and time.
    static LocalDateTime LocalNow();
    /// `instant` as local date and time, or nothing when the system cannot convert it.
    static std::optional<LocalDateTime> ToLocal(TimePoint instant);
    /// `instant`'s local date as "yyyy-MM-dd", or nothing when it cannot be converted.
    static std::optional<std::string> LocalDate(TimePoint instant);

    /// Tests: freezes the clock at `instant`.
    static void Set(TimePoint instant);
    /// Tests: moves a frozen clock by `seconds` (the clock is frozen at the current instant first).
    static void Advance(double seconds);
    /// Tests: local time is UTC plus `offset` instead of the system's time zone.
    static void SetLocalOffset(std::chrono::minutes offset);
    /// Back to the system clock and time zone.
    static void Reset();

private:
    static inline std::optional<TimePoint> frozen;
    static inline std::optional<std::chrono::minutes> localOffset;
};

}
