/*
 * Checks the tuning that turns a drag into a kick curve: reading it, filling in omitted records
 * and naming what is wrong. One valid text serves as the base, and each bad case replaces a single
 * piece of it before parsing. The last two tests load from disk, once the shipped file and once a
 * path that does not exist.
 */
#include "ball/BezieControllSettings.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The keys of x2 stand in reverse time order, z3Angle leaves out maxOffset and z2 is missing
// altogether, so sorting and defaults are exercised too.
const char* VALID = R"({
  "bezieCurve": {"offsetForSecond": [1, 2, 3], "offsetForThird": [4, 5, 6], "yOffsetEnd": 1.5},
  "bonusLevelBezieCurve": {"offsetForSecond": [0, 0, 8], "offsetForThird": [0, 0, 16], "yOffsetEnd": 2},
  "maxXOffset": 0.4, "maxYOffset": 0.3, "minOffset": 0.05,
  "x2": {"maxOffset": 5, "curve": [{"time": 1, "value": 2}, {"time": 0, "value": 0, "outTangent": 2}]},
  "z3Angle": {"curve": [{"time": 0, "value": 0.5, "outTangent": "inf"}, {"time": 1, "value": 1}]}
})";

// Changes only the first match. If the piece is absent, the expectation names it and replace then
// throws out_of_range, so an outdated case cannot pass unnoticed.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

TEST(BezieControllSettingsTest, ReadsEveryFieldAndDefaultsTheOmittedPointRecords) {
    std::vector<std::string> errors;
    auto s = BezieControllSettings::ParseText(VALID, "kick.json", errors);
    ASSERT_TRUE(s) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(s->bezieCurve.offsetForThird, engine::Vector3(4.0f, 5.0f, 6.0f));
    EXPECT_FLOAT_EQ(s->bonusLevelBezieCurve.yOffsetEnd, 2.0f);
    EXPECT_FLOAT_EQ(s->minOffset, 0.05f);
    // The offset is maxOffset times the curve value: 5 x 2 = 10. For z3Angle the infinite tangent
    // holds 0.5 until the next key, and the default maximum of 3 gives 1.5. The omitted z2 uses a
    // straight line: 0.25 x 3 = 0.75.
    EXPECT_FLOAT_EQ(s->x2.GetOffsetByForce(1.0f), 10.0f);
    EXPECT_FLOAT_EQ(s->x2.GetOffsetByForce(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(s->z3Angle.GetOffsetByForce(0.5f), 1.5f);
    EXPECT_FLOAT_EQ(s->z2.maxOffset, 3.0f);
    EXPECT_FLOAT_EQ(s->z2.GetOffsetByForce(0.25f), 0.75f);
}

TEST(BezieControllSettingsTest, BadValuesAreNamedByFileFieldAndValue) {
    struct Case {
        std::string from;
        std::string to;
        std::string error;
    };
    // Key numbers in errors follow the order in the file: the x2 key listed second is key 1, and
    // its new time repeats that of key 0. In the last row, column 59 is the second comma in a row.
    const Case cases[] = {
        {R"("minOffset": 0.05,)", "", R"(kick.json: missing field "minOffset")"},
        {R"("maxXOffset": 0.4)", R"("maxXOffset": -1)", R"(field "maxXOffset" must be at least 0 (got -1))"},
        {"[1, 2, 3]", "[1, 2]",
         R"(field "bezieCurve.offsetForSecond" must be an array of 3 numbers (got [1,2]))"},
        {R"("yOffsetEnd": 2)", R"("yOffsetEnd": "high")",
         R"(field "bonusLevelBezieCurve.yOffsetEnd" must be a number)"},
        {R"("x2":)", R"("x2angle":)", R"(unknown field "x2angle")"},
        {R"("time": 0, "value": 0,)", R"("time": 1, "value": 0,)",
         R"(field "x2.curve": key 1: another key has time 1)"},
        {R"({"time": 0, "value": 0.5, "outTangent": "inf"}, {"time": 1, "value": 1})", "",
         R"(field "z3Angle.curve" must be a list of at least 1 key)"},
        {R"("minOffset": 0.05)", R"("minOffset": 0.05,,)",
         "kick.json: not valid JSON at line 4, column 59: syntax error"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(BezieControllSettings::ParseText(Replace(VALID, c.from, c.to), "kick.json", errors))
            << c.error;
        ASSERT_FALSE(errors.empty()) << c.error;
        EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
    }
}

TEST(BezieControllSettingsTest, TheShippedTuningFileIsValid) {
    auto s = BezieControllSettings::Load();
    ASSERT_TRUE(s);
    EXPECT_GT(s->maxXOffset, 0.0f);
    EXPECT_GT(s->maxYOffset, 0.0f);
    // The smallest offset must be below the longest one the two maxima allow; 0.4 and 0.3, for
    // example, give a length of 0.5.
    EXPECT_LT(s->minOffset, glm::length(engine::Vector2(s->maxXOffset, s->maxYOffset)));
}

TEST(BezieControllSettingsTest, AMissingFileIsAnError) {
    // Console logging is a global switch, muted for the expected failure. EXPECT does not leave
    // the test, so the line that turns it back on is still reached.
    engine::Log::SetConsole(false);
    EXPECT_FALSE(BezieControllSettings::Load("/nonexistent/kick.json"));
    engine::Log::SetConsole(true);
}

}
