/*
 * Feeds JSON sound definitions through SoundDefinition::ParseText and Synthesize, then measures
 * the resulting 16-bit samples. The inline definitions pin down repeatability, envelope length and
 * peak, scaling of loud mixes, the wrap of a music loop, and the wording of parse errors. The last
 * test runs the game's own sound folder through SoundBank and holds those clips to limits on
 * loudness and length.
 */
#include "services/SoundBank.h"
#include "services/SoundDefinition.h"
#include "services/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A failed parse is reported with its first error, but the check is not fatal: the caller gets a
// default-constructed definition and carries on, so later failures in the same test may only be
// consequences of this one.
SoundDefinition ParseOk(const std::string& text) {
    std::vector<std::string> errors;
    std::optional<SoundDefinition> definition = SoundDefinition::ParseText(text, "test.json", errors);
    EXPECT_TRUE(definition) << (errors.empty() ? "" : errors.front());
    return definition.value_or(SoundDefinition{});
}

// Each sample is widened to int before the absolute value is taken, because -32768 has no positive
// counterpart in 16 bits. An empty clip gives 0.
int Peak(const platform::AudioClip& clip) {
    int peak = 0;
    for (std::int16_t s : clip.samples) {
        peak = std::max(peak, std::abs(int(s)));
    }
    return peak;
}

// Gives loudness as a fraction of full scale, so a clip holding a constant 3277 comes out near
// 0.1. The empty check avoids a division by zero, and summing in double keeps long clips from
// overflowing.
double Rms(const platform::AudioClip& clip) {
    double sum = 0.0;
    for (std::int16_t s : clip.samples) {
        sum += double(s) * s;
    }
    return clip.samples.empty() ? 0.0 : std::sqrt(sum / double(clip.samples.size())) / 32767.0;
}

// The cast truncates the scaled limit, so the extra 1 leaves room for a sample that was rounded
// up.
constexpr int CLIP_LIMIT = int(SoundDefinition::MAX_PEAK * 32767.0f) + 1;

}

TEST(SoundSynthTest, SameParametersGiveTheSameSamples) {
    const std::string text = R"({"layers": [
        {"wave": "square", "frequency": 700, "slide": -1.5, "duty": 0.3, "noise": 0.2, "attack": 0.01,
         "sustain": 0.05, "decay": 0.1, "volume": 0.4, "lowPass": 3000, "highPass": 200},
        {"wave": "noise", "attack": 0.002, "sustain": 0.01, "decay": 0.05, "volume": 0.3, "delay": 0.03}]})";
    // The text is parsed anew for each clip, so state left over from either parsing or synthesis
    // would show. The noise layer and the noise share of the square layer are the parts that would
    // differ if their random source were not restarted.
    const platform::AudioClip first = ParseOk(text).Synthesize("a");
    const platform::AudioClip second = ParseOk(text).Synthesize("a");
    ASSERT_FALSE(first.samples.empty());
    EXPECT_EQ(first.samples, second.samples);
}

TEST(SoundSynthTest, LengthAndPeakFollowTheEnvelope) {
    // Expected length is delay + attack + sustain + decay: the last case gives 0.25 + 0.02 + 0.3 +
    // 0.2 = 0.77 s. Expected peak is volume raised by punch: the second case gives 0.4 * (1 + 0.5)
    // = 0.6.
    const struct {
        const char* layer;
        double seconds;
        float peak;
    } cases[] = {
        {R"({"wave": "sine", "frequency": 440, "attack": 0.01, "sustain": 0.2, "decay": 0.1, "volume": 0.5})",
         0.31, 0.5f},
        {R"({"wave": "sine", "frequency": 300, "attack": 0.005, "sustain": 0.1, "decay": 0.3, "volume": 0.4,
             "punch": 0.5})",
         0.405, 0.6f},
        {R"({"wave": "triangle", "frequency": 220, "attack": 0.02, "sustain": 0.3, "decay": 0.2, "volume": 0.7,
             "delay": 0.25})",
         0.77, 0.7f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        const platform::AudioClip clip =
            ParseOk(std::string(R"({"layers": [)") + c.layer + "]}").Synthesize("x");
        EXPECT_EQ(clip.sampleRate, SoundDefinition::SAMPLE_RATE);
        // Two samples of slack absorb rounding when seconds are turned into sample counts.
        EXPECT_NEAR(double(clip.samples.size()), c.seconds * SoundDefinition::SAMPLE_RATE, 2.0);
        EXPECT_NEAR(Peak(clip) / 32767.0, c.peak, 0.01);
        // The envelope rises from silence and falls back to it: no click at either end.
        EXPECT_LT(std::abs(int(clip.samples.back())), 50);
    }
}

TEST(SoundSynthTest, LayersThatAddUpTooLoudAreScaledDownInsteadOfClipping) {
    const platform::AudioClip clip = ParseOk(R"({"layers": [
        {"wave": "sine", "frequency": 200, "attack": 0.01, "sustain": 0.2, "decay": 0.1, "volume": 1},
        {"wave": "sine", "frequency": 200, "attack": 0.01, "sustain": 0.2, "decay": 0.1, "volume": 1},
        {"wave": "square", "frequency": 400, "attack": 0.01, "sustain": 0.2, "decay": 0.1, "volume": 1}]})")
                                         .Synthesize("loud");
    // The three volumes add up to 3 times full scale. The upper bound shows that the mix was
    // brought under the limit, and the lower one that it was scaled to just below it rather than
    // made needlessly quiet.
    EXPECT_LE(Peak(clip), CLIP_LIMIT);
    EXPECT_GT(Peak(clip), CLIP_LIMIT - 200);
}

TEST(SoundSynthTest, AMusicNoteRingingPastTheLoopsEndCarriesOverToItsStart) {
    // Two steps of 0.25 s; the note on the last step lasts 0.4 s, so 0.15 s of it wraps round.
    const SoundDefinition music = ParseOk(R"({"bpm": 120, "stepsPerBeat": 2, "volume": 1, "tracks": [
        {"voice": {"wave": "sine", "attack": 0.01, "sustain": 0.29, "decay": 0.1, "volume": 0.5}, "pattern": ". A4"}]})");
    const platform::AudioClip clip = music.Synthesize("loop");
    ASSERT_EQ(clip.samples.size(), std::size_t(SoundDefinition::MUSIC_SAMPLE_RATE / 2));
    // This covers the first 0.1 s, which lies inside the 0.15 s tail. The pattern starts with a
    // rest, so sound found here can only come from the wrapped note. Its sustain runs for another
    // 0.05 s past the loop's end, still at volume 0.5, or about 16000, well over the 10000 asked
    // for.
    const std::size_t wrapped = SoundDefinition::MUSIC_SAMPLE_RATE / 10;
    int early = 0;
    for (std::size_t i = 0; i < wrapped; ++i) {
        early = std::max(early, std::abs(int(clip.samples[i])));
    }
    EXPECT_GT(early, 10000);
}

TEST(SoundSynthTest, ABadParameterFileIsRefusedNamingTheFileAndField) {
    // Left without braces and without a volume, so that each case can append its own volume and
    // extra fields before closing the object.
    const std::string ok =
        R"("wave": "sine", "frequency": 440, "attack": 0.01, "sustain": 0.1, "decay": 0.1)";
    // Each case breaks one rule. Volume 0.8 with punch 0.5 would peak at 1.2, above full scale;
    // "lowpass" differs from the accepted "lowPass" only in case; in the last one the second track
    // has three steps against the first track's two.
    const struct {
        std::string text;
        std::string field;
    } cases[] = {
        {R"({"layers": [{"wave": "organ", "frequency": 440, "attack": 0, "sustain": 0.1, "decay": 0.1, "volume": 0.5}]})",
         "layers[0].wave"},
        {R"({"layers": [{)" + ok + R"(, "volume": 1.5}]})", "layers[0].volume"},
        {R"({"layers": [{)" + ok + R"(, "volume": 0.8, "punch": 0.5}]})", "layers[0].punch"},
        {R"({"layers": [{"wave": "sine", "frequency": 440, "sustain": 0.1, "decay": 0.1, "volume": 0.5}]})",
         "layers[0].attack"},
        {R"({"layers": [{)" + ok + R"(, "volume": 0.5, "lowpass": 100}]})", "layers[0].lowpass"},
        {R"({"layers": [{"wave": "sine", "frequency": 440, "attack": 0, "sustain": 0, "decay": 0, "volume": 0.5}]})",
         "layers[0].decay"},
        {R"({"layers": []})", "layers"},
        {R"({"layers": [3]})", "layers[0]"},
        {R"([1, 2])", "(root)"},
        {R"({"bpm": 100, "stepsPerBeat": 2, "volume": 0.5, "tracks": [{"voice": {)" + ok +
             R"(, "volume": 0.5}, "pattern": "C4 . H4"}]})",
         "tracks[0].pattern"},
        {R"({"bpm": 100, "stepsPerBeat": 2, "volume": 0.5, "tracks": [{"voice": {)" + ok +
             R"(, "volume": 0.5}, "pattern": "C4 ."}, {"voice": {)" + ok +
             R"(, "volume": 0.5}, "pattern": "C4 . E4"}]})",
         "tracks[1].pattern"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> errors;
        EXPECT_FALSE(SoundDefinition::ParseText(c.text, "content/sounds/bad.json", errors));
        // Fatal, because front() on an empty vector is undefined. It also ends the loop, so the
        // remaining cases do not run.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find("content/sounds/bad.json"), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find(c.field), std::string::npos) << errors.front();
    }
}

TEST(SoundSynthTest, TheGamesSoundsAreAllThereAudibleUnclippedAndShort) {
    std::vector<std::string> errors;
    const SoundBank bank =
        SoundBank::Synthesize(SoundBank::ReadFolder(SoundDefinition::DefaultFolder(), errors));
    // The streamed message is evaluated only when the check fails, and then there is a first error
    // to read.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The names are taken from SoundManager, so an effect added to AllEffects() fails here until
    // the folder holds a sound for it. Music is listed by hand, and a new track has to be added
    // below.
    std::vector<std::string> needed;
    for (SoundManager::Effect effect : SoundManager::AllEffects()) {
        needed.emplace_back(SoundManager::NameOf(effect));
    }
    needed.emplace_back(SoundManager::NameOf(SoundManager::Music::Menu));
    needed.emplace_back(SoundManager::NameOf(SoundManager::Music::Crowd));
    for (const std::string& name : needed) {
        SCOPED_TRACE(name);
        const SoundBank::Entry* entry = bank.Find(name);
        ASSERT_NE(entry, nullptr);
        const bool music = entry->definition.kind == SoundDefinition::Kind::Music;
        EXPECT_LE(Peak(entry->clip), CLIP_LIMIT);
        // An average is used instead of the peak, so that a single spike in an otherwise silent
        // clip does not count as audible.
        EXPECT_GT(Rms(entry->clip), 0.01);
        EXPECT_LT(entry->clip.Seconds(), music ? 12.0 : 2.5);
        EXPECT_GT(entry->clip.Seconds(), 0.03);
    }
}
