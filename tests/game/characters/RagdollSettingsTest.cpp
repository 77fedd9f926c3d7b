/*
 * Parses the shipped ragdoll tuning, then feeds the parser damaged copies of it and checks how it
 * complains. Apart from the syntax check, the tests read the JSON afresh from disk, change a field
 * or two in their own copy and pass it on with a file label and an error list. Refusals are
 * table-driven: one parameterised body runs for each row of bad input, so a new validation rule
 * can be covered by adding a row.
 */
#include "characters/RagdollSettings.h"

#include "support/SettingsMutations.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Only a label for the messages; the file that is read comes from `DefaultFile()`.
const std::string FILE_NAME = "content/tuning/ragdoll.json";

// Returns a new document per call, so a test can edit it freely. An unreadable file leaves the
// text empty, and `parse` then throws, which fails the calling test.
nlohmann::json Shipped() {
    std::ifstream in(RagdollSettings::DefaultFile());
    std::ostringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

// `pointer` is the JSON pointer that gets changed, while `field` is the dotted path the error must
// mention: "/bones/Head/mass" is reported as "bones.Head.mass". `PrintTo` makes gtest show the
// case name.
struct BadCase {
    const char* name;
    const char* pointer;
    nlohmann::json value;
    const char* field;
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class RagdollSettingsBadTest : public ::testing::TestWithParam<BadCase> {};

}

TEST(RagdollSettingsTest, ShippedFileHasEveryBoneAndTheDefaultLimit) {
    std::vector<std::string> errors;
    std::optional<RagdollSettings> settings = RagdollSettings::Parse(Shipped(), FILE_NAME, errors);
    ASSERT_TRUE(settings.has_value()) << (errors.empty() ? "" : errors.front());
    EXPECT_FALSE(settings->startRagdollOnStart);
    EXPECT_EQ(settings->maxForce, engine::Vector3(100, 100, 100));
    EXPECT_GT(settings->radiusHit, 0.0f);
    // The pelvis is the root of the skeleton, so it alone must have no joint.
    for (int i = 0; i < BONE_TYPE_COUNT; ++i) {
        EXPECT_EQ(settings->bones[static_cast<std::size_t>(i)].hasJoint,
                  i != static_cast<int>(BoneType::Pelvis))
            << BoneTypeName(static_cast<BoneType>(i));
    }
}

TEST(RagdollSettingsTest, MaxForceLeftOutIsAHundredPerAxis) {
    nlohmann::json root = Shipped();
    root.erase("maxForce");
    // Set along with the erased field to show that a default for one value does not disturb
    // another that is given.
    root["startRagdollOnStart"] = true;
    std::vector<std::string> errors;
    std::optional<RagdollSettings> settings = RagdollSettings::Parse(root, FILE_NAME, errors);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->maxForce, engine::Vector3(100, 100, 100));
    EXPECT_TRUE(settings->startRagdollOnStart);
}

TEST(RagdollSettingsTest, SyntaxErrorNamesTheFile) {
    std::vector<std::string> errors;
    // The text ends after the colon, where a value must follow.
    EXPECT_FALSE(RagdollSettings::ParseText("{\"radiusHit\": ", FILE_NAME, errors).has_value());
    ASSERT_EQ(errors.size(), 1u);
    // `rfind` with position 0 can match only at the start, so 0 means the line begins with the
    // label.
    EXPECT_EQ(errors[0].rfind(FILE_NAME + ": ", 0), 0u);
}

TEST_P(RagdollSettingsBadTest, IsRefusedWithTheFileFieldAndValue) {
    const BadCase& c = GetParam();
    const nlohmann::json root = test_support::Mutated(Shipped(), c.pointer, c.value);
    std::vector<std::string> errors;
    EXPECT_FALSE(RagdollSettings::Parse(root, FILE_NAME, errors).has_value());
    ASSERT_FALSE(errors.empty());
    const std::string& line = errors.front();
    EXPECT_EQ(line.rfind(FILE_NAME + ": ", 0), 0u) << line;
    EXPECT_NE(line.find(c.field), std::string::npos) << line;
    // A removed field has no value to quote, and an unknown field is reported by name. Otherwise
    // the JSON text must appear: a hit radius of 0 needs "0" in the line.
    if (!c.value.is_discarded() && line.find("unknown field") == std::string::npos) {
        EXPECT_NE(line.find(c.value.dump()), std::string::npos) << line;
    }
}

// Some rows are wrong only beside the shipped values they leave alone: a low twist limit of 50
// counts as reversed because the high limit stays as shipped. Names must be unique and
// alphanumeric, as gtest builds the test names from them.
INSTANTIATE_TEST_SUITE_P(
    Cases, RagdollSettingsBadTest,
    ::testing::Values(
        BadCase{"NegativeStartVelocity", "/velocityForStart", -1, "velocityForStart"},
        BadCase{"ZeroHitRadius", "/radiusHit", 0, "radiusHit"},
        BadCase{"MissingCoefficients", "/forceCoefficientsBall", test_support::SettingsMutation::Removed(),
                "forceCoefficientsBall"},
        BadCase{"ShortVector", "/forceCoefficientsHuman", nlohmann::json::array({1, 2}),
                "forceCoefficientsHuman"},
        BadCase{"NegativeLimit", "/maxAdditionalForce", nlohmann::json::array({1, -2, 3}),
                "maxAdditionalForce"},
        BadCase{"FlagNotBool", "/startRagdollOnStart", "yes", "startRagdollOnStart"},
        BadCase{"UnknownField", "/radiusHits", 1, "radiusHits"},
        BadCase{"UnknownBone", "/bones/Tail", nlohmann::json::object(), "bones.Tail"},
        BadCase{"MissingBone", "/bones/leftKnee", test_support::SettingsMutation::Removed(),
                "bones.leftKnee"},
        BadCase{"ZeroMass", "/bones/Head/mass", 0, "bones.Head.mass"},
        BadCase{"UnknownShape", "/bones/Head/collider/shape", "cone", "bones.Head.collider.shape"},
        BadCase{"CapsuleShorterThanItsCaps", "/bones/LeftArm/collider/height", 0.1,
                "bones.LeftArm.collider.height"},
        BadCase{"BadDirection", "/bones/LeftArm/collider/direction", "W", "bones.LeftArm.collider.direction"},
        BadCase{"FlatBox", "/bones/Pelvis/collider/size", nlohmann::json::array({0.3, 0, 0.2}),
                "bones.Pelvis.collider.size"},
        BadCase{"PelvisWithJoint", "/bones/Pelvis/joint", nlohmann::json::object(), "bones.Pelvis.joint"},
        BadCase{"MissingJoint", "/bones/Head/joint", test_support::SettingsMutation::Removed(),
                "bones.Head.joint"},
        BadCase{"ParallelSwingAxis", "/bones/Head/joint/swingAxis", nlohmann::json::array({0, 2, 0}),
                "bones.Head.joint.swingAxis"},
        BadCase{"TwistRangeReversed", "/bones/Head/joint/lowTwistLimit", 50,
                "bones.Head.joint.lowTwistLimit"},
        BadCase{"SwingTooWide", "/bones/Head/joint/swing2Limit", 178, "bones.Head.joint.swing2Limit"}),
    [](const ::testing::TestParamInfo<BadCase>& param) { return std::string(param.param.name); });
