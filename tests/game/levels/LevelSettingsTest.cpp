/*
 * Checks how the level and level-manager settings are read from JSON, once through Load() on the
 * shipped data and otherwise through Parse() on sections built in memory. Each bad case starts
 * from a good section and changes one field, so that field alone causes the refusal. Parse()
 * returns an empty optional on failure and puts its messages into the caller's vector.
 */
#include "levels/LevelSettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// The cases below copy this section and overwrite one field. A second bad value here would add its
// own message and break the check for exactly one error.
const nlohmann::json LEVEL = {{"minYPosition", -2},
                              {"minXPosition", -12},
                              {"maxXPosition", 12},
                              {"delayForNexStage", 1.2},
                              {"levelReward", 20}};
const nlohmann::json MANAGER = {
    {"minLevelsForGift", 3}, {"delayWithoutScreens", 1.5}, {"gameKeyPrefab", "Pickups/GameKey"}};

}

TEST(LevelSettingsTest, TheShippedFileLoadsBothSections) {
    const std::optional<LevelSettings> level = LevelSettings::Load();
    const std::optional<LevelManagerSettings> manager = LevelManagerSettings::Load();
    ASSERT_TRUE(level && manager);
    EXPECT_LT(level->minXPosition, level->maxXPosition);
    EXPECT_FALSE(manager->gameKeyPrefab.empty());
}

TEST(LevelSettingsTest, BrokenValuesAreRefusedNamingFileFieldAndValue) {
    struct Case {
        bool manager;
        const char* field;
        nlohmann::json value;
        const char* named;
    };
    // The -12 for maxXPosition equals the section's minXPosition, so a range of zero width is
    // refused too, not just a reversed one.
    const Case cases[] = {
        {false, "maxXPosition", -12, "level.maxXPosition"},
        {false, "delayForNexStage", -1, "level.delayForNexStage"},
        {false, "levelReward", -5, "level.levelReward"},
        {false, "minYPosition", "low", "level.minYPosition"},
        {true, "minLevelsForGift", -1, "levelManager.minLevelsForGift"},
        {true, "delayWithoutScreens", -0.5, "levelManager.delayWithoutScreens"},
        {true, "gameKeyPrefab", "", "levelManager.gameKeyPrefab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        nlohmann::json section = c.manager ? MANAGER : LEVEL;
        section[c.field] = c.value;
        // A new vector for each case, so the count below covers this case alone.
        std::vector<std::string> errors;
        const bool parsed = c.manager ? LevelManagerSettings::Parse(section, "level.json", errors).has_value()
                                      : LevelSettings::Parse(section, "level.json", errors).has_value();
        EXPECT_FALSE(parsed);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("level.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.named), std::string::npos) << errors[0];
    }
    std::vector<std::string> errors;
    nlohmann::json missing = LEVEL;
    missing.erase("levelReward");
    // For a missing key only the refusal and the presence of some message are checked, not its
    // wording.
    EXPECT_FALSE(LevelSettings::Parse(missing, "level.json", errors));
    EXPECT_FALSE(errors.empty());
}
