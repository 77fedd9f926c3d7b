/*
 * Resamples a mono clip for an output device. A step, the distance in source samples between two
 * output frames, is worked out first; it then fixes both how many frames there are and where each
 * is read. `ForDevice` runs through all the frames and copies each to every channel.
 */
#include "platform/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::vector<std::int16_t> AudioClip::ForDevice(float pitch, int deviceRate, int deviceChannels) const {
    std::vector<std::int16_t> out;
    const double step = StepFor(pitch, deviceRate);
    if (step <= 0.0 || deviceChannels < 1) {
        return out;
    }
    const std::size_t frames = FramesAt(step);
    out.reserve(frames * static_cast<std::size_t>(deviceChannels));
    for (std::size_t i = 0; i < frames; ++i) {
        out.insert(out.end(), static_cast<std::size_t>(deviceChannels), FrameAt(i, step));
    }
    return out;
}

double AudioClip::StepFor(float pitch, int deviceRate) const {
    // Written as a negated comparison so that a NaN pitch is refused too.
    if (!(pitch > 0.0f) || deviceRate <= 0 || sampleRate <= 0 || samples.empty()) {
        return 0.0;
    }
    // A 44100 Hz clip at pitch 2 on a 48000 Hz device gives 88200 / 48000 = 1.8375.
    return double(sampleRate) * pitch / deviceRate;
}

std::size_t AudioClip::FramesAt(double step) const {
    if (!(step > 0.0) || samples.empty()) {
        return 0;
    }
    // Ten samples at step 2 give floor(9 / 2) + 1 = 5 frames, read at 0, 2, 4, 6 and 8.
    return static_cast<std::size_t>(std::floor(double(samples.size() - 1) / step)) + 1;
}

std::int16_t AudioClip::FrameAt(std::size_t frame, double step) const {
    // Needs a clip with samples: on an empty one the subtraction would wrap round.
    const std::size_t last = samples.size() - 1;
    const double position = double(frame) * step;
    const auto index = std::min(static_cast<std::size_t>(position), last);
    const double fraction = position - double(index);
    const double a = samples[index];
    // At the last sample there is no right-hand neighbour, so it is blended with itself.
    const double b = samples[index < last ? index + 1 : last];
    return static_cast<std::int16_t>(std::lround(a + (b - a) * fraction));
}

}
