/*
 * Turns readings of a seconds counter into frame times.
 */
#include "app/FrameClock.h"

#include <algorithm>
#include <chrono>

namespace app {

FrameClock::FrameClock(std::function<double()> source) : now(std::move(source)) {
    if (!now) {
        now = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    }
    last = now();
}

float FrameClock::Next() {
    const double at = now();
    const float dt = std::max(0.0f, static_cast<float>(at - last));
    // Takes the uncut reading, so time beyond MAX_FRAME is dropped, not carried over.
    last = at;
    return limited ? std::min(dt, MAX_FRAME) : dt;
}

}
