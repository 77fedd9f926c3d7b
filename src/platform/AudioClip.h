#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// A finished sound: mono 16-bit samples at `sampleRate` samples per second, with the name it is
/// known by (the content file it was made from). A plain value; copying copies the samples.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<std::int16_t> samples;

    /// Length in seconds.
    double Seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
    /// The clip played `pitch` times faster (higher and shorter above 1), resampled by linear
    /// interpolation to `deviceRate` with every sample repeated over `deviceChannels` interleaved
    /// channels: what an output device of that format plays. A pitch or rate that is not above 0, or
    /// fewer than 1 channel, gives nothing.
    std::vector<std::int16_t> ForDevice(float pitch, int deviceRate, int deviceChannels) const;

    /// Source samples one output frame advances when played `pitch` times faster on a device of
    /// `deviceRate`; 0 when the pitch, either rate or the samples are missing.
    double StepFor(float pitch, int deviceRate) const;
    /// Output frames the clip lasts at `step` (0 for a step of 0).
    std::size_t FramesAt(double step) const;
    /// Output frame `frame` (below `FramesAt(step)`) at `step`: the samples either side, linearly
    /// interpolated. `ForDevice` is every frame of these; a mixer can make them as it plays.
    std::int16_t FrameAt(std::size_t frame, double step) const;
};

}
