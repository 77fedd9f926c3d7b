#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::gfx {

/// Linked GL programs kept as driver binaries in files of one folder (GL_ARB_get_program_binary), so a
/// later start loads a program instead of compiling its shaders: compiling the first shader also
/// builds the driver's compiler, which costs time and memory the splash should not wait for. A
/// binary is found by a key of the driver's identity and the program's full sources; a file that is
/// missing, from another key or format version, cut short or altered reads as nothing, and the caller
/// compiles. Files are written whole (a temporary file renamed), so a reader never meets half of one.
/// No GL here: `LinkShaderProgram` talks to the driver. Main thread only.
class ProgramCache {
public:
    /// A program binary as the driver gave it: its format and bytes.
    struct Binary {
        unsigned format = 0;
        std::vector<std::uint8_t> bytes;
    };

    /// The cache in `folder` (made with its parents when first written); an empty folder keeps
    /// nothing and finds nothing.
    explicit ProgramCache(std::string folder);

    /// The key of a program: the driver's identity (vendor, renderer, version) and its sources as
    /// compiled, so a driver update or a changed shader never meets an old binary.
    static std::uint64_t Key(std::string_view driver, std::string_view vertexSource,
                             std::string_view fragmentSource);

    /// The binary stored for `key`, or nothing.
    std::optional<Binary> Load(std::uint64_t key) const;
    /// Stores `binary` for `key`; false, with one log line, when the file cannot be written.
    bool Store(std::uint64_t key, const Binary& binary) const;
    /// Deletes what is stored for `key` (a binary the driver refused).
    void Forget(std::uint64_t key) const;
    /// The file of `key`.
    std::string PathOf(std::uint64_t key) const;

    /// The folder programs are cached in for this process (empty by default: none is).
    static const std::string& Folder() { return processFolder; }
    static void SetFolder(std::string folder) { processFolder = std::move(folder); }

private:
    std::string folder;
    static inline std::string processFolder;
};

}
