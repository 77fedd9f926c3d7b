/*
 * Answers what time it is from two optional overrides, one for the instant and one for the offset
 * from UTC. The other readings start from Now(), so a frozen instant changes UnixMilliseconds and
 * LocalNow alike. ToLocal splits an instant into calendar fields for both LocalNow and LocalDate.
 * An override stays in force until it is replaced or Reset clears both.
 */
#include "engine/core/Clock.h"

#include <ctime>
#include <fmt/format.h>

namespace engine {

Clock::TimePoint Clock::Now() {
    return frozen ? *frozen : std::chrono::system_clock::now();
}

std::int64_t Clock::UnixMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count();
}

LocalDateTime Clock::LocalNow() {
    return ToLocal(Now()).value_or(LocalDateTime{});
}

std::optional<LocalDateTime> Clock::ToLocal(TimePoint instant) {
    using namespace std::chrono;
    // Shifting the instant and then splitting it as UTC gives local fields: 23:30 UTC with an
    // offset of 60 minutes reads 00:30 on the next day.
    TimePoint shifted = instant + (localOffset ? duration_cast<system_clock::duration>(*localOffset)
                                               : system_clock::duration::zero());
    // floor rounds down even before 1970, so the fraction added to the seconds is never negative:
    // -0.25 s gives whole -1 and fraction 0.75.
    const auto whole = floor<seconds>(shifted);
    const std::time_t t = system_clock::to_time_t(whole);
    std::tm parts{};
    const bool ok = localOffset ? gmtime_r(&t, &parts) != nullptr : localtime_r(&t, &parts) != nullptr;
    if (!ok) {
        return std::nullopt;
    }
    LocalDateTime local;
    local.year = parts.tm_year + 1900;
    local.month = parts.tm_mon + 1;
    local.day = parts.tm_mday;
    local.hour = parts.tm_hour;
    local.minute = parts.tm_min;
    local.second = parts.tm_sec + duration<double>(shifted - whole).count();
    return local;
}

std::optional<std::string> Clock::LocalDate(TimePoint instant) {
    const std::optional<LocalDateTime> local = ToLocal(instant);
    if (!local) {
        return std::nullopt;
    }
    return fmt::format("{:04}-{:02}-{:02}", local->year, local->month, local->day);
}

void Clock::Set(TimePoint instant) {
    frozen = instant;
}

void Clock::Advance(double seconds) {
    const TimePoint base = Now();
    frozen = base + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                        std::chrono::duration<double>(seconds));
}

void Clock::SetLocalOffset(std::chrono::minutes offset) {
    localOffset = offset;
}

void Clock::Reset() {
    frozen.reset();
    localOffset.reset();
}

}
