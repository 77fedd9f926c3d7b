/*
 * Gathers frame times into windows and makes at most one quality change per full window. Each
 * window is first used to judge the step down taken just before it, then to decide between
 * lowering, holding and climbing. Lowering records the median it started from, and the next window
 * compares itself with that, so the two steps depend on running in consecutive windows.
 */
#include "engine/gfx/RenderQuality.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace engine::gfx {

RenderQuality::RenderQuality(const std::string& rendererName, int pinnedSamples, float pinnedScale)
    : renderer(rendererName), software(IsSoftwareRenderer(rendererName)) {
    // A negative sample count or a scale of zero or less leaves that value free to change. A
    // pinned scale of 0.5 becomes 0.65, the lowest step.
    samplesPinned = pinnedSamples >= 0;
    samples = samplesPinned ? pinnedSamples : (software ? 0 : GPU_SAMPLES);
    startSamples = samples;
    scalePinned = pinnedScale > 0.0f;
    scale = scalePinned ? std::clamp(pinnedScale, SCALE_STEPS.back(), 1.0f) : SCALE_STEPS.front();
    if (software) {
        // Measured under Mesa's llvmpipe: a 3D pass at 0.65 of the pixels, stretched, took half as
        // long again as the full pass, which it draws together with the UI.
        scaleFloor = 0;
    }
    window.reserve(WINDOW_FRAMES);
}

bool RenderQuality::IsSoftwareRenderer(const std::string& rendererName) {
    std::string name = rendererName;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "swr ", "software"}) {
        if (name.find(cpu) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool RenderQuality::AddFrame(double frameSeconds, double budgetSeconds) {
    // Frames without a budget still count towards the warm-up but never enter a window.
    if (++seen <= WARM_UP_FRAMES || budgetSeconds <= 0.0) {
        return false;
    }
    window.push_back(frameSeconds);
    if (int(window.size()) < WINDOW_FRAMES) {
        return false;
    }
    // Partial sorting is enough to place one element, here index 30 of 60 and below index 54.
    // Reordering is harmless, since only the values matter and the window is emptied afterwards.
    std::nth_element(window.begin(), window.begin() + WINDOW_FRAMES / 2, window.end());
    const double median = window[WINDOW_FRAMES / 2];
    const int tailIndex = WINDOW_FRAMES * 9 / 10;
    std::nth_element(window.begin(), window.begin() + tailIndex, window.end());
    const double tail = window[std::size_t(tailIndex)];
    window.clear();
    if (TakeBackUselessStep(median)) {
        fastWindows = 0;
        return true;
    }
    // With a budget of 20 ms, a median above 22 ms or a tail above 30 ms lowers the quality. A
    // climb needs a median of at most 14 ms and a tail of at most 20 ms; anything between holds
    // the level and restarts the count of fast windows.
    if (median > budgetSeconds * (1.0 + OVER_BUDGET) || tail > budgetSeconds * TAIL_BUDGETS) {
        fastWindows = 0;
        return Lower(median);
    }
    if (median > budgetSeconds * CLIMB_BELOW || tail > budgetSeconds) {
        fastWindows = 0;
        return false;
    }
    if (++fastWindows < climbWindows) {
        return false;
    }
    fastWindows = 0;
    return Raise();
}

bool RenderQuality::TakeBackUselessStep(double median) {
    const Probe taken = probe;
    // Cleared before the verdict, so a step is judged by one window only. If the median was 20 ms
    // before the step, it must now be under 19 ms for the step to stay.
    probe = Probe::None;
    if (taken == Probe::None || median < medianBeforeProbe * (1.0 - MIN_GAIN)) {
        return false;
    }
    if (taken == Probe::Samples) {
        samples = samplesBeforeProbe;
        samplesFloor = true;
    } else {
        scale = SCALE_STEPS[--scaleStep];
        scaleFloor = scaleStep;
    }
    lastChangeClimbed = false;
    return true;
}

bool RenderQuality::Lower(double median) {
    bool changed = false;
    samplesBeforeProbe = samples;
    // Multisampling costs the most per pixel on every kind of device, so it goes first.
    if (!samplesPinned && !samplesFloor && samples > 0) {
        samples = 0;
        probe = Probe::Samples;
        changed = true;
    } else if (!scalePinned && scaleStep + 1 < SCALE_STEPS.size() &&
               (scaleFloor == SIZE_MAX || scaleStep < scaleFloor)) {
        // A floor of SIZE_MAX means none has been found, while the floor of 0 set for software
        // renderers keeps this branch closed.
        scale = SCALE_STEPS[++scaleStep];
        probe = Probe::Scale;
        changed = true;
    }
    medianBeforeProbe = median;
    // The flag outlives the windows that hold the level, so a drop long after a climb still counts
    // against it. The wait grows from 5 to 10, 20, 40 and at most 80 windows.
    if (changed && lastChangeClimbed) {
        // The step just climbed was too much for this machine: the next try waits longer.
        climbWindows = std::min(climbWindows * 2, MAX_CLIMB_WINDOWS);
    }
    lastChangeClimbed = false;
    return changed;
}

// From 0 samples at scale 0.75, a GPU that started with 4 samples climbs to 0.85, then 1.0, then
// back to 4 samples at once, each after its own run of fast windows.
bool RenderQuality::Raise() {
    // The reverse of the way down: the scale comes back first, the samples last.
    if (!scalePinned && scaleStep > 0) {
        scale = SCALE_STEPS[--scaleStep];
    } else if (!samplesPinned && samples < startSamples) {
        samples = startSamples;
    } else {
        return false;
    }
    lastChangeClimbed = true;
    return true;
}

std::string RenderQuality::Describe() const {
    return fmt::format("Drawing quality: {} samples, render scale {:.2f} on {} ({}; samples {}, scale {})",
                       samples, scale, renderer,
                       software ? "software renderer, full resolution unless set" : "GPU",
                       samplesPinned ? "set" : "chosen", scalePinned ? "set" : "chosen");
}

}
