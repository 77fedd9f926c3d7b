/*
 * Advances a due time by one frame per call, restarting when too late, so small delays even out.
 */
#include "platform/sdl/FramePacer.h"

namespace platform {

double FramePacer::Wait(double nowSeconds, double frameSeconds) {
    if (!started || nowSeconds - nextFrameTime > frameSeconds) {
        started = true;
        nextFrameTime = nowSeconds;
        return 0.0;
    }
    nextFrameTime += frameSeconds;
    return nextFrameTime > nowSeconds ? nextFrameTime - nowSeconds : 0.0;
}

}
