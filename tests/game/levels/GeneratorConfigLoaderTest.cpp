/*
 * Checks how the generator's JSON configuration is read and refused. Most tests start from
 * ValidConfig(), change one thing and look at the result or at the error lines. Parse works on
 * text and returns its errors in a vector, while Load reads a file, also looks for the template
 * files under the given content folder, and reports through the log. The fixture therefore builds
 * a temporary content folder and captures the log. The last test loads the real content folder
 * instead.
 */
#include "levels/GeneratorConfigLoader.h"

#include "engine/core/Log.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Gives the stored form of a path, so "Field/Easy" becomes
// "Assets/Resources/Stages/Field/Easy.prefab". The loader refuses paths without the leading folder
// part.
std::string P(const std::string& resource) {
    return "Assets/Resources/Stages/" + resource + ".prefab";
}

json Group(const char* type, std::vector<std::string> resources) {
    json paths = json::array();
    for (const std::string& r : resources) {
        paths.push_back(P(r));
    }
    return {{"type", type}, {"paths", paths}};
}

// A complete configuration of two themes with a fixed first level.
json ValidConfig() {
    json c;
    // Field comes first and Forest second in every themed list. Tests below rely on that order
    // when they erase or edit entry 0 or 1.
    c["prefabPaths"] = {Group("Field", {"Field/Easy", "Field/Medium", "Field/Hard"}),
                        Group("Forest", {"Forest/Easy", "Forest/Medium", "Forest/Hard"})};
    c["easyLevelsPaths"] = {Group("Field", {"Field/Easy"}), Group("Forest", {"Forest/Easy"})};
    c["mediumLevelsPaths"] = {Group("Field", {"Field/Medium"}), Group("Forest", {"Forest/Medium"})};
    c["hardLevelsPaths"] = {Group("Field", {"Field/Hard"}), Group("Forest", {"Forest/Hard"})};
    c["bonusStagesPaths"] = {Group("Field", {"Bonus/Field"}), Group("Forest", {"Bonus/Forest"})};
    c["pregeneratedStages"] = {{{"stageNumber", 0}, {"levelPaths", {P("Field/Easy"), P("Field/Medium")}}}};
    // The theme cycle mixes a name and a number: "Field" and 1. The loader accepts both forms, and
    // CompleteFileLoadsEveryField expects the 1 to read as Forest.
    c["generationLevelInfos"] = {
        {{"fromNumber", 1},
         {"toNumber", 50},
         {"changeTypeLevelsCount", 3},
         {"stagesTypes", {"Field", 1}},
         {"generationLevelInfos",
          {{{"easyStageWeight", 5}, {"mediumStageWeight", 3}, {"hardStageWeight", 1}},
           {{"easyStageWeight", 0}, {"mediumStageWeight", 5}, {"hardStageWeight", 5}}}}}};
    c["minLevelNumberForKeys"] = 3;
    c["minGamesCountForKey"] = 2;
    c["isTest"] = false;
    c["isTestBonus"] = false;
    c["TESTPATHS"] = json::array();
    c["fieldTribunePrefab"] = "Assets/Resources/Stands/Side.prefab";
    c["lastFieldTribunePrefab"] = "Assets/Resources/Stands/End.prefab";
    return c;
}

class GeneratorConfigLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name keeps the tests of one run out of each other's folders, and the seed
        // separates runs started with different seeds.
        folder =
            std::filesystem::temp_directory_path() /
            ("swerve_generator_config_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An output stream does not create missing folders, so the one that Write() needs is made
        // here.
        std::filesystem::create_directories(folder / "tuning");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Empty template files for every path of the configuration: the loader checks they exist.
    void AddTemplates(const json& node) {
        // "Assets/Resources/" is 17 characters long, so substr(17) turns
        // "Assets/Resources/Stands/End.prefab" into "Stands/End.prefab", which is then placed
        // below the resources folder. Strings without that prefix, such as theme names, are passed
        // over.
        if (node.is_string() && node.get<std::string>().starts_with("Assets/Resources/")) {
            const std::string path = node.get<std::string>();
            const std::filesystem::path file = folder / "resources" / path.substr(17);
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << "{}";
        }
        // Iterating over a JSON object yields its values and over an array its elements, so the
        // recursion reaches paths at any depth without knowing the field names.
        if (node.is_structured()) {
            for (const json& child : node) {
                AddTemplates(child);
            }
        }
    }

    std::string Write(const std::string& text) {
        const std::string file = (folder / GeneratorConfigLoader::FILE).string();
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before a caller passes the returned path to Load. Binary mode keeps the bytes as
        // given.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    std::filesystem::path folder;
    test_support::LogCapture log;
    // Refers to a member of log, so log has to stay declared before it.
    std::vector<std::string>& errors = log.errors;
};

}

TEST_F(GeneratorConfigLoaderTest, CompleteFileLoadsEveryField) {
    AddTemplates(ValidConfig());
    // The files must exist before Load runs, because a path without its template is an error even
    // when the JSON is correct.
    const auto config = GeneratorConfigLoader::Load(Write(ValidConfig().dump(2)), folder.string());
    ASSERT_TRUE(config) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(config->prefabPaths.size(), 2u);
    EXPECT_EQ(config->prefabPaths[1].type, StageType::Forest);
    EXPECT_EQ(config->prefabPaths[1].paths[2], P("Forest/Hard"));
    EXPECT_EQ(config->bonusStagesPaths[0].paths, std::vector<std::string>{P("Bonus/Field")});
    ASSERT_EQ(config->pregeneratedStages.size(), 1u);
    EXPECT_EQ(config->pregeneratedStages[0].levelPaths.size(), 2u);
    ASSERT_EQ(config->generationLevelInfos.size(), 1u);
    const Generator::GenerationLevelInfo& range = config->generationLevelInfos[0];
    EXPECT_EQ(range.fromNumber, 1);
    EXPECT_EQ(range.toNumber, 50);
    EXPECT_EQ(range.changeTypeLevelsCount, 3);
    EXPECT_EQ(range.stagesTypes, (std::vector<StageType>{StageType::Field, StageType::Forest}));
    ASSERT_EQ(range.generationLevelInfos.size(), 2u);
    EXPECT_EQ(range.generationLevelInfos[1].hardStageWeight, 5);
    EXPECT_EQ(config->minLevelNumberForKeys, 3);
    EXPECT_EQ(config->minGamesCountForKey, 2);
    EXPECT_EQ(config->fieldTribunePrefab, "Assets/Resources/Stands/Side.prefab");
    EXPECT_EQ(config->lastFieldTribunePrefab, "Assets/Resources/Stands/End.prefab");

    // Fields that may be left out: a missing changeTypeLevelsCount becomes 4, and missing fixed
    // levels become an empty list. Parse is given no content folder, so this part depends on no
    // files.
    json minimal = ValidConfig();
    minimal["generationLevelInfos"][0].erase("changeTypeLevelsCount");
    minimal.erase("pregeneratedStages");
    minimal.erase("isTest");
    std::vector<std::string> parseErrors;
    const auto defaults = GeneratorConfigLoader::Parse(minimal.dump(), "g.json", parseErrors);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->generationLevelInfos[0].changeTypeLevelsCount, 4);
    EXPECT_TRUE(defaults->pregeneratedStages.empty());
}

TEST_F(GeneratorConfigLoaderTest, EveryBrokenRequirementIsNamedWithFieldAndValue) {
    // One way to break a valid configuration. All fragments in expected have to appear in the same
    // error line, so a message that names the field but not the value does not pass where both are
    // listed.
    struct Case {
        const char* what;
        std::function<void(json&)> breakIt;
        std::vector<std::string> expected;
    };
    // Indexes in the expected field names count from 0 and follow the nesting. The negative
    // weight, for instance, sits in the second slot of the first range and is reported as
    // generationLevelInfos[0].generationLevelInfos[1].hardStageWeight with "(got -2)".
    const std::vector<Case> cases = {
        {"no ranges",
         [](json& c) { c["generationLevelInfos"] = json::array(); },
         {"field \"generationLevelInfos\""}},
        {"empty theme cycle",
         [](json& c) { c["generationLevelInfos"][0]["stagesTypes"] = json::array(); },
         {"field \"generationLevelInfos[0].stagesTypes\"", "at least one theme"}},
        {"zero levels per theme",
         [](json& c) { c["generationLevelInfos"][0]["changeTypeLevelsCount"] = 0; },
         {"field \"generationLevelInfos[0].changeTypeLevelsCount\"", "(got 0)"}},
        {"no stage slots",
         [](json& c) { c["generationLevelInfos"][0]["generationLevelInfos"] = json::array(); },
         {"field \"generationLevelInfos[0].generationLevelInfos\""}},
        {"negative weight",
         [](json& c) { c["generationLevelInfos"][0]["generationLevelInfos"][1]["hardStageWeight"] = -2; },
         {"field \"generationLevelInfos[0].generationLevelInfos[1].hardStageWeight\"", "(got -2)"}},
        {"theme of a cycle missing from a complexity list",
         [](json& c) { c["mediumLevelsPaths"].erase(1); },
         {"field \"mediumLevelsPaths\"", "theme Forest"}},
        {"first entry of a theme without paths",
         [](json& c) { c["hardLevelsPaths"][0]["paths"] = json::array(); },
         {"field \"hardLevelsPaths\"", "theme Field"}},
        {"no bonus template for a theme that can be left",
         [](json& c) { c["bonusStagesPaths"][1]["paths"] = json::array(); },
         {"field \"bonusStagesPaths\"", "theme Forest", "(got [])"}},
        {"fixed level without paths",
         [](json& c) { c["pregeneratedStages"][0]["levelPaths"] = json::array(); },
         {"field \"pregeneratedStages[0].levelPaths\""}},
        {"test mode without test paths", [](json& c) { c["isTest"] = true; }, {"field \"TESTPATHS\""}},
        {"path without the folder part",
         [](json& c) { c["easyLevelsPaths"][1]["paths"][0] = "Stages/Forest/Easy.prefab"; },
         {"field \"easyLevelsPaths[1].paths[0]\"", "Stages/Forest/Easy.prefab"}},
        {"unknown theme",
         [](json& c) { c["generationLevelInfos"][0]["stagesTypes"][1] = "Desert"; },
         {"field \"generationLevelInfos[0].stagesTypes[1]\"", "\"Desert\""}},
        {"theme value out of range",
         [](json& c) { c["prefabPaths"][0]["type"] = 7; },
         {"field \"prefabPaths[0].type\"", "7"}},
        {"wrong type",
         [](json& c) { c["minGamesCountForKey"] = "two"; },
         {"field \"minGamesCountForKey\"", "\"two\""}},
        {"unknown field", [](json& c) { c["minGamesForKey"] = 2; }, {"unknown field \"minGamesForKey\""}},
        {"stand that is not a stored path",
         [](json& c) { c["lastFieldTribunePrefab"] = "Stands/End"; },
         {"field \"lastFieldTribunePrefab\"", "\"Stands/End\""}},
        {"stand that is not a string",
         [](json& c) { c["fieldTribunePrefab"] = 3; },
         {"field \"fieldTribunePrefab\"", "(got 3)"}},
        {"not an object", [](json& c) { c = json::array(); }, {"field \"(root)\" must be an object"}},
    };
    for (const Case& c : cases) {
        // A new valid configuration for each case, so one broken field cannot add errors to the
        // next case.
        json config = ValidConfig();
        c.breakIt(config);
        std::vector<std::string> lines;
        EXPECT_FALSE(GeneratorConfigLoader::Parse(config.dump(), "content/tuning/generator.json", lines))
            << c.what;
        ASSERT_FALSE(lines.empty()) << c.what;
        bool matched = false;
        // One change may produce several error lines, in an order that is not checked. It is
        // enough that one of them starts with the file name and holds all the fragments.
        for (const std::string& line : lines) {
            bool all = line.starts_with("content/tuning/generator.json: ");
            for (const std::string& part : c.expected) {
                all = all && line.find(part) != std::string::npos;
            }
            matched = matched || all;
        }
        EXPECT_TRUE(matched) << c.what << ": " << lines[0];
    }
}

TEST_F(GeneratorConfigLoaderTest, OnlyThemesThatCanBeLeftNeedBonusTemplates) {
    json config = ValidConfig();
    for (const char* list : {"easyLevelsPaths", "mediumLevelsPaths", "hardLevelsPaths"}) {
        // Entry 0 is Field. Once it is gone from the three complexity lists, the configuration is
        // valid only if Field is not required there, which holds because the cycle below contains
        // Forest alone.
        config[list].erase(0);
    }
    config["generationLevelInfos"][0]["stagesTypes"] = {"Forest"};
    config["pregeneratedStages"] = json::array();
    // A bonus level uses the theme the player is leaving. A new store starts on Field and all
    // levels here are Forest, so the one change is from Field to Forest, and Forest needs no bonus
    // templates.
    config["bonusStagesPaths"] = {Group("Field", {"Bonus/Field"})};
    std::vector<std::string> lines;
    EXPECT_TRUE(GeneratorConfigLoader::Parse(config.dump(), "g.json", lines))
        << "only Field, the theme of a new store, is ever left: " << (lines.empty() ? "" : lines[0]);

    config["bonusStagesPaths"] = json::array();
    // Without the Field entry, that first change of theme has no bonus template, so the same
    // configuration is refused.
    EXPECT_FALSE(GeneratorConfigLoader::Parse(config.dump(), "g.json", lines));
}

TEST_F(GeneratorConfigLoaderTest, PathWithoutItsTemplateFileIsAnError) {
    AddTemplates(ValidConfig());
    std::filesystem::remove(folder / "resources/Stages/Bonus/Forest.prefab");
    const std::string file = Write(ValidConfig().dump());
    EXPECT_FALSE(GeneratorConfigLoader::Load(file, folder.string()));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(file + ": field \"bonusStagesPaths[1].paths[0]\" no template file"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find(P("Bonus/Forest")), std::string::npos) << errors[0];

    errors.clear();
    // Restores the Forest bonus file removed above. Otherwise that error could come first and
    // errors[0] would not be about the stand.
    AddTemplates(ValidConfig());
    std::filesystem::remove(folder / "resources/Stands/End.prefab");
    EXPECT_FALSE(GeneratorConfigLoader::Load(file, folder.string()));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(file + ": field \"lastFieldTribunePrefab\" no template file"), std::string::npos)
        << errors[0];
}

TEST_F(GeneratorConfigLoaderTest, UnreadableOrMalformedFileKeepsRunningWithAnError) {
    // A file that cannot be opened gives an empty result and an error naming it, not an exception.
    EXPECT_FALSE(GeneratorConfigLoader::Load((folder / "missing.json").string(), folder.string()));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("missing.json"), std::string::npos) << errors[0];

    errors.clear();
    // The text stops after a comma, as a half-written file would, so the JSON parser itself has to
    // fail before any field is checked.
    const std::string file = Write("{\"minGamesCountForKey\": 2,");
    EXPECT_FALSE(GeneratorConfigLoader::Load(file, folder.string()));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(file + ": not valid JSON"), std::string::npos) << errors[0];
}

TEST(GeneratorContent, ShippedConfigurationLoadsWithEveryTemplate) {
    // A content folder without the configuration is skipped, not failed. Once the file exists, it
    // has to load without errors.
    if (!std::filesystem::exists(GeneratorConfigLoader::DefaultFile())) {
        GTEST_SKIP() << "no " << GeneratorConfigLoader::FILE << " in the content folder yet";
    }
    std::vector<std::string> errors;
    // The observer writes to the local errors vector by reference, so it must be replaced by the
    // previous one before this function returns. That is done right after Load, ahead of the
    // assertion.
    const auto previous = engine::Log::SetObserver([&](engine::Log::Kind kind, const std::string& line) {
        if (kind == engine::Log::Kind::Error) {
            errors.push_back(line);
        }
    });
    const bool loaded = GeneratorConfigLoader::Load().has_value();
    engine::Log::SetObserver(previous);
    EXPECT_TRUE(loaded) << (errors.empty() ? "" : errors[0]);
}
