/*
 * Turns a JSON description into a 16-bit audio clip, either an effect made of layers or music made
 * of tracks with step patterns. `Parse` chooses the kind, checks ranges while it fills the
 * definition, and refuses the whole definition on any problem. `Synthesize` relies on those
 * ranges, as it divides by the tempo values. It mixes in floating point and converts to integers
 * only at the end, once the peak of the whole mix is known.
 */
#include "services/SoundDefinition.h"

#include "engine/core/DataReader.h"
#include "services/SoundSynth.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <sstream>

namespace {

// Limits each envelope time and the delay, and also the sum of attack, sustain and decay. The
// error text in `ReadLayer` spells out 10 seconds, so change both together.
constexpr float MAX_LAYER_SECONDS = 10.0f;
constexpr float MAX_FREQUENCY = 12000.0f;
// The error text in `ReadPart` repeats this number.
constexpr int MAX_STEPS = 512;

// A wave added here must also be added to the list in the error text of `ReadLayer`.
constexpr std::array<std::pair<const char*, Waveform>, 5> WAVES{{
    {"sine", Waveform::Sine},
    {"triangle", Waveform::Triangle},
    {"square", Waveform::Square},
    {"saw", Waveform::Saw},
    {"noise", Waveform::Noise},
}};

// A number of at least `minimum` and at most `maximum`.
void Bounded(engine::DataReader& reader, const nlohmann::json& node, const std::string& path,
             const char* name, float& out, bool required, float minimum, float maximum) {
    // Starts from the current value, so an optional field that is absent keeps its default.
    float value = out;
    reader.Number(node, path, name, value, required, minimum);
    const nlohmann::json* given = node.is_object() && node.contains(name) ? &node.at(name) : nullptr;
    // The read took the value only when it was a finite number of at least `minimum`.
    if (!given || !given->is_number() || !std::isfinite(given->get<double>()) ||
        given->get<float>() < minimum) {
        return;
    }
    // The reader checked only the lower bound. A `slide` of 20 passes its minimum of -16, fails
    // here against 16, and leaves `out` as it was.
    if (value > maximum) {
        reader.Fail(engine::DataReader::Join(path, name), *given,
                    "must be at most " + nlohmann::json(maximum).dump());
        return;
    }
    out = value;
}

// Fills one layer, used both for an effect's layers and for a music track's voice. Field problems
// are collected rather than ending the read at the first one, so a single pass can report several.
void ReadLayer(engine::DataReader& reader, const nlohmann::json& node, const std::string& path,
               SoundLayer& layer, bool needsFrequency) {
    static const std::set<std::string> known{"wave",  "frequency", "slide",   "vibratoDepth", "vibratoRate",
                                             "duty",  "noise",     "attack",  "sustain",      "decay",
                                             "punch", "volume",    "lowPass", "highPass",     "delay"};
    if (!reader.Object(node, path, known)) {
        return;
    }
    // Read ahead of `frequency`, because the wave decides whether that field is required.
    if (const nlohmann::json* wave = reader.Field(node, path, "wave", true)) {
        const auto found = std::find_if(WAVES.begin(), WAVES.end(), [&](const auto& entry) {
            return wave->is_string() && wave->get<std::string>() == entry.first;
        });
        if (found == WAVES.end()) {
            reader.Fail(engine::DataReader::Join(path, "wave"), *wave,
                        "must be one of sine, triangle, square, saw, noise");
        } else {
            layer.wave = found->second;
        }
    }
    // Noise has no pitch of its own, so it needs no frequency.
    Bounded(reader, node, path, "frequency", layer.frequency, needsFrequency && layer.wave != Waveform::Noise,
            20.0f, MAX_FREQUENCY);
    Bounded(reader, node, path, "slide", layer.slide, false, -16.0f, 16.0f);
    Bounded(reader, node, path, "vibratoDepth", layer.vibratoDepth, false, 0.0f, 0.5f);
    Bounded(reader, node, path, "vibratoRate", layer.vibratoRate, false, 0.0f, 50.0f);
    Bounded(reader, node, path, "duty", layer.duty, false, 0.05f, 0.95f);
    Bounded(reader, node, path, "noise", layer.noise, false, 0.0f, 1.0f);
    Bounded(reader, node, path, "attack", layer.attack, true, 0.0f, MAX_LAYER_SECONDS);
    Bounded(reader, node, path, "sustain", layer.sustain, true, 0.0f, MAX_LAYER_SECONDS);
    Bounded(reader, node, path, "decay", layer.decay, true, 0.0f, MAX_LAYER_SECONDS);
    Bounded(reader, node, path, "punch", layer.punch, false, 0.0f, 1.0f);
    Bounded(reader, node, path, "volume", layer.volume, true, 0.0f, 1.0f);
    Bounded(reader, node, path, "lowPass", layer.lowPass, false, 0.0f, MAX_FREQUENCY);
    Bounded(reader, node, path, "highPass", layer.highPass, false, 0.0f, MAX_FREQUENCY);
    Bounded(reader, node, path, "delay", layer.delay, false, 0.0f, MAX_LAYER_SECONDS);
    // The checks below combine several fields, and `node.at("decay")` would throw if the key were
    // missing, so they wait until the fields have been read without a problem.
    if (reader.Failed()) {
        return;
    }
    // Each time may be within its own limit while the sum is not: 4 + 4 + 4 seconds makes 12 and
    // is refused.
    if (layer.attack + layer.sustain + layer.decay <= 0.0f) {
        reader.Fail(engine::DataReader::Join(path, "decay"), node.at("decay"),
                    "leaves the envelope without length (attack + sustain + decay must be above 0)");
    } else if (layer.attack + layer.sustain + layer.decay > MAX_LAYER_SECONDS) {
        reader.Fail(engine::DataReader::Join(path, "decay"), node.at("decay"),
                    "makes the envelope longer than 10 seconds");
    } else if (layer.volume * (1.0f + layer.punch) > 1.0f) {
        // A volume of 0.8 with a punch of 0.5 peaks at 0.8 × 1.5 = 1.2 and is refused; a volume of
        // 0.6 peaks at 0.9 and passes.
        reader.Fail(engine::DataReader::Join(path, "punch"),
                    node.contains("punch") ? node.at("punch") : nlohmann::json(0),
                    "takes the envelope's peak, volume × (1 + punch), above 1");
    }
}

// "C4", "F#5", "Bb3" to Hz (A4 = 440); 0 when the text is not a note.
float NoteFrequency(const std::string& text) {
    // Semitones above C, indexed from the letter A. Octave numbers change at C, so A and B come
    // last, at 9 and 11.
    static constexpr std::array<int, 7> SEMITONES{9, 11, 0, 2, 4, 5, 7};
    if (text.size() < 2 || text.size() > 3) {
        return 0.0f;
    }
    // Only the letter ignores case. The accidental is matched as written, so "bb3" is B flat but
    // "BB3" is no note.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G') {
        return 0.0f;
    }
    int semitone = SEMITONES[letter - 'A'];
    std::size_t at = 1;
    if (text[at] == '#') {
        ++semitone;
        ++at;
    } else if (text[at] == 'b') {
        --semitone;
        ++at;
    }
    // Exactly one octave digit must remain. The length test comes first, so "F#" is refused before
    // a character past its end is examined.
    if (at + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) {
        return 0.0f;
    }
    const int octave = text[at] - '0';
    // For "Bb3" this is (3 - 4) × 12 + 10 - 9 = -11, about 233.1 Hz. A flat C gives semitone -1
    // and needs no wrapping: "Cb4" lands on -10, the pitch of B3.
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0f * std::exp2(static_cast<float>(fromA4) / 12.0f);
}

// Reads one track. `steps` is shared by all tracks of a piece: it is 0 until a track with a valid
// pattern sets it, and later tracks must match it.
void ReadPart(engine::DataReader& reader, const nlohmann::json& node, const std::string& path,
              MusicPart& part, int& steps) {
    if (!reader.Object(node, path, {"voice", "pattern"})) {
        return;
    }
    if (const nlohmann::json* voice = reader.Field(node, path, "voice", true)) {
        // The voice must come before the pattern, since an "x" copies its frequency. It may omit
        // that frequency, as notes can supply the pitch.
        ReadLayer(reader, *voice, engine::DataReader::Join(path, "voice"), part.voice, false);
    }
    const nlohmann::json* pattern = reader.Field(node, path, "pattern", true);
    if (!pattern) {
        return;
    }
    const std::string field = engine::DataReader::Join(path, "pattern");
    if (!pattern->is_string()) {
        reader.Fail(field, *pattern,
                    "must be a text of notes (\"C5\", \"F#4\"), hits (\"x\") and rests (\".\")");
        return;
    }
    // Splits at any whitespace, so "C4 . x" becomes three steps: about 261.6, 0 and the voice's
    // own frequency.
    std::istringstream tokens(pattern->get<std::string>());
    for (std::string token; tokens >> token;) {
        if (token == ".") {
            // A zero marks a rest, which `Synthesize` skips.
            part.notes.push_back(0.0f);
        } else if (token == "x") {
            part.notes.push_back(part.voice.frequency);
        } else if (const float f = NoteFrequency(token); f > 0.0f) {
            part.notes.push_back(f);
        } else {
            reader.Fail(field, *pattern,
                        "has \"" + token +
                            "\", which is no note (\"C5\", \"F#4\"), hit (\"x\") or rest (\".\")");
            // Stops at the first bad token, so a partly read pattern is not also reported for its
            // length.
            return;
        }
    }
    if (part.notes.empty() || part.notes.size() > MAX_STEPS) {
        reader.Fail(field, *pattern, "must have 1 to 512 steps");
    } else if (steps == 0) {
        steps = static_cast<int>(part.notes.size());
    } else if (static_cast<int>(part.notes.size()) != steps) {
        reader.Fail(field, *pattern,
                    "has " + std::to_string(part.notes.size()) + " steps where the first track has " +
                        std::to_string(steps));
    }
}

}

// Music lasts as long as its steps: 32 steps at 120 bpm with 4 steps per beat take 32 × 60 / 480 =
// 4 seconds. An effect lasts as long as its longest layer, because the layers overlap instead of
// following one another.
float SoundDefinition::Seconds() const {
    if (kind == Kind::Music) {
        return bpm > 0.0f ? static_cast<float>(steps) * 60.0f / (bpm * static_cast<float>(stepsPerBeat))
                          : 0.0f;
    }
    float longest = 0.0f;
    for (const SoundLayer& layer : layers) {
        longest = std::max(longest, layer.Seconds());
    }
    return longest;
}

platform::AudioClip SoundDefinition::Synthesize(const std::string& name) const {
    std::vector<float> mix;
    const int rate = kind == Kind::Effect ? SAMPLE_RATE : MUSIC_SAMPLE_RATE;
    if (kind == Kind::Effect) {
        for (std::size_t i = 0; i < layers.size(); ++i) {
            // The seed depends only on the layer's position, so repeated synthesis passes the same
            // seeds. Counting from 1 keeps the first layer's seed from being 0.
            SoundSynth::AddLayer(layers[i], SAMPLE_RATE, mix, 0, 1.0f, false,
                                 static_cast<std::uint32_t>(i + 1) * 0x9e3779b9u);
        }
    } else {
        // Music fixes the length of the mix before any note is added, whereas an effect starts
        // from an empty mix.
        mix.assign(SoundSynth::SampleCount(Seconds(), rate), 0.0f);
        // Kept fractional. At 120 bpm with 4 steps per beat a step is 60 / 480 = 0.125 seconds, or
        // an eighth of the sample rate.
        const double stepSamples = 60.0 * rate / (double(bpm) * stepsPerBeat);
        for (std::size_t p = 0; p < parts.size(); ++p) {
            // A copy, because the definition is const and each step sets a new frequency. The
            // track volume is applied once, outside the step loop, so it does not compound from
            // note to note.
            SoundLayer voice = parts[p].voice;
            voice.volume *= volume;
            for (std::size_t s = 0; s < parts[p].notes.size(); ++s) {
                if (parts[p].notes[s] <= 0.0f) {
                    continue;
                }
                voice.frequency = parts[p].notes[s];
                // Computed from the step index rather than by adding rounded lengths, which would
                // drift. With steps of 2756.25 samples, step 4 starts at 11025, not 11024.
                const auto start = static_cast<std::size_t>(std::llround(double(s) * stepSamples));
                // Mixes the track and step positions, so notes get differing seeds that are still
                // repeatable.
                const auto seed = static_cast<std::uint32_t>((p + 1) * 0x9e3779b9u) ^
                                  static_cast<std::uint32_t>(s * 0x85ebca6bu);
                SoundSynth::AddLayer(voice, rate, mix, start, 1.0f, true, seed);
            }
        }
    }
    float peak = 0.0f;
    for (float s : mix) {
        peak = std::max(peak, std::fabs(s));
    }
    // Only ever turns the sound down, scaling the whole mix by one factor so the balance between
    // layers is kept. A silent or empty mix takes the 1.0 branch, which avoids dividing by zero.
    const float gain = peak > MAX_PEAK ? MAX_PEAK / peak : 1.0f;
    platform::AudioClip clip;
    clip.name = name;
    clip.sampleRate = rate;
    clip.samples.resize(mix.size());
    // A scaled sample of 0.5 becomes 16383.5 and rounds to 16384. The result fits 16 bits as long
    // as `MAX_PEAK` is at most 1.
    std::transform(mix.begin(), mix.end(), clip.samples.begin(),
                   [gain](float s) { return static_cast<std::int16_t>(std::lround(s * gain * 32767.0f)); });
    return clip;
}

std::optional<SoundDefinition> SoundDefinition::Parse(const nlohmann::json& root, const std::string& file,
                                                      std::vector<std::string>& errors) {
    // Problems are gathered apart from the caller's list, which may already hold lines about other
    // files; otherwise those would make this definition fail too.
    std::vector<std::string> found;
    engine::DataReader reader(file, found);
    SoundDefinition definition;
    // The presence of "tracks" alone selects music, even if "layers" is there as well.
    if (root.is_object() && root.contains("tracks")) {
        definition.kind = Kind::Music;
        if (reader.Object(root, "", {"bpm", "stepsPerBeat", "volume", "tracks"})) {
            Bounded(reader, root, "", "bpm", definition.bpm, true, 20.0f, 300.0f);
            // The minimum of 1, with the tempo's minimum of 20, keeps the divisors in `Seconds`
            // and `Synthesize` above zero.
            reader.Integer(root, "", "stepsPerBeat", definition.stepsPerBeat, true, 1);
            Bounded(reader, root, "", "volume", definition.volume, true, 0.0f, 1.0f);
            const nlohmann::json& tracks = root.at("tracks");
            if (!tracks.is_array() || tracks.empty()) {
                reader.Fail("tracks", tracks, "must be a list of at least one track");
            } else {
                // Sized once up front, so each track is filled in place.
                definition.parts.resize(tracks.size());
                for (std::size_t i = 0; i < tracks.size(); ++i) {
                    ReadPart(reader, tracks[i], "tracks[" + std::to_string(i) + "]", definition.parts[i],
                             definition.steps);
                }
            }
        }
    } else if (reader.Object(root, "", {"layers", "pitchVariation"})) {
        Bounded(reader, root, "", "pitchVariation", definition.pitchVariation, false, 0.0f, 0.25f);
        if (const nlohmann::json* layers = reader.Field(root, "", "layers", true)) {
            if (!layers->is_array() || layers->empty()) {
                reader.Fail("layers", *layers, "must be a list of at least one layer");
            } else {
                definition.layers.resize(layers->size());
                for (std::size_t i = 0; i < layers->size(); ++i) {
                    // An effect layer has no notes to give it a pitch, so its frequency is
                    // required unless the wave is noise.
                    ReadLayer(reader, (*layers)[i], "layers[" + std::to_string(i) + "]", definition.layers[i],
                              true);
                }
            }
        }
    }
    if (!found.empty()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return definition;
}

std::optional<SoundDefinition> SoundDefinition::ParseText(std::string_view text, const std::string& file,
                                                          std::vector<std::string>& errors) {
    // Text that is not valid JSON ends here, with its problem written directly to `errors`.
    std::optional<nlohmann::json> root = engine::DataReader(file, errors).ParseText(text);
    return root ? Parse(*root, file, errors) : std::nullopt;
}
