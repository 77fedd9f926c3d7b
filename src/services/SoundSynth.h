#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SoundLayer;

/// The oscillators, filters and envelopes behind every sound: pure arithmetic on sample buffers, so
/// it runs the same headless, in tests and in the game.
class SoundSynth {
public:
    /// Adds `layer` into `out` from sample `start` (its own delay comes on top), its pitch times
    /// `frequencyScale`. The buffer grows to hold the layer unless `wrap` is set, when samples past
    /// the end go round to the start (music loops). `seed` picks the noise, so equal calls add equal
    /// samples.
    static void AddLayer(const SoundLayer& layer, int sampleRate, std::vector<float>& out, std::size_t start,
                         float frequencyScale, bool wrap, std::uint32_t seed);
    /// Samples `seconds` takes at `sampleRate`, rounded to the nearest.
    static std::size_t SampleCount(double seconds, int sampleRate);
};
