#include "services/SoundSynth.h"

#include "services/SoundDefinition.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int SINE_TABLE_SIZE = 2048;
// Lowest pitch an oscillator glides to, and the highest as a share of the sample rate: above it
// the harmonics fold back into harsh tones.
constexpr float MIN_FREQUENCY = 10.0f;
constexpr float MAX_FREQUENCY_SHARE = 0.45f;

// Built before main, so the per-sample lookup carries no first-use check.
const std::array<float, SINE_TABLE_SIZE + 1> SINE_TABLE = [] {
    std::array<float, SINE_TABLE_SIZE + 1> t{};
    for (int i = 0; i <= SINE_TABLE_SIZE; ++i) {
        t[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / SINE_TABLE_SIZE));
    }
    return t;
}();

// Phase in [0, 1).
float Sine(float phase) {
    const float position = phase * SINE_TABLE_SIZE;
    const int index = static_cast<int>(position);
    const float fraction = position - static_cast<float>(index);
    return SINE_TABLE[index] + (SINE_TABLE[index + 1] - SINE_TABLE[index]) * fraction;
}

// Smooths the jump of a square or saw wave over one sample on each side, which keeps the upper
// harmonics from folding back as a hiss of aliasing.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x2545f491u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.0f / 4294967295.0f) - 1.0f;
    }

private:
    std::uint32_t state;
};

// The share of the distance to the input a one-pole filter covers per sample for `cutoff`.
float OnePole(float cutoff, int sampleRate) {
    return 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoff / static_cast<float>(sampleRate));
}

}

std::size_t SoundSynth::SampleCount(double seconds, int sampleRate) {
    return seconds > 0.0 ? static_cast<std::size_t>(std::llround(seconds * sampleRate)) : 0;
}

void SoundSynth::AddLayer(const SoundLayer& layer, int sampleRate, std::vector<float>& out, std::size_t start,
                          float frequencyScale, bool wrap, std::uint32_t seed) {
    const std::size_t first = start + SampleCount(layer.delay, sampleRate);
    const std::size_t attack = SampleCount(layer.attack, sampleRate);
    const std::size_t sustain = SampleCount(layer.sustain, sampleRate);
    const std::size_t decay = SampleCount(layer.decay, sampleRate);
    const std::size_t length = attack + sustain + decay;
    if (length == 0 || (wrap && out.empty())) {
        return;
    }
    if (!wrap && out.size() < first + length) {
        out.resize(first + length, 0.0f);
    }

    const float rate = static_cast<float>(sampleRate);
    const float maxFrequency = rate * MAX_FREQUENCY_SHARE;
    float frequency = layer.frequency * frequencyScale;
    const float glide = std::exp2(layer.slide / rate);
    const float vibratoStep = layer.vibratoRate / rate;
    const float lowPass = layer.lowPass > 0.0f ? OnePole(layer.lowPass, sampleRate) : 1.0f;
    const float highPass = layer.highPass > 0.0f ? OnePole(layer.highPass, sampleRate) : 0.0f;
    const float peak = 1.0f + layer.punch;
    // Divisions are the slowest step of the loop, so every per-sample one is a product here.
    const float invRate = 1.0f / rate;
    const float attackStep = attack ? peak / static_cast<float>(attack) : 0.0f;
    const float sustainStep = sustain ? layer.punch / static_cast<float>(sustain) : 0.0f;
    const float decayStep = decay ? 1.0f / static_cast<float>(decay) : 0.0f;
    Noise noise(seed);
    float phase = 0.0f;
    float vibratoPhase = 0.0f;
    float low1 = 0.0f;
    float low2 = 0.0f;
    float highState = 0.0f;

    std::size_t index = wrap ? first % out.size() : 0;
    for (std::size_t i = 0; i < length; ++i) {
        float f = frequency;
        if (layer.vibratoDepth > 0.0f) {
            f *= 1.0f + layer.vibratoDepth * Sine(vibratoPhase);
            vibratoPhase += vibratoStep;
            vibratoPhase -= vibratoPhase >= 1.0f ? 1.0f : 0.0f;
        }
        f = std::fmin(std::fmax(f, MIN_FREQUENCY), maxFrequency);
        const float dt = f * invRate;

        float wave = 0.0f;
        switch (layer.wave) {
        case Waveform::Sine:
            wave = Sine(phase);
            break;
        case Waveform::Triangle:
            wave = 4.0f * std::fabs(phase - 0.5f) - 1.0f;
            break;
        case Waveform::Square: {
            float shifted = phase - layer.duty;
            shifted += shifted < 0.0f ? 1.0f : 0.0f;
            wave = (phase < layer.duty ? 1.0f : -1.0f) + PolyBlep(phase, dt) - PolyBlep(shifted, dt);
            break;
        }
        case Waveform::Saw:
            wave = 2.0f * phase - 1.0f - PolyBlep(phase, dt);
            break;
        case Waveform::Noise:
            wave = noise.Next();
            break;
        }
        if (layer.noise > 0.0f) {
            wave += (noise.Next() - wave) * layer.noise;
        }
        // Steps stay below half a period, so one subtraction keeps the phase in [0, 1) without the
        // cost of a floor call per sample.
        phase += dt;
        phase -= phase >= 1.0f ? 1.0f : 0.0f;
        frequency *= glide;

        // Two poles roll the top off more gently than one; the high pass takes away the rumble a
        // one-pole low pass lets through.
        low1 += (wave - low1) * lowPass;
        low2 += (low1 - low2) * lowPass;
        float filtered = layer.lowPass > 0.0f ? low2 : wave;
        if (layer.highPass > 0.0f) {
            highState += (filtered - highState) * highPass;
            filtered -= highState;
        }

        float envelope = 0.0f;
        if (i < attack) {
            envelope = attackStep * static_cast<float>(i + 1);
        } else if (i < attack + sustain) {
            envelope = peak - sustainStep * static_cast<float>(i - attack);
        } else {
            const float u = decayStep * static_cast<float>(i - attack - sustain + 1);
            envelope = (1.0f - u) * (1.0f - u);
        }

        if (wrap) {
            out[index] += filtered * envelope * layer.volume;
            if (++index == out.size()) {
                index = 0;
            }
        } else {
            out[first + i] += filtered * envelope * layer.volume;
        }
    }
}
