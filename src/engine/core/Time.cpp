/*
 * Bounds the static clock's step and scale from below and restores its start values.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::SetFixedDeltaTime(float seconds) {
    // NaN fails this comparison too and ends up at 0.0001.
    fixedDeltaTime = seconds > 1e-4f ? seconds : 1e-4f;
}

void Time::SetTimeScale(float scale) {
    timeScale = scale < 0.0f ? 0.0f : scale;
}

void Time::Reset() {
    deltaTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    fixedDeltaTime = 1.0f / 50.0f;
    time = 0.0;
    unscaledTime = 0.0;
    fixedAccumulator = 0.0;
    timeScale = 1.0f;
    frameCount = 0;
    targetFrameRate = 60;
    maxStepsPerFrame = 8;
    inFixedStep = false;
}

}
