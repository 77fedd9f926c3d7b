#pragma once

#include "engine/core/Paths.h"
#include "platform/AudioClip.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The shape of one voice's wave.
enum class Waveform { Sine, Triangle, Square, Saw, Noise };

/// One synthesized voice: a wave gliding in pitch, mixed with noise, filtered and shaped by an
/// attack-sustain-decay envelope. Times in seconds, frequencies in Hz.
struct SoundLayer {
    Waveform wave = Waveform::Sine;
    /// Starting pitch; for music voices the note's pitch takes its place.
    float frequency = 440.0f;
    /// Pitch glide in octaves per second (negative falls).
    float slide = 0.0f;
    /// Vibrato: pitch swing as a fraction of the pitch, and its rate.
    float vibratoDepth = 0.0f;
    float vibratoRate = 0.0f;
    /// Fraction of each square-wave period spent high.
    float duty = 0.5f;
    /// Share of white noise mixed into the wave (0 none, 1 noise only).
    float noise = 0.0f;
    float attack = 0.005f;
    float sustain = 0.05f;
    float decay = 0.1f;
    /// Extra level at the start of the sustain, falling back to 1 by its end.
    float punch = 0.0f;
    /// Level of the envelope's plateau; the envelope peaks at `volume` × (1 + `punch`).
    float volume = 0.5f;
    /// One-pole filter cut-offs; 0 leaves the filter out.
    float lowPass = 0.0f;
    float highPass = 0.0f;
    /// Silence before the voice starts.
    float delay = 0.0f;

    /// Delay plus the whole envelope.
    float Seconds() const { return delay + attack + sustain + decay; }
};

/// One voice of a music loop and the note it plays on each step (0: no new note).
struct MusicPart {
    SoundLayer voice;
    std::vector<float> notes;
};

/// What one file of content/sounds/ holds: an effect (layers played together) or a music loop (voices
/// playing note patterns over a fixed number of steps). Read with the data reader; synthesized
/// into a clip by `Synthesize`, the same samples every time for the same values.
struct SoundDefinition {
    enum class Kind { Effect, Music };

    /// The folder holding the game's sounds, under the content root.
    static std::string DefaultFolder() { return engine::Paths::ContentFile("sounds"); }
    /// Samples per second of a synthesized effect, and of a music loop: the loops hold nothing near
    /// the top of the hearing range, so half the rate serves them at half the start-up cost.
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int MUSIC_SAMPLE_RATE = SAMPLE_RATE / 2;
    /// Highest level a clip reaches: a mix that would go above it is scaled down, so nothing clips.
    static constexpr float MAX_PEAK = 0.89f;

    Kind kind = Kind::Effect;
    /// Effect: the layers, mixed.
    std::vector<SoundLayer> layers;
    /// Effect: the largest random change of playback pitch, as a fraction (0.03 = ±3 %).
    float pitchVariation = 0.03f;
    /// Music: tempo in beats per minute, steps per beat, number of steps in the loop, overall level.
    float bpm = 100.0f;
    int stepsPerBeat = 2;
    int steps = 0;
    float volume = 0.5f;
    std::vector<MusicPart> parts;

    /// Length in seconds: the longest layer of an effect, the whole loop of music.
    float Seconds() const;
    /// The clip named `name`. Music notes still ringing at the loop's end carry over to its start, so
    /// the loop plays seamlessly.
    platform::AudioClip Synthesize(const std::string& name) const;

    /// Reads a definition: {"layers": [...], "pitchVariation"} for an effect, {"bpm", "stepsPerBeat",
    /// "volume", "tracks": [{"voice", "pattern"}]} for music. On any problem returns nothing and
    /// appends one line per problem to `errors`, each naming `file`, the field and the value.
    static std::optional<SoundDefinition> Parse(const nlohmann::json& root, const std::string& file,
                                                std::vector<std::string>& errors);
    /// Reads a definition from JSON text.
    static std::optional<SoundDefinition> ParseText(std::string_view text, const std::string& file,
                                                    std::vector<std::string>& errors);
};
