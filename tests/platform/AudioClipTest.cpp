/*
 * Checks conversion of a clip to a device's format and its storage as a WAV file. Both tests use a
 * ramp whose values reveal their own position, so a wrong step or a lost sample is visible in the
 * numbers.
 */
#include "platform/AudioClip.h"
#include "platform/WavFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Sample i holds i * 100, giving 101 samples from 0 to 10000 at 1000 Hz. A value between two
// samples is easy to work out: halfway between the first two is 50.
platform::AudioClip Ramp() {
    platform::AudioClip clip;
    clip.name = "ramp";
    clip.sampleRate = 1000;
    for (int i = 0; i <= 100; ++i) {
        clip.samples.push_back(static_cast<std::int16_t>(i * 100));
    }
    return clip;
}

}

TEST(AudioClipTest, ForDeviceResamplesForPitchRateAndChannels) {
    const platform::AudioClip clip = Ramp();
    // The step through the source is pitch * 1000 / rate, and frames are 100 / step + 1. Pitch 2
    // steps by 2: 51 frames, the second being 200. Rate 2000 steps by 0.5: 201 frames, the second
    // being 50.
    const struct {
        float pitch;
        int rate;
        int channels;
        std::size_t frames;
        int secondFrame;
    } cases[] = {
        {1.0f, 1000, 1, 101, 100},
        {2.0f, 1000, 1, 51, 200},
        {1.0f, 2000, 2, 201, 50},
        {0.5f, 1000, 1, 201, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " rate " << c.rate);
        const std::vector<std::int16_t> out = clip.ForDevice(c.pitch, c.rate, c.channels);
        ASSERT_EQ(out.size(), c.frames * std::size_t(c.channels));
        // Channels are interleaved, so the second frame starts at index channels.
        EXPECT_EQ(out[std::size_t(c.channels)], c.secondFrame);
        EXPECT_EQ(out.front(), 0);
        EXPECT_EQ(out.back(), 10000);
    }
    EXPECT_TRUE(clip.ForDevice(0.0f, 1000, 1).empty());
    EXPECT_TRUE(clip.ForDevice(1.0f, 1000, 0).empty());
}

TEST(AudioClipTest, WavFileHoldsTheSamplesBehindAStandardHeader) {
    const std::string path = (std::filesystem::temp_directory_path() / "swerve-audio-clip-test.wav").string();
    std::string error;
    ASSERT_TRUE(platform::WavFile::Write(path, Ramp(), error)) << error;
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    // A 44-byte header and 101 samples of two bytes make 246 bytes.
    ASSERT_EQ(bytes.size(), 44u + 101u * 2u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes.substr(36, 4), "data");
    // The last sample, 10000 = 0x2710, little-endian.
    EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.size() - 2]), 0x10);
    EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.size() - 1]), 0x27);
    EXPECT_FALSE(platform::WavFile::Write("/nonexistent-folder/x.wav", Ramp(), error));
    EXPECT_NE(error.find("/nonexistent-folder/x.wav"), std::string::npos);
}
