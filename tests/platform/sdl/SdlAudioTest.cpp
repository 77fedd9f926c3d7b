#include "platform/sdl/SdlAudio.h"

#include "engine/core/Log.h"
#include "platform/AudioClip.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform::test {
namespace {

AudioClip Tone(const std::string& name, int hz, double seconds, float level) {
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = 22050;
    const auto n = static_cast<std::size_t>(seconds * clip.sampleRate);
    for (std::size_t i = 0; i < n; ++i) {
        clip.samples.push_back(static_cast<std::int16_t>(
            level * 32767.0 * std::sin(2.0 * M_PI * hz * double(i) / clip.sampleRate)));
    }
    return clip;
}

// Sets an environment variable for one test and puts the old value back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : key(name) {
        if (const char* old = std::getenv(name)) {
            previous = old;
            had = true;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had) {
            setenv(key.c_str(), previous.c_str(), 1);
        } else {
            unsetenv(key.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string key;
    std::string previous;
    bool had = false;
};

class SdlAudioTest : public ::testing::Test {
protected:
    SdlAudioTest() {
        previousLog = engine::Log::SetObserver(
            [this](engine::Log::Kind, const std::string& line) { lines.push_back(line); });
        engine::Log::SetConsole(false);
    }
    ~SdlAudioTest() override {
        engine::Log::SetObserver(previousLog);
        engine::Log::SetConsole(true);
    }
    engine::Log::Observer previousLog;
    std::vector<std::string> lines;
};

}

TEST_F(SdlAudioTest, WithoutADeviceItLogsOneLineAndEveryCallIsHarmless) {
    const struct {
        const char* driver;
        bool wanted;
        const char* reason;
    } cases[] = {
        {"dummy", false, "headless"},
        {"dummy", true, "dummy"},
        {"none", true, "no audio driver"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        lines.clear();
        ScopedEnv env("SDL_AUDIODRIVER", c.driver);
        SdlAudio audio(c.wanted);
        EXPECT_FALSE(audio.IsAvailable());
        EXPECT_NE(audio.SilentReason().find(c.reason), std::string::npos) << audio.SilentReason();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("silent"), std::string::npos) << lines[0];
        audio.PlayEffect(Tone("beep", 440, 0.1, 0.5f), 1.0f, 1.0f);
        audio.PlayMusic(Tone("loop", 220, 0.5, 0.5f), 0.5f);
        audio.SetMusicVolume(0.2f);
        audio.StopMusic();
    }
}

// What SDL's disk driver, a real output device, wrote to its file: 16-bit samples.
std::vector<std::int16_t> ReadSamples(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                    (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return samples;
}

std::string DiskFile() {
    return (std::filesystem::temp_directory_path() / ("swerve-audio-" + std::to_string(::getpid()) + ".raw"))
        .string();
}

TEST_F(SdlAudioTest, MusicLoopsPastItsEndAndGoesQuietWithItsVolume) {
    const std::string file = DiskFile();
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv out("SDL_DISKAUDIOFILE", file);
    {
        SdlAudio audio(true);
        ASSERT_TRUE(audio.IsAvailable()) << audio.SilentReason();
        // A twentieth of a second of music, heard for far longer.
        audio.PlayMusic(Tone("loop", 220, 0.05, 0.5f), 1.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        audio.SetMusicVolume(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        audio.StopMusic();
    }
    const std::vector<std::int16_t> samples = ReadSamples(file);
    // Loud stretches counted in blocks of 5 ms (stereo at the 44.1 kHz the disk driver opens with).
    const std::size_t block = 441;
    std::size_t loud = 0;
    std::size_t lastLoud = 0;
    for (std::size_t b = 0; (b + 1) * block <= samples.size(); ++b) {
        int peak = 0;
        for (std::size_t i = b * block; i < (b + 1) * block; ++i) {
            peak = std::max(peak, std::abs(int(samples[i])));
        }
        if (peak > 5000) {
            ++loud;
            lastLoud = b;
        }
    }
    const std::size_t blocks = samples.size() / block;
    ASSERT_GT(blocks, 60u);
    EXPECT_GT(loud, 40u) << "the loop went on past the clip's own 10 blocks";
    EXPECT_LT(lastLoud + 20, blocks) << "a quarter second at volume 0 stayed quiet";
}

TEST_F(SdlAudioTest, AnEffectIsHeardAsItsClipResampledForTheDevice) {
    const std::string file = DiskFile();
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv out("SDL_DISKAUDIOFILE", file);
    const AudioClip clip = Tone("beep", 660, 0.1, 0.4f);
    {
        SdlAudio audio(true);
        ASSERT_TRUE(audio.IsAvailable()) << audio.SilentReason();
        audio.PlayEffect(clip, 1.0f, 1.3f);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    const std::vector<std::int16_t> heard = ReadSamples(file);
    // Mixed at full volume over silence, the device gets the clip's own resampled frames.
    const std::vector<std::int16_t> expected = clip.ForDevice(1.3f, 44100, 2);
    const auto start = std::find_if(heard.begin(), heard.end(), [](std::int16_t v) { return v != 0; });
    ASSERT_NE(start, heard.end()) << "nothing was heard";
    // The tone's first frames round to 0, so the heard run starts a frame or two in.
    const auto first = std::find_if(expected.begin(), expected.end(), [](std::int16_t v) { return v != 0; });
    const std::size_t offset = std::size_t(first - expected.begin());
    ASSERT_GE(std::size_t(heard.end() - start), expected.size() - offset);
    EXPECT_TRUE(std::equal(expected.begin() + std::ptrdiff_t(offset), expected.end(), start));
}

TEST_F(SdlAudioTest, EffectsAndMusicReachTheDevice) {
    const std::string file = DiskFile();
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv out("SDL_DISKAUDIOFILE", file);
    {
        SdlAudio audio(true);
        ASSERT_TRUE(audio.IsAvailable()) << audio.SilentReason();
        audio.PlayMusic(Tone("loop", 220, 0.05, 0.2f), 1.0f);
        for (int i = 0; i < 40; ++i) {
            // More effects than channels: the extra ones are dropped, finished ones make room.
            audio.PlayEffect(Tone("beep", 880, 0.05, 0.5f), 1.0f, i % 2 ? 1.1f : 0.9f);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        audio.StopMusic();
    }
    const std::vector<std::int16_t> samples = ReadSamples(file);
    ASSERT_GT(samples.size(), 2000u);
    int peak = 0;
    for (const std::int16_t sample : samples) {
        peak = std::max(peak, std::abs(int(sample)));
    }
    EXPECT_GT(peak, 5000) << "something was heard";
}

}
