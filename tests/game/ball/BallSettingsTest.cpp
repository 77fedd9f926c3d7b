/*
 * Checks that ball tuning is read from JSON and that bad input is refused with errors instead of a
 * half-filled result. Most tests start from one valid document and change a single thing in it, so
 * a refusal can be traced to that change. Parse takes a JSON value, ParseText takes raw text and
 * Load reads a file; the tests cover all three.
 */
#include "ball/BallSettings.h"
#include "support/SettingsMutations.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Returns a fresh document on each call, so a test may change its copy without affecting the
// others.
nlohmann::json ValidDocument() {
    return nlohmann::json::parse(R"({
      "flight": {"speed": 12, "speedCoefficient": 50, "movingAnimationCurve": [{"time": 0, "value": 0}, {"time": 1, "value": 1}],
                 "bezieLayer": 8, "yOffsetCurve": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}, {"time": 1, "value": 0}],
                 "yRotationCoefficient": 90, "minXRotationCoefficient": 200, "maxXRotationCoefficient": 300},
      "body": {"radius": 0.11, "mass": 0.43, "drag": 0.3, "angularDrag": 0.8, "bounciness": 0.5, "friction": 0.5,
               "continuousCollision": true, "color": [1, 1, 1]},
      "trails": {"minStagesForFireTrail": 2, "trail": "Effects/BallTrail", "fireTrail": "Effects/BallFireTrail"}
    })");
}

}

TEST(BallSettingsTest, TheShippedTuningLoads) {
    std::optional<BallSettings> settings = BallSettings::Load();
    ASSERT_TRUE(settings.has_value());
    EXPECT_GT(settings->speed, 0.0f);
    EXPECT_FALSE(settings->trail.empty());
}

// The checked fields come from all three sections. Reading the height curve at 0.5 hits its middle
// key, which gives 1.
TEST(BallSettingsTest, ReadsEveryField) {
    std::vector<std::string> errors;
    std::optional<BallSettings> s = BallSettings::Parse(ValidDocument(), "ball.json", errors);
    ASSERT_TRUE(s.has_value()) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(s->speed, 12.0f);
    EXPECT_EQ(s->bezieLayer, 8);
    EXPECT_FLOAT_EQ(s->yOffsetCurve.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(s->maxXRotationCoefficient, 300.0f);
    EXPECT_FLOAT_EQ(s->mass, 0.43f);
    EXPECT_TRUE(s->continuousCollision);
    EXPECT_EQ(s->minStagesForFireTrail, 2);
    EXPECT_EQ(s->fireTrail, "Effects/BallFireTrail");
}

// Each row holds a JSON pointer, the value put there and the field name to expect. Some limits
// depend on another field: 100 is refused as the maximum X rotation because the minimum is 200.
// The last row adds a key that the format does not know.
TEST(BallSettingsTest, BadValuesAreRefusedNamingFileFieldAndValue) {
    test_support::ExpectEachMutationRefused(
        ValidDocument(), "ball.json",
        {
            {"/flight/speed", 0, "flight.speed"},
            {"/flight/speedCoefficient", -1, "flight.speedCoefficient"},
            {"/flight/bezieLayer", 32, "flight.bezieLayer"},
            {"/flight/maxXRotationCoefficient", 100, "flight.maxXRotationCoefficient"},
            {"/flight/movingAnimationCurve", nlohmann::json::array(), "flight.movingAnimationCurve"},
            {"/body/mass", 0, "body.mass"},
            {"/body/bounciness", 1.5, "body.bounciness"},
            {"/body/continuousCollision", 1, "body.continuousCollision"},
            {"/trails/minStagesForFireTrail", -1, "trails.minStagesForFireTrail"},
            {"/trails/trail", "", "trails.trail"},
            {"/body/spin", 3, "body.spin"},
        },
        [](const nlohmann::json& document, std::vector<std::string>& errors) {
            return BallSettings::Parse(document, "ball.json", errors).has_value();
        });
}

TEST(BallSettingsTest, MissingSectionsAndSyntaxErrorsAreRefused) {
    nlohmann::json doc = ValidDocument();
    doc.erase("trails");
    std::vector<std::string> errors;
    EXPECT_FALSE(BallSettings::Parse(doc, "ball.json", errors).has_value());
    // A missing section counts as one error, not one for each field inside it.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"trails\""), std::string::npos) << errors[0];

    errors.clear();
    EXPECT_FALSE(BallSettings::ParseText("{\"flight\": ", "ball.json", errors).has_value());
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this tests that the
    // message begins with the file name.
    EXPECT_EQ(errors[0].rfind("ball.json", 0), 0u) << errors[0];
}

// 1e999 is valid JSON grammar but exceeds the largest double, about 1.8e308. The JSON library
// throws out_of_range for it, not parse_error, so handling syntax errors alone would let the
// exception escape.
TEST(BallSettingsTest, ANumberTooLargeForADoubleIsOneErrorAndNoAbort) {
    std::string text = ValidDocument().dump();
    // dump() writes no spaces, so the pattern has none either. The closing quote keeps it from
    // matching speedCoefficient.
    const std::string speed = "\"speed\":12";
    ASSERT_NE(text.find(speed), std::string::npos);
    text.replace(text.find(speed), speed.size(), "\"speed\":1e999");
    std::vector<std::string> errors;
    EXPECT_FALSE(BallSettings::ParseText(text, "ball.json", errors).has_value());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("ball.json: not valid JSON: number overflow", 0), 0u) << errors[0];

    const std::string file = (std::filesystem::temp_directory_path() / "swerve-ball-overflow.json").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(file) << text;
    EXPECT_FALSE(BallSettings::Load(file).has_value());
    std::filesystem::remove(file);
}
