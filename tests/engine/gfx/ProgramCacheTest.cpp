/*
 * Checks the store of linked shader programs at two levels. The plain tests use ProgramCache
 * directly on files: keys, a round trip, damaged files and folders that cannot be written. The GL
 * test goes through LinkShaderProgram, which looks in the folder given to SetFolder and reports
 * whether the program came from there or was compiled. Each test that writes does so in its own
 * CacheFolder, but the cache folder setting and the log observer are shared by the process and
 * have to be put back.
 */
#include "engine/gfx/ProgramCache.h"

#include "engine/core/Log.h"
#include "engine/gfx/ShaderProgram.h"
#include "support/OffscreenGlTest.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using engine::gfx::ProgramCache;

// A fresh folder under the system's temporary one, removed again at the end.
class CacheFolder {
public:
    // The process id keeps test runs side by side apart, and the counter keeps folders within one
    // run apart. Only the name is made here, not the directory; whatever an earlier process with
    // the same id left there is removed.
    CacheFolder()
        : path((std::filesystem::temp_directory_path() /
                ("swerve-program-cache-" + std::to_string(::getpid()) + "-" + std::to_string(++made)))
                   .string()) {
        std::filesystem::remove_all(path);
    }
    ~CacheFolder() { std::filesystem::remove_all(path); }
    const std::string path;

private:
    static inline int made = 0;
};

// The bytes wrap at 256: index 36 gives 252 and index 37 gives 259 - 256 = 3. As 7 is odd, 300
// steps pass through all 256 values, including zeros and line ends that a text-mode file or a C
// string would spoil.
ProgramCache::Binary Sample() {
    ProgramCache::Binary binary;
    binary.format = 0x875f;
    for (int i = 0; i < 300; ++i) {
        binary.bytes.push_back(std::uint8_t(i * 7));
    }
    return binary;
}

// A file that cannot be opened reads as an empty vector, not as an error.
std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Truncating matters when a shorter case replaces a longer file, as no old tail may remain. The
// stream is a temporary, so the file is flushed and closed before the function returns.
void WriteAll(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

TEST(ProgramCache, KeysTellDriversAndSourcesApart) {
    const auto key = ProgramCache::Key("Mesa llvmpipe 4.5", "void main() {}", "out vec4 c;");
    EXPECT_EQ(key, ProgramCache::Key("Mesa llvmpipe 4.5", "void main() {}", "out vec4 c;"));
    EXPECT_NE(key, ProgramCache::Key("Mesa llvmpipe 4.6", "void main() {}", "out vec4 c;"));
    // One added space is enough for another key: the source counts as exact text, not by its
    // meaning.
    EXPECT_NE(key, ProgramCache::Key("Mesa llvmpipe 4.5", "void main() { }", "out vec4 c;"));
    EXPECT_NE(key, ProgramCache::Key("Mesa llvmpipe 4.5", "void main() {}", "out vec4 d;"));
    // Text moved from one part to the next is another program.
    EXPECT_NE(ProgramCache::Key("d", "ab", "c"), ProgramCache::Key("d", "a", "bc"));
}

TEST(ProgramCache, AStoredBinaryComesBackAsItWas) {
    CacheFolder folder;
    // None of these three levels exists yet, so the first Load must cope with a missing folder and
    // Store must create the whole path.
    const ProgramCache cache(folder.path + "/made/on/first/store");
    EXPECT_FALSE(cache.Load(42).has_value());
    ASSERT_TRUE(cache.Store(42, Sample()));
    const auto loaded = cache.Load(42);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->format, Sample().format);
    EXPECT_EQ(loaded->bytes, Sample().bytes);
    EXPECT_FALSE(cache.Load(43).has_value()) << "another key";
    cache.Forget(42);
    EXPECT_FALSE(cache.Load(42).has_value());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path + "/made/on/first/store")) << "no temporary left";
}

TEST(ProgramCache, ADamagedFileReadsAsNothing) {
    CacheFolder folder;
    const ProgramCache cache(folder.path);
    ASSERT_TRUE(cache.Store(7, Sample()));
    const std::vector<char> good = ReadAll(cache.PathOf(7));
    struct Case {
        const char* name;
        std::vector<char> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"header only", std::vector<char>(good.begin(), good.begin() + 32)});
    cases.push_back({"cut short", std::vector<char>(good.begin(), good.end() - 1)});
    cases.push_back({"one byte more", good});
    cases.back().bytes.push_back('x');
    // The first five positions lie in the 32 bytes that the case above calls the header, the last
    // one at the end of the contents. Flipping a single bit always changes the byte, so no case
    // can equal the good file by chance.
    for (std::size_t at : {std::size_t(0), std::size_t(4), std::size_t(8), std::size_t(20), std::size_t(24),
                           good.size() - 1}) {
        Case flipped{"a flipped byte", good};
        flipped.bytes[at] = char(flipped.bytes[at] ^ 0x20);
        cases.push_back(flipped);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(cache.PathOf(7), c.bytes);
        EXPECT_FALSE(cache.Load(7).has_value());
    }
    // The same path with the good bytes must load again, which shows that the refusals above came
    // from the contents and not from the key or the path. WriteAll creates the file if needed, so
    // it does not matter whether a failed Load left it there.
    WriteAll(cache.PathOf(7), good);
    EXPECT_TRUE(cache.Load(7).has_value()) << "the file itself was fine";
}

TEST(ProgramCache, WithoutAFolderOrAWritableOneNothingIsKept) {
    const ProgramCache none{std::string()};
    EXPECT_FALSE(none.Store(1, Sample()));
    EXPECT_FALSE(none.Load(1).has_value());

    CacheFolder folder;
    std::filesystem::create_directories(folder.path);
    // A file where the folder should be: nothing can be written below it.
    WriteAll(folder.path + "/blocked", {'x'});
    std::vector<std::string> lines;
    // The observer holds a reference to the local lines, so it must be replaced before the test
    // returns. For that reason the result of Store is only kept here and checked after the old
    // observer is back.
    engine::Log::Observer previous = engine::Log::SetObserver(
        [&lines](engine::Log::Kind, const std::string& line) { lines.push_back(line); });
    engine::Log::SetConsole(false);
    const ProgramCache blocked(folder.path + "/blocked/shaders");
    const bool stored = blocked.Store(1, Sample());
    engine::Log::SetConsole(true);
    engine::Log::SetObserver(previous);
    EXPECT_FALSE(stored);
    EXPECT_FALSE(blocked.Load(1).has_value());
    // Silence is accepted too; what must not happen is a line for every failed step.
    EXPECT_LE(lines.size(), 1u);
}

// Neither source has a #version line, without which GLSL falls back to 1.10, where these layout
// qualifiers do not exist, so linking relies on the engine to supply one. Both uniforms feed an
// output, which keeps them active and gives them a location to ask for later.
const char* const VERTEX = R"(
layout(location = 0) in vec2 aPosition;
uniform vec2 uOffset;
void main() {
    gl_Position = vec4(aPosition + uOffset, 0.0, 1.0);
}
)";

const char* const FRAGMENT = R"(
uniform vec4 uColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = uColor;
}
)";

class ProgramCacheGlTest : public test_support::OffscreenGlTest {
protected:
    // The folder setting outlives the test, while its CacheFolder deletes the directory. TearDown
    // also runs after a skip or a failed ASSERT, so the setting is replaced in those cases as
    // well.
    void TearDown() override { ProgramCache::SetFolder({}); }
};

TEST_F(ProgramCacheGlTest, ASecondLinkLoadsTheStoredBinaryAndADamagedOneIsCompiledAgain) {
    CacheFolder folder;
    ProgramCache::SetFolder(folder.path);
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) {
        GTEST_SKIP() << "this driver hands out no program binaries";
    }
    // Starts as true so that the false expected below can only come from LinkShaderProgram writing
    // it.
    bool fromCache = true;
    const unsigned first = engine::gfx::LinkShaderProgram(VERTEX, FRAGMENT, "test", &fromCache);
    ASSERT_NE(first, 0u);
    EXPECT_FALSE(fromCache) << "nothing stored yet";
    // Exactly one entry also makes the next line sound, as it takes whichever file the folder
    // lists first.
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);
    const std::string file = std::filesystem::directory_iterator(folder.path)->path().string();

    const unsigned second = engine::gfx::LinkShaderProgram(VERTEX, FRAGMENT, "test", &fromCache);
    ASSERT_NE(second, 0u);
    EXPECT_TRUE(fromCache);
    // A location of 0 is valid; GL answers -1 for a name that is not an active uniform.
    EXPECT_GE(glGetUniformLocation(second, "uColor"), 0) << "the loaded program has its uniforms";
    EXPECT_GE(glGetUniformLocation(second, "uOffset"), 0);

    // Well kept by the cache, nonsense to the driver: it refuses them, and the program is compiled.
    const std::uint64_t key = std::stoull(std::filesystem::path(file).stem().string(), nullptr, 16);
    const ProgramCache cache(folder.path);
    std::optional<ProgramCache::Binary> nonsense = cache.Load(key);
    ASSERT_TRUE(nonsense.has_value());
    // Format and length stay as they were and only the contents change, to 5, 36, 67 and so on.
    // Storing them through the cache gives a file that Load accepts, so the refusal has to come
    // from the driver.
    for (std::size_t i = 0; i < nonsense->bytes.size(); ++i) {
        nonsense->bytes[i] = std::uint8_t(i * 31 + 5);
    }
    ASSERT_TRUE(cache.Store(key, *nonsense));
    std::vector<std::string> lines;
    engine::Log::Observer previous = engine::Log::SetObserver(
        [&lines](engine::Log::Kind, const std::string& line) { lines.push_back(line); });
    const unsigned third = engine::gfx::LinkShaderProgram(VERTEX, FRAGMENT, "test", &fromCache);
    ASSERT_NE(third, 0u);
    EXPECT_FALSE(fromCache);
    engine::Log::SetObserver(previous);
    EXPECT_EQ(lines.size(), 1u) << "one line says the stored program was refused";
    const unsigned fourth = engine::gfx::LinkShaderProgram(VERTEX, FRAGMENT, "test", &fromCache);
    EXPECT_NE(fourth, 0u);
    EXPECT_TRUE(fromCache) << "the fresh compile was stored again";

    // Another source is another program, compiled.
    const unsigned other = engine::gfx::LinkShaderProgram(
        VERTEX, "layout(location = 0) out vec4 c; void main() { c = vec4(1.0); }", "other", &fromCache);
    EXPECT_NE(other, 0u);
    EXPECT_FALSE(fromCache);
    // Deleting program 0 is silently ignored by GL, so a link that failed an EXPECT above does no
    // harm here.
    for (unsigned p : {first, second, third, fourth, other}) {
        glDeleteProgram(p);
    }
}

}
