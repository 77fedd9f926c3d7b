#pragma once

namespace platform {

/// Holds a frame rate where nothing else paces the swaps: given the time a frame is done, says how
/// long to wait so frames follow one another every 1 / rate seconds. A frame that comes late waits
/// for nothing, and one more than a frame late starts the count afresh from itself, so a machine
/// just short of the rate runs as fast as it can instead of waiting out whole frames.
class FramePacer {
public:
    /// Seconds to wait after a frame done at `nowSeconds`, with frames `frameSeconds` apart (> 0).
    double Wait(double nowSeconds, double frameSeconds);

private:
    double nextFrameTime = 0.0;
    bool started = false;
};

}
