/*
 * Checks that JSON text and fields are read strictly, with errors that name their source, and that
 * content files are found in the right folder. Parse turns text into a document or one error line;
 * a DataReader then reads single fields and appends its complaints to a list owned by the caller.
 * Failed reads leave the output variable as it was, so callers can fill in defaults first.
 */
#include "engine/core/DataReader.h"
#include "engine/core/Paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using engine::DataReader;
using Json = nlohmann::json;

// Gives depth opening characters and then as many closing ones, which is valid JSON for brackets.
std::string Nested(int depth, char open, char close) {
    return std::string(static_cast<std::size_t>(depth), open) +
           std::string(static_cast<std::size_t>(depth), close);
}

// A null error means the text must parse; otherwise the message must start with the given text.
// Messages give a position but must not quote the input, since it may hold keys.
TEST(DataReaderTest, ParsingRefusesHostileTextWithOneLineNamingTheSource) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    // Depth counts brackets outside strings, so the 65th opening one is refused at column 65. In
    // the second case the escaped quote must not end the string, or the brace after it would
    // count.
    const Case cases[] = {
        {"arrays at the limit", Nested(DataReader::MAX_DEPTH, '[', ']'), nullptr},
        {"brackets inside strings do not count", "[\"" + std::string(500, '[') + "\\\"{\"]", nullptr},
        {"arrays one past the limit", Nested(DataReader::MAX_DEPTH + 1, '[', ']'),
         "src.json: nested deeper than 64 levels at line 1, column 65"},
        {"200,000 nested arrays", Nested(200000, '[', ']'), "src.json: nested deeper than 64 levels"},
        {"a number no double holds", R"({"speed": 1e999})", "src.json: not valid JSON: number overflow"},
        {"a syntax error", "{\n  \"key\": \"secret123\",,\n}",
         "src.json: not valid JSON at line 2, column 22: syntax error"},
        {"an unterminated secret", "{\"key\": \"abcd1234\n}", "src.json: not valid JSON at line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::optional<Json> root = DataReader::Parse(c.text, "src.json", error);
        if (!c.error) {
            EXPECT_TRUE(root) << error;
            continue;
        }
        EXPECT_FALSE(root);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(error.find("secret123"), std::string::npos) << error;
        EXPECT_EQ(error.find("abcd1234"), std::string::npos) << error;
    }
}

TEST(DataReaderTest, FieldReadsNameSourceFieldAndValueAndLeaveTheOutputOnError) {
    const Json root = Json::parse(R"({"speed": "fast", "count": 2.5, "steps": -1, "color": "#12",
        "curve": [{"time": 0, "value": 0, "outTangent": "inf"}, {"time": 1, "value": 1}],
        "twice": [{"time": 0, "value": 0}, {"time": 0, "value": 1}], "flag": 1, "extra": 0})");
    std::vector<std::string> errors;
    DataReader reader("t.json", errors);
    // The starting values differ from the JSON, so a failed read that still wrote something would
    // show in the checks below.
    float speed = 3.0f;
    int count = 4;
    int steps = 5;
    bool flag = false;
    engine::Vector4 colour{1, 1, 1, 1};
    engine::AnimationCurve curve;
    engine::AnimationCurve twice = engine::AnimationCurve::Constant(0.0f, 1.0f, 7.0f);
    // The unknown field "extra" is reported, yet the call returns true: the value is an object and
    // its other fields can still be read.
    EXPECT_TRUE(reader.Object(root, "", {"speed", "count", "steps", "color", "curve", "twice", "flag"}));
    EXPECT_FALSE(reader.Number(root, "", "speed", speed, true));
    EXPECT_FALSE(reader.Integer(root, "", "count", count, true));
    // The last argument is the smallest value allowed, so -1 is a whole number but out of range.
    EXPECT_FALSE(reader.Integer(root, "", "steps", steps, true, 0));
    EXPECT_FALSE(reader.Bool(root, "", "flag", flag, true));
    EXPECT_FALSE(reader.Colour(root, "", "color", colour, true));
    EXPECT_TRUE(reader.Curve(root["curve"], "curve", curve));
    EXPECT_FALSE(reader.Curve(root["twice"], "twice", twice));
    EXPECT_FALSE(reader.Number(root, "", "missing", speed, true));
    EXPECT_TRUE(reader.Failed());

    const std::vector<std::string> expected = {
        R"(t.json: unknown field "extra")",
        R"(t.json: field "speed" must be a number (got "fast"))",
        R"(t.json: field "count" must be a whole number (got 2.5))",
        R"(t.json: field "steps" must be at least 0 (got -1))",
        R"(t.json: field "flag" must be true or false (got 1))",
        R"(t.json: field "color": expected a colour "#RRGGBB" or "#RRGGBBAA", got "#12")",
        R"(t.json: field "twice": key 1: another key has time 0)",
        R"(t.json: missing field "missing")",
    };
    // Errors come in the order of the calls, and one bad field does not stop the next from being
    // read.
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(speed, 3.0f);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(colour, engine::Vector4(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(twice.Evaluate(0.5f), 7.0f);
    // An infinite tangent holds the value until the next key.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.0f);
}

// The folder set in code wins over the environment variable, which wins over the built-in default.
// The lookup happens anew on each call, so changes take effect at once.
TEST(DataReaderTest, ContentFilesAreFoundThroughTheOneContentRoot) {
    const char* given = std::getenv("SWERVE_CONTENT");
    // Copied into a string, because the pointer from getenv may not survive the environment
    // changes below.
    const std::string before = given ? given : "";
    unsetenv("SWERVE_CONTENT");
    const std::string built = engine::Paths::ContentFolder();
    EXPECT_FALSE(built.empty());
    setenv("SWERVE_CONTENT", "/opt/from-env", 1);
    EXPECT_EQ(engine::Paths::ContentFile("tuning/ball.json"), "/opt/from-env/tuning/ball.json");
    // The trailing slash must not lead to a double one in the joined path.
    engine::Paths::SetContentFolder("/opt/from-flag/");
    EXPECT_EQ(engine::Paths::ContentFile("tuning/ball.json"), "/opt/from-flag/tuning/ball.json");
    // An empty folder removes the override; with the variable gone too, the default is back.
    engine::Paths::SetContentFolder({});
    unsetenv("SWERVE_CONTENT");
    EXPECT_EQ(engine::Paths::ContentFolder(), built);
    if (!before.empty()) {
        setenv("SWERVE_CONTENT", before.c_str(), 1);
    }

    std::vector<std::string> errors;
    DataReader reader(engine::Paths::ContentFile("tuning/ball.json"), errors);
    EXPECT_TRUE(reader.ReadFile()) << (errors.empty() ? "" : errors.front());
    DataReader missing("/nonexistent/x.json", errors);
    EXPECT_FALSE(missing.ReadFile());
    // Both readers share the list, so a single entry also shows that the first read added none.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), "/nonexistent/x.json: cannot be read");
}

}
