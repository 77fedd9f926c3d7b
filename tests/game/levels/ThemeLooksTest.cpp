/*
 * Checks that theme looks are read from JSON, that bad documents are refused with a useful
 * message, and that applying a theme changes the global scene settings and the people's theme. The
 * parsing tests start from a complete document built in memory, while the last test compares
 * against the shipped content file.
 */
#include "levels/ThemeLooks.h"

#include "characters/HumanContent.h"
#include "engine/core/Paths.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Gives a complete, valid look in which just the sky's top colour varies, so a test can tell the
// themes apart by it.
nlohmann::json Look(const std::string& top) {
    return {{"skyTop", top},           {"skyHorizon", "#C4E4FF"},
            {"fogColor", "#C4E4FF"},   {"fogStart", 40},
            {"fogEnd", 120},           {"lightDirection", {-0.3, -1, 0.35}},
            {"lightColor", "#FFF8E6"}, {"lightIntensity", 0.6},
            {"ambientSky", "#8F99B3"}, {"ambientGround", "#5C5752"}};
}

nlohmann::json EveryTheme() {
    return {{"Field", Look("#3D8BF0")},
            {"Forest", Look("#6A9BD8")},
            {"Beach", Look("#1FB6E8")},
            {"City", Look("#4B2A78")},
            {"Winter", Look("#8FBDEB")}};
}

}

TEST(ThemeLooksTest, EveryThemeHasItsOwnSkyAndTheShippedFileLoads) {
    std::vector<std::string> errors;
    const auto looks = ThemeLooks::Parse(EveryTheme(), "looks.json", errors);
    ASSERT_TRUE(looks) << errors.front();
    // Colour channels are scaled from 0..255 to 0..1, with red in x and blue in z. For City, 0x4B
    // is 75, and 75 / 255 is about 0.294.
    EXPECT_NEAR(looks->Look(StageType::City).skyTop.x, 0x4B / 255.0f, 1e-4f);
    EXPECT_NEAR(looks->Look(StageType::Beach).skyTop.z, 0xE8 / 255.0f, 1e-4f);
    EXPECT_FLOAT_EQ(looks->Look(StageType::Field).fogStart, 40.0f);
    EXPECT_TRUE(ThemeLooks::Load(engine::Paths::ContentFile(ThemeLooks::FILE)));
}

TEST(ThemeLooksTest, BrokenLooksAreRefusedNamingFileFieldAndValue) {
    // The expected text is a part of the first error, so a case can pin the whole message or just
    // the field's path.
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> breakIt;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"a theme left out", [](nlohmann::json& j) { j.erase("Winter"); },
         "looks.json: missing field \"Winter\""},
        {"not a colour", [](nlohmann::json& j) { j["Forest"]["skyTop"] = "green"; }, "Forest.skyTop"},
        {"fog ends before it starts", [](nlohmann::json& j) { j["Beach"]["fogEnd"] = 10; }, "Beach.fogEnd"},
        {"no light direction",
         [](nlohmann::json& j) {
             // A zero vector points nowhere, so it cannot serve as a direction even though its
             // form is right.
             j["City"]["lightDirection"] = {0, 0, 0};
         },
         "City.lightDirection"},
        {"an unknown theme", [](nlohmann::json& j) { j["Moon"] = Look("#000000"); }, "Moon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that one case's damage does not carry over into the next.
        nlohmann::json document = EveryTheme();
        c.breakIt(document);
        std::vector<std::string> errors;
        EXPECT_FALSE(ThemeLooks::Parse(document, "looks.json", errors));
        // Stops the test here if there is no message, because front() on an empty vector is
        // undefined.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(c.expected), std::string::npos) << errors.front();
    }
}

TEST(ThemeLooksTest, ApplyingAThemeSetsTheSceneLookAndDressesThePeople) {
    ThemeLooks::Apply(StageType::Winter);
    const auto shipped = ThemeLooks::Load(engine::Paths::ContentFile(ThemeLooks::FILE));
    ASSERT_TRUE(shipped);
    EXPECT_EQ(engine::RenderSettings::Current().skyTop, shipped->Look(StageType::Winter).skyTop);
    EXPECT_EQ(HumanContent::CurrentStagesType(), StageType::Winter);
    // A second theme shows that the settings are replaced and not merely filled in once.
    ThemeLooks::Apply(StageType::Field);
    EXPECT_EQ(engine::RenderSettings::Current().skyTop, shipped->Look(StageType::Field).skyTop);
    EXPECT_EQ(HumanContent::CurrentStagesType(), StageType::Field);
    // The settings are global to the process, so they go back to their defaults for the tests that
    // follow.
    engine::RenderSettings::Current() = engine::RenderSettings{};
}
