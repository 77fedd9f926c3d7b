/*
 * Checks how a drag across the screen becomes a bent path on the ground, and how an object walks
 * that path once the drag ends. The tests call BeginDrag, Drag and EndDrag by hand on a fixed
 * screen size, then step the engine by frames. Results are read from the working curve, the path
 * points and the moved object. A separate test feeds JSON to the settings parser and loads the
 * shipped tuning.
 */
#include "ball/BallControll.h"

#include "ball/BezieControllSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "support/ExpectNear.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vector2;
using engine::Vector3;
using test_support::ExpectNear;

namespace {

BallControllSettings TestSettings() {
    BallControllSettings s;
    // Four segments give five path points, so index 2 is the halfway point and index 4 the end.
    s.count = 4;
    s.aimCurve = engine::AnimationCurve(
        {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
    return s;
}

class BallControllTest : public ::testing::Test {
protected:
    // The component gets its settings while its object is inactive, so they are in place when the
    // object is switched on. The screen size is fixed so that pixel drags turn into round
    // fractions.
    BallControllTest() {
        engine::Screen::SetSize(1000, 2000);
        engine::GameObject& go = engine::GameObject::Create("Prototype");
        go.SetActive(false);
        control = &go.AddComponent<BallControll>();
        control->SetSettings(TestSettings());
        go.SetActive(true);
        moving = &engine::GameObject::Create("Moving");
        control->SetMovingTransform(&moving->GetTransform());
    }
    // The screen size is static and outlives the fixture, so it is set again for the tests that
    // follow.
    ~BallControllTest() override { engine::Screen::SetSize(720, 1280); }

    engine::Engine eng;
    BallControll* control = nullptr;
    engine::GameObject* moving = nullptr;
};

// The drag of (200, 300) pixels is 0.2 of the width and 0.15 of the height. The middle key's
// expected 0.03 equals their product, and the outer tangents are the slopes to it: 0.03 / 0.5 =
// 0.06. The finger goes right, so the path ends left, at x -2.
TEST_F(BallControllTest, DragBendsTheMiddleKeyAndAimsAgainstTheFinger) {
    control->BeginDrag(Vector2(500.0f, 420.0f));
    control->Drag(Vector2(700.0f, 720.0f));
    const auto& keys = control->WorkingCurve().Keys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_NEAR(keys[1].value, 0.03f, 1e-6f);
    EXPECT_NEAR(keys[0].outTangent, 0.06f, 1e-5f);
    EXPECT_NEAR(keys[2].inTangent, -0.06f, 1e-5f);
    ExpectNear(control->PathEnd(), Vector3(-2.0f, 0.0f, 10.0f));
    const auto& path = control->DiagnosticPath();
    ASSERT_EQ(path.size(), 5u);
    // Halfway along the line (-1, 0, 5) the curve gives 0.03, pushed at right angles to the line.
    ExpectNear(path[2], Vector3(-1.0f + 0.3f * 10.0f / std::sqrt(104.0f), 0.0f,
                                5.0f + 0.3f * 2.0f / std::sqrt(104.0f)));
    ExpectNear(path[4], Vector3(-2.0f, 0.0f, 10.0f));
}

// The constant curve value 0.2 shifts the point 2 units sideways, while z stays at the 3 asked
// for.
TEST_F(BallControllTest, ALineWithNoSidewaysPartRunsAlongZ) {
    const engine::AnimationCurve curve = engine::AnimationCurve::Constant(0.0f, 1.0f, 0.2f);
    ExpectNear(BallControll::PathPoint(Vector3(0.0f), Vector3(0.0f, 0.0f, 10.0f), curve, 3.0f),
               Vector3(2.0f, 0.0f, 3.0f));
}

// A drag straight up gives a path without a sideways part. Nothing moves before EndDrag; then 10
// frames cover 1 unit, so 130 frames would reach 13 if the walk did not stop just past 10.
TEST_F(BallControllTest, AfterTheReleaseTheObjectWalksThePathUntilPastItsEnd) {
    control->BeginDrag(Vector2(500.0f, 420.0f));
    control->Drag(Vector2(500.0f, 900.0f));
    eng.RunFrames(5);
    ExpectNear(moving->GetTransform().Position(), Vector3(0.0f));
    control->EndDrag(Vector2(500.0f, 900.0f));
    eng.RunFrames(10);
    EXPECT_NEAR(moving->GetTransform().Position().z, 1.0f, 1e-3f);
    eng.RunFrames(120);
    const float z = moving->GetTransform().Position().z;
    EXPECT_GT(z, 10.0f);
    EXPECT_LT(z, 10.2f);
    EXPECT_GT(control->ElapsedTime(), 1.5f);
    control->BeginDrag(Vector2(500.0f, 420.0f));
    EXPECT_FALSE(control->IsDragEnded());
}

TEST(BallControllSettingsTest, TheSectionIsValidated) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Only the first error is compared. The second row has two bad fields, so it also fixes that
    // count is reported before aimCurve.
    const Case cases[] = {
        {R"({"aimCurve": [{"time": 0, "value": 0}, {"time": 1, "value": 0}]})",
         R"(field "ballControll.aimCurve" must be a list of at least 3 key(s))"},
        {R"({"count": 0, "aimCurve": []})", R"(field "ballControll.count" must be at least 1 (got 0))"},
        {R"({"count": 2.5})", R"(field "ballControll.count" must be a whole number)"},
        {R"({"count": 3})", R"(missing field "ballControll.aimCurve")"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(BallControllSettings::Parse(nlohmann::json::parse(c.json), "kick.json", errors));
        ASSERT_FALSE(errors.empty()) << c.error;
        EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
    }
    auto shipped = BallControllSettings::Load(BezieControllSettings::DefaultFile());
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->aimCurve.Length(), 3u);
}

}
