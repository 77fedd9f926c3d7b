#include "engine/core/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Paths;
using engine::SettingDeclaration;
using engine::Settings;

class SettingsTest : public testing::Test {
protected:
    SettingsTest() {
        std::string pattern = (fs::temp_directory_path() / "swerve-settings-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        Paths::SetConfigFolder(folder);
        settings.Declare(SettingDeclaration::Int("test.count", 3, "a count").Range(0, 10));
        settings.Declare(SettingDeclaration::Bool("test.enabled", false, "a switch"));
    }
    ~SettingsTest() override {
        Paths::SetConfigFolder({});
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = folder + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    bool AnyErrorContains(const std::string& text) const {
        for (const auto& e : errors) {
            if (e.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::string folder;
    test_support::LogCapture log;
    std::vector<std::string>& errors = log.errors;
    Settings settings;
};

TEST_F(SettingsTest, DefaultsStandWithoutAFile) {
    EXPECT_TRUE(settings.Load());
    EXPECT_EQ(settings.LoadedFile(), "");
    EXPECT_FLOAT_EQ(settings.Float(Settings::PHYSICS_FIXED_STEP), 0.02f);
    EXPECT_EQ(settings.String(Settings::ADS_APP_KEY), "");
    EXPECT_EQ(settings.Int("test.count"), 3);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Settings::Current(), &settings);
}

TEST_F(SettingsTest, ConfigFolderFileIsUsedUnlessAFileIsNamed) {
    const std::string own = Write(Settings::FILE_NAME, R"({"test": {"count": 4}})");
    const std::string named = Write("other.json", R"({"test.count": 5})");
    {
        Settings fromFolder;
        fromFolder.Declare(SettingDeclaration::Int("test.count", 3, "a count"));
        EXPECT_TRUE(fromFolder.Load());
        EXPECT_EQ(fromFolder.LoadedFile(), own);
        EXPECT_EQ(fromFolder.Int("test.count"), 4);
    }
    EXPECT_TRUE(settings.Load(named));
    EXPECT_EQ(settings.Int("test.count"), 5);
    EXPECT_FALSE(settings.Load(folder + "/missing.json"));
    EXPECT_TRUE(AnyErrorContains("missing.json"));
}

TEST_F(SettingsTest, NestedObjectsAndDottedNamesGiveTypedValues) {
    const std::string file = Write("s.json", R"({
        "physics": {"fixedStep": 0.01},
        "ads.appKey": "0123abcd",
        "test": {"enabled": true, "count": 10},
        "remoteConfig": {"address": "https://config.example/app.json"}
    })");
    EXPECT_TRUE(settings.Load(file));
    EXPECT_FLOAT_EQ(settings.Float(Settings::PHYSICS_FIXED_STEP), 0.01f);
    EXPECT_EQ(settings.String(Settings::ADS_APP_KEY), "0123abcd");
    EXPECT_TRUE(settings.Bool("test.enabled"));
    EXPECT_EQ(settings.Int("test.count"), 10);
    EXPECT_EQ(settings.String(Settings::REMOTE_CONFIG_ADDRESS), "https://config.example/app.json");
    EXPECT_TRUE(settings.IsSet("test.count"));
    EXPECT_FALSE(settings.IsSet(Settings::LINKS_STORE_PAGE));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsTest, EachBadEntryIsOneErrorAndKeepsTheDefault) {
    const std::string file = Write("bad.json", R"({
        "physics": {"fixedStep": "fast", "gravity": -9.8},
        "test": {"count": 2.5, "enabled": 1},
        "ads": {"appKey": 12345678, "apKey": "deadbeef"},
        "test.extra": [1, 2],
        "remote": {"adress": "https://user:hunter2@config.example/app.json"},
        "links.storePage": "https://store.example/app"
    })");
    EXPECT_FALSE(settings.Load(file));
    struct Expected {
        const char* key;
        const char* value;
    };
    const Expected expected[] = {
        {"physics.fixedStep", "\"fast\""},
        {"physics.gravity", "unknown key"},
        {"test.count", "2.5"},
        {"test.enabled", "1"},
        {"ads.appKey", "<secret>"},
        {"ads.apKey", "unknown key"},
        {"test.extra", "unknown key"},
        {"remote.adress", "unknown key"},
    };
    ASSERT_EQ(errors.size(), std::size(expected));
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.key);
        bool found = false;
        for (const auto& line : errors) {
            found = found || (line.find(file) != std::string::npos &&
                              line.find(std::string("\"") + e.key + "\"") != std::string::npos &&
                              line.find(e.value) != std::string::npos);
        }
        EXPECT_TRUE(found);
    }
    for (const auto& line : errors) {
        EXPECT_EQ(line.find("12345678"), std::string::npos) << line;
        EXPECT_EQ(line.find("deadbeef"), std::string::npos) << line;
        // An unknown key is named without its value, whatever its name looks like.
        EXPECT_EQ(line.find("[1,2]"), std::string::npos) << line;
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    }
    EXPECT_FLOAT_EQ(settings.Float(Settings::PHYSICS_FIXED_STEP), 0.02f);
    EXPECT_EQ(settings.Int("test.count"), 3);
    EXPECT_FALSE(settings.Bool("test.enabled"));
    EXPECT_EQ(settings.String(Settings::ADS_APP_KEY), "");
    EXPECT_EQ(settings.String(Settings::LINKS_STORE_PAGE), "https://store.example/app");
}

TEST_F(SettingsTest, ValuesOutsideTheirRangeAreRefused) {
    const std::string file = Write("range.json", R"({"physics.fixedStep": 0, "test.count": 11})");
    EXPECT_FALSE(settings.Load(file));
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_FLOAT_EQ(settings.Float(Settings::PHYSICS_FIXED_STEP), 0.02f);
    EXPECT_EQ(settings.Int("test.count"), 3);
}

TEST_F(SettingsTest, InvalidJsonIsOneErrorWithItsPositionAndNoSecret) {
    const std::string file = Write("broken.json", "{\n  \"test.count\": 4,\n  \"ads.appKey\": \"abcd1234\n}");
    EXPECT_FALSE(settings.Load(file));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file), std::string::npos);
    EXPECT_NE(errors[0].find("line 3"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find("abcd1234"), std::string::npos) << errors[0];
    EXPECT_EQ(settings.Int("test.count"), 3);

    errors.clear();
    EXPECT_FALSE(settings.LoadText("[1, 2]", "list.json"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("list.json"), std::string::npos);
}

TEST_F(SettingsTest, HostileFilesAreOneErrorAndKeepWhatWasLoadedBefore) {
    ASSERT_TRUE(settings.LoadText(R"({"test": {"count": 6}})", "good.json"));
    std::string objects;
    for (int i = 0; i < 20000; ++i) {
        objects += "{\"a\":";
    }
    objects += "1" + std::string(20000, '}');
    const std::string arrays =
        "{\"test.count\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"20,000 nested objects", objects, "nested deeper than 64 levels"},
        {"200,000 nested arrays", arrays, "nested deeper than 64 levels"},
        {"a number too large for a double", R"({"test.count": 1e999})", "number overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        EXPECT_FALSE(settings.Load(Write("hostile.json", c.text)));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("hostile.json: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_EQ(settings.Int("test.count"), 6);
    }
}

TEST_F(SettingsTest, CommandLineOverridesParseByType) {
    struct Case {
        const char* key;
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"test.enabled", "true", true},
        {"test.enabled", "yes", false},
        {"test.count", "7", true},
        {"test.count", "7x", false},
        {"test.count", "", false},
        {"test.count", "12", false},
        {"physics.fixedStep", "0.05", true},
        {"physics.fixedStep", "-1", false},
        {"ads.appKey", "feedf00d", true},
        {"no.such.key", "1", false},
        {"remote.adress", "https://u:hunter2@h.example/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        errors.clear();
        EXPECT_EQ(settings.Override(c.key, c.text), c.accepted);
        EXPECT_EQ(errors.size(), c.accepted ? 0u : 1u);
        EXPECT_FALSE(AnyErrorContains("hunter2"));
    }
    EXPECT_TRUE(settings.Bool("test.enabled"));
    EXPECT_EQ(settings.Int("test.count"), 7);
    EXPECT_FLOAT_EQ(settings.Float(Settings::PHYSICS_FIXED_STEP), 0.05f);
    EXPECT_EQ(settings.String(Settings::ADS_APP_KEY), "feedf00d");
}

TEST_F(SettingsTest, DeclarationsAndReadsOfTheWrongTypeAreReported) {
    EXPECT_TRUE(settings.Declare(SettingDeclaration::Int("test.count", 9, "again")));
    EXPECT_EQ(settings.Int("test.count"), 3);
    EXPECT_FALSE(settings.Declare(SettingDeclaration::String("test.count", "x", "other type")));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(settings.String("test.count"), "");
    EXPECT_EQ(settings.Int("never.declared"), 0);
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_TRUE(AnyErrorContains("never.declared"));
}

TEST(Paths, FollowTheEnvironmentUnlessOverridden) {
    const char* names[] = {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "HOME"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        saved.emplace_back(n, v ? v : "");
    }
    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    setenv("XDG_STATE_HOME", "relative/ignored", 1);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Paths::DataFolder(), "/data/swerve");
    EXPECT_EQ(Paths::StateFolder(), "/home/player/.local/state/swerve");
    EXPECT_EQ(Paths::LogFile(), "/home/player/.local/state/swerve/swerve.log");
    EXPECT_EQ(Paths::ConfigFolder(), "/home/player/.config/swerve");
    Paths::SetDataFolder("/tmp/elsewhere");
    EXPECT_EQ(Paths::DataFolder(), "/tmp/elsewhere");
    Paths::SetDataFolder({});
    EXPECT_EQ(Paths::DataFolder(), "/data/swerve");
    for (const auto& [n, v] : saved) {
        if (v.empty()) {
            unsetenv(n.c_str());
        } else {
            setenv(n.c_str(), v.c_str(), 1);
        }
    }
}

}
