/*
 * Builds the header and the samples in memory, byte by byte in file order, and then hands them to
 * the file in a single write.
 */
#include "platform/WavFile.h"

#include "platform/AudioClip.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace platform {
namespace {

// WAV is little-endian whatever the machine is.
void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xffff));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

}

bool WavFile::Write(const std::string& path, const AudioClip& clip, std::string& error) {
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    // This size leaves out the 8 bytes up to and including itself: 44100 samples make 88200 data
    // bytes, so 88236 is stored.
    Put32(bytes, 36 + dataBytes);
    bytes += "WAVEfmt ";
    Put32(bytes, 16);
    Put16(bytes, 1);
    Put16(bytes, 1);
    Put32(bytes, static_cast<std::uint32_t>(clip.sampleRate));
    // Bytes per second: one channel of two bytes per sample.
    Put32(bytes, static_cast<std::uint32_t>(clip.sampleRate) * 2);
    Put16(bytes, 2);
    Put16(bytes, 16);
    bytes += "data";
    Put32(bytes, dataBytes);
    for (std::int16_t s : clip.samples) {
        Put16(bytes, static_cast<std::uint16_t>(s));
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // The flush pushes buffered bytes out now, so a late failure is still reported here.
    if (!file || !file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !file.flush()) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}
