#include "platform/AudioClip.h"

#include <cmath>

namespace platform {

std::vector<std::int16_t> AudioClip::ForDevice(float pitch, int deviceRate, int deviceChannels) const {
    std::vector<std::int16_t> out;
    if (!(pitch > 0.0f) || deviceRate <= 0 || deviceChannels < 1 || sampleRate <= 0 || samples.empty()) {
        return out;
    }
    // One output frame advances this many source samples.
    const double step = double(sampleRate) * pitch / deviceRate;
    const auto frames = static_cast<std::size_t>(std::floor(double(samples.size() - 1) / step)) + 1;
    out.reserve(frames * static_cast<std::size_t>(deviceChannels));
    const std::size_t last = samples.size() - 1;
    for (std::size_t i = 0; i < frames; ++i) {
        const double position = double(i) * step;
        const auto index = static_cast<std::size_t>(position);
        const double fraction = position - double(index);
        const double a = samples[index];
        const double b = samples[index < last ? index + 1 : last];
        const auto value = static_cast<std::int16_t>(std::lround(a + (b - a) * fraction));
        out.insert(out.end(), static_cast<std::size_t>(deviceChannels), value);
    }
    return out;
}

}
