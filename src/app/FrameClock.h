#pragma once

#include <functional>

namespace app {

/// Real seconds between the frames of a run that keeps real time (a window). Once `LimitFrames` is
/// called, a frame counts for at most `MAX_FRAME` seconds, so a stall does not fling the game ahead.
/// Until then, while the loading canvas is up, every frame counts in full, stalls included: the
/// canvas is timed in the player's real seconds, and nothing under it can be flung.
class FrameClock {
public:
    /// Most seconds one frame counts for once frames are limited.
    static constexpr float MAX_FRAME = 0.1f;

    /// Reads the steady clock, or `now` (seconds from any fixed point) where one is given (tests).
    explicit FrameClock(std::function<double()> now = {});
    /// Seconds since the last call (or since construction), never less than 0.
    float Next();
    /// From now on a frame counts for at most `MAX_FRAME`.
    void LimitFrames() { limited = true; }
    bool Limited() const { return limited; }

private:
    std::function<double()> now;
    double last = 0.0;
    bool limited = false;
};

}
