#include "engine/gfx/RenderQuality.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace engine::gfx {

RenderQuality::RenderQuality(const std::string& rendererName, int pinnedSamples, float pinnedScale)
    : renderer(rendererName), software(IsSoftwareRenderer(rendererName)) {
    samplesPinned = pinnedSamples >= 0;
    samples = samplesPinned ? pinnedSamples : (software ? 0 : GPU_SAMPLES);
    scalePinned = pinnedScale > 0.0f;
    scale = scalePinned ? std::clamp(pinnedScale, SCALE_STEPS.back(), 1.0f) : SCALE_STEPS.front();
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
    if (++seen <= WARM_UP_FRAMES || budgetSeconds <= 0.0) {
        return false;
    }
    window.push_back(frameSeconds);
    if (int(window.size()) < WINDOW_FRAMES) {
        return false;
    }
    std::nth_element(window.begin(), window.begin() + WINDOW_FRAMES / 2, window.end());
    const double median = window[WINDOW_FRAMES / 2];
    const int tailIndex = WINDOW_FRAMES * 9 / 10;
    std::nth_element(window.begin(), window.begin() + tailIndex, window.end());
    const double tail = window[std::size_t(tailIndex)];
    window.clear();
    if (median <= budgetSeconds * (1.0 + OVER_BUDGET) && tail <= budgetSeconds * TAIL_BUDGETS) {
        return false;
    }
    // Multisampling costs the most per pixel on every kind of device, so it goes first.
    if (!samplesPinned && samples > 0) {
        samples = 0;
        return true;
    }
    if (!scalePinned && scaleStep + 1 < SCALE_STEPS.size()) {
        scale = SCALE_STEPS[++scaleStep];
        return true;
    }
    return false;
}

std::string RenderQuality::Describe() const {
    return fmt::format("Drawing quality: {} samples, render scale {:.2f} on {} ({}; samples {}, scale {})",
                       samples, scale, renderer, software ? "software renderer" : "GPU",
                       samplesPinned ? "set" : "chosen", scalePinned ? "set" : "chosen");
}

}
