/*
 * Checks how bad and borderline physics values are handled, both when a template is parsed and
 * when a setter is called directly. Template errors come back in the caller's list, while a setter
 * reports to the log, so the tests watch the two places separately.
 */
#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/physics/PhysicsComponentTypes.h"
#include "support/LogCapture.h"

#include <string>
#include <vector>

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vector3;
using physics_test::PhysicsFixture;

class PhysicsTemplateTest : public PhysicsFixture {
protected:
    // The base class and the members are ready before this body runs, so the engine exists and the
    // log is already being captured while the types are registered.
    PhysicsTemplateTest() { engine::PhysicsComponentTypes::Register(); }

    test_support::LogCapture log;
    // Refers to the capture's own list, so log has to be declared first, and clearing this clears
    // the capture.
    std::vector<std::string>& logged = log.errors;
};

// Out-of-range values are refused by the template with the field named, before any component exists
// to be asked for its object's name.
TEST_F(PhysicsTemplateTest, OutOfRangePhysicsValuesFailTheTemplateWithOneLineEach) {
    struct Case {
        const char* component;
        // Only a part of the message, searched for anywhere in it; the start of the line is
        // checked separately.
        const char* expected;
    };
    const Case cases[] = {
        {R"({"type": "Rigidbody", "mass": 0})",
         R"(component "Rigidbody" field "mass": expected a mass above 0, got 0)"},
        {R"({"type": "Rigidbody", "mass": -2.5})", R"(field "mass": expected a mass above 0, got -2.5)"},
        {R"({"type": "SphereCollider", "radius": -1})",
         R"(component "SphereCollider" field "radius": expected a radius of 0 or more, got -1)"},
        {R"({"type": "BoxCollider", "size": [1, -0.5, 2]})",
         R"(component "BoxCollider" field "size": expected sizes of 0 or more, got [1, -0.5, 2])"},
        {R"({"type": "BoxCollider", "size": [-1, -1, -1]})", R"(field "size": expected sizes of 0 or more)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        std::vector<std::string> errors;
        // The capture lasts for the whole test, so each case starts it empty.
        logged.clear();
        const std::string text =
            std::string(R"({"name": "Root", "children": [{"name": "Post", "components": [)") + c.component +
            "]}]}";
        EXPECT_FALSE(engine::Template::ParseText(text, "content/resources/Test/Bad.prefab", errors));
        // Exactly one line even for the case with three bad sizes: the field is reported as a
        // whole, not once per axis.
        ASSERT_EQ(errors.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix: file first, then the object's path from the root.
        EXPECT_EQ(errors[0].rfind(R"(content/resources/Test/Bad.prefab: object "Root/Post" component)", 0),
                  0u)
            << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
        EXPECT_TRUE(logged.empty()) << logged.front();
    }
}

// Takes the limits themselves: a size or radius of 0 is accepted, whereas a mass must be above 0,
// so a small one stands in here.
TEST_F(PhysicsTemplateTest, ValuesInRangeStillBuild) {
    std::vector<std::string> errors;
    auto made = engine::Template::ParseText(
        R"({"name": "Crate", "components": [{"type": "BoxCollider", "size": [0, 2, 3]},
            {"type": "SphereCollider", "radius": 0}, {"type": "Rigidbody", "mass": 0.25}]})",
        "content/resources/Test/Crate.prefab", errors);
    // The message is built only when the check fails, so front() is not called on the empty list
    // of a good parse.
    ASSERT_TRUE(made) << errors.front();
    GameObject& crate = made->Instantiate();
    EXPECT_EQ(crate.GetComponent<BoxCollider>()->Size(), Vector3(0, 2, 3));
    EXPECT_FLOAT_EQ(crate.GetComponent<Rigidbody>()->Mass(), 0.25f);
}

TEST_F(PhysicsTemplateTest, AComponentWithoutAnObjectReportsWithAnEmptyName) {
    SphereCollider loose;
    // The refused value is dropped and the radius the collider started with, 0.5, stays.
    loose.SetRadius(-1.0f);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "SphereCollider on '': radius -1 is not a size");
    EXPECT_FLOAT_EQ(loose.Radius(), 0.5f);
}

}
