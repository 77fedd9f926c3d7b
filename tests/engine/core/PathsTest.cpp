#include "engine/core/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::Paths;

class InstalledLayout : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "swerve-paths-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "bin");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(InstalledLayout, ContentBesideTheProgramIsFoundOnlyWhereItExists) {
    const std::string program = (root / "bin" / "swerve").string();
    EXPECT_EQ(Paths::InstalledContentFolder(program), "");
    EXPECT_EQ(Paths::InstalledContentFolder(""), "");

    fs::create_directories(root / "share" / "swerve" / "content");
    EXPECT_EQ(fs::path(Paths::InstalledContentFolder(program)), root / "share" / "swerve" / "content");
    // A program reached through a path with dots still names the folder plainly.
    const std::string dotted = (root / "bin" / "." / ".." / "bin" / "swerve").string();
    EXPECT_EQ(fs::path(Paths::InstalledContentFolder(dotted)), root / "share" / "swerve" / "content");
}

TEST_F(InstalledLayout, AFileInPlaceOfTheFolderIsNotContent) {
    fs::create_directories(root / "share" / "swerve");
    {
        std::FILE* f = std::fopen((root / "share" / "swerve" / "content").c_str(), "w");
        std::fclose(f);
    }
    EXPECT_EQ(Paths::InstalledContentFolder((root / "bin" / "swerve").string()), "");
}

TEST(ContentFolder, OverrideThenEnvironmentComeBeforeTheBuildDefault) {
    const char* saved = std::getenv("SWERVE_CONTENT");
    const std::string savedValue = saved ? saved : "";
    unsetenv("SWERVE_CONTENT");
    // The test program lives in the build tree, where nothing is installed beside it.
    const std::string fallback = Paths::ContentFolder();
    EXPECT_TRUE(fs::is_directory(fs::path(fallback) / "tuning")) << fallback;

    setenv("SWERVE_CONTENT", "/from/environment", 1);
    EXPECT_EQ(Paths::ContentFolder(), "/from/environment");
    Paths::SetContentFolder("/from/flag");
    EXPECT_EQ(Paths::ContentFolder(), "/from/flag");
    EXPECT_EQ(Paths::ContentFile("tuning/ball.json"), "/from/flag/tuning/ball.json");
    Paths::SetContentFolder({});
    EXPECT_EQ(Paths::ContentFolder(), "/from/environment");

    if (saved) {
        setenv("SWERVE_CONTENT", savedValue.c_str(), 1);
    } else {
        unsetenv("SWERVE_CONTENT");
    }
    EXPECT_EQ(Paths::ContentFolder(), saved ? savedValue : fallback);
}

}
