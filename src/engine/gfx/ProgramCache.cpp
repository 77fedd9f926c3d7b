/*
 * Keeps one file per program, named after a hash of the driver identity and both sources: a fixed
 * 32-byte header followed by the driver's bytes. Storing fills the header, writes a temporary file
 * and renames it into place. Loading checks the header against the requested key and the bytes
 * against their checksum, and a mismatch gives the same empty result as an absent file. The same
 * running hash serves both keys and checksums, so changing it makes existing files unusable.
 */
#include "engine/gfx/ProgramCache.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace engine::gfx {
namespace {

constexpr char MAGIC[4] = {'S', 'W', 'P', 'B'};
// Bumped whenever the layout below changes.
constexpr std::uint32_t FILE_VERSION = 1;
// Magic, file version, key, format, length, checksum.
constexpr std::size_t HEADER_SIZE = 4 + 4 + 8 + 4 + 4 + 8;

// Takes the hash so far and returns it extended, so several pieces can be chained as in Key; a
// fresh hash starts from FNV_OFFSET. The multiplication wraps at 64 bits, which the algorithm
// relies on.
std::uint64_t Fnv1a(std::uint64_t hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }
    return hash;
}

constexpr std::uint64_t FNV_OFFSET = 0xcbf29ce484222325ull;

// The type of the value decides how many bytes are written, so callers must pass the exact width
// the layout gives that field. Bytes go out in the machine's own order, and Get reads them back
// the same way.
template <typename T>
void Put(std::array<std::uint8_t, HEADER_SIZE>& out, std::size_t at, T value) {
    std::memcpy(out.data() + at, &value, sizeof(T));
}

template <typename T>
T Get(const std::vector<std::uint8_t>& in, std::size_t at) {
    T value{};
    std::memcpy(&value, in.data() + at, sizeof(T));
    return value;
}

}

ProgramCache::ProgramCache(std::string cacheFolder) : folder(std::move(cacheFolder)) {}

std::uint64_t ProgramCache::Key(std::string_view driver, std::string_view vertexSource,
                                std::string_view fragmentSource) {
    // Each part's length goes in too, so moving text from one part to the next changes the key.
    std::uint64_t hash = FNV_OFFSET;
    for (std::string_view part : {driver, vertexSource, fragmentSource}) {
        const std::uint64_t length = part.size();
        hash = Fnv1a(hash, &length, sizeof(length));
        hash = Fnv1a(hash, part.data(), part.size());
    }
    return hash;
}

// Zero padding keeps names at one length: key 255 gives 00000000000000ff.glprogram.
std::string ProgramCache::PathOf(std::uint64_t key) const {
    return (std::filesystem::path(folder) / fmt::format("{:016x}.glprogram", key)).string();
}

std::optional<ProgramCache::Binary> ProgramCache::Load(std::uint64_t key) const {
    if (folder.empty()) {
        return std::nullopt;
    }
    std::ifstream in(PathOf(key), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    // The size test must come first: it keeps the header reads here and below inside the buffer,
    // and the subtraction of HEADER_SIZE further down from wrapping.
    if (file.size() < HEADER_SIZE || std::memcmp(file.data(), MAGIC, sizeof(MAGIC)) != 0 ||
        Get<std::uint32_t>(file, 4) != FILE_VERSION || Get<std::uint64_t>(file, 8) != key) {
        return std::nullopt;
    }
    Binary binary;
    binary.format = Get<std::uint32_t>(file, 16);
    const std::uint32_t length = Get<std::uint32_t>(file, 20);
    const std::uint64_t checksum = Get<std::uint64_t>(file, 24);
    // The length must match exactly, so extra bytes at the end are refused as well as missing
    // ones: a file of 132 bytes has to state 100.
    if (length == 0 || file.size() - HEADER_SIZE != length ||
        Fnv1a(FNV_OFFSET, file.data() + HEADER_SIZE, length) != checksum) {
        return std::nullopt;
    }
    binary.bytes.assign(file.begin() + std::ptrdiff_t(HEADER_SIZE), file.end());
    return binary;
}

bool ProgramCache::Store(std::uint64_t key, const Binary& binary) const {
    if (folder.empty() || binary.bytes.empty()) {
        return false;
    }
    std::array<std::uint8_t, HEADER_SIZE> header{};
    std::memcpy(header.data(), MAGIC, sizeof(MAGIC));
    Put(header, 4, FILE_VERSION);
    Put(header, 8, key);
    Put(header, 16, std::uint32_t(binary.format));
    Put(header, 20, std::uint32_t(binary.bytes.size()));
    Put(header, 24, Fnv1a(FNV_OFFSET, binary.bytes.data(), binary.bytes.size()));

    std::error_code ec;
    // The error is not examined here, because a folder that could not be made shows up as a failed
    // open below.
    std::filesystem::create_directories(folder, ec);
    const std::string path = PathOf(key);
    // Another running copy may write the same file; each writes its own temporary one first.
    const std::string temporary = fmt::format("{}.{}.tmp", path, ::getpid());
    bool written = false;
    if (std::FILE* out = std::fopen(temporary.c_str(), "wb")) {
        written = std::fwrite(header.data(), 1, header.size(), out) == header.size() &&
                  std::fwrite(binary.bytes.data(), 1, binary.bytes.size(), out) == binary.bytes.size();
        // Closing flushes buffered bytes, so a full disk may only be noticed here. The close
        // stands first in the condition so that it also runs after a failed write.
        written = std::fclose(out) == 0 && written;
    }
    if (written) {
        std::filesystem::rename(temporary, path, ec);
        written = !ec;
    }
    if (!written) {
        std::filesystem::remove(temporary, ec);
        // Once is enough: every other program would only say the same.
        static bool told = false;
        if (!told) {
            told = true;
            Log::Info("Compiled shaders cannot be kept in {}; they are compiled again next time", folder);
        }
    }
    return written;
}

void ProgramCache::Forget(std::uint64_t key) const {
    if (folder.empty()) {
        return;
    }
    // Passing an error code keeps a failed removal from throwing; a file that is already gone
    // counts as no error.
    std::error_code ec;
    std::filesystem::remove(PathOf(key), ec);
}

}
