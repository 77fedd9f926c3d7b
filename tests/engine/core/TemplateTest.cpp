/*
 * Parses prefab JSON into templates, instantiates them and checks the resulting objects, fields,
 * references and error texts. Each component type is registered with a reader function that serves
 * twice: the parse runs it to validate values and collect errors, and instantiation runs it again
 * to fill the new component. A reader must therefore ask for the same fields both times. Spinner
 * covers the field kinds, and its Awake notes what was already set. The fixture's Parse refills
 * one shared error list, which AllErrors joins for failure messages.
 */
#include "engine/core/Template.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerNames.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace engine;

namespace {

// The gap before 4 matters: the number 2 must be refused as an enum value, and 4 must be matched
// by value and not by its position in the table.
enum class Mode { Idle = 0, Spin = 1, Swing = 4 };
constexpr EnumName<Mode> MODE_NAMES[] = {{"Idle", Mode::Idle}, {"Spin", Mode::Spin}, {"Swing", Mode::Swing}};

// A nested record without a registration of its own; Spinner::ReadStep reads it. Its defaults show
// up wherever an element leaves out a key.
struct Step {
    float duration = 1.0f;
    std::string label = "step";
    Ref<GameObject> at;
};

class Marker : public Component {
public:
    int id = -1;
};

// Records at Awake what it could see, to show that every field and reference is set by then.
class Spinner : public Component {
public:
    bool flag = false;
    int count = 7;
    float speed = 1.5f;
    std::string label = "default";
    Vector2 size{0, 0};
    Vector3 axis{0, 1, 0};
    Vector4 extra{0, 0, 0, 0};
    Quaternion turn{1, 0, 0, 0};
    Vector4 colour{1, 1, 1, 1};
    Mode mode = Mode::Idle;
    AnimationCurve curve;
    std::vector<int> steps;
    std::vector<Mode> modes;
    Step first;
    std::vector<Step> sequence;
    Ref<GameObject> target;
    Ref<Marker> marker;
    std::vector<Ref<GameObject>> points;
    std::vector<Ref<Marker>> markers;

    bool awakeSawTarget = false;
    // -2 means Awake never ran and -3 that it ran without a marker, so a failing check tells the
    // two apart.
    int awakeSawMarkerId = -2;

    // A key in the JSON that no call here asks for is reported as an unknown field, so a new
    // member needs a line here before a prefab can set it.
    static void Read(Spinner& s, FieldReader& r) {
        r.Read("flag", s.flag);
        r.Read("count", s.count);
        r.Read("speed", s.speed);
        r.Read("label", s.label);
        r.Read("size", s.size);
        r.Read("axis", s.axis);
        r.Read("extra", s.extra);
        r.Read("turn", s.turn);
        // Colours share the Vector4 type with extra but need their own call, which also accepts a
        // "#RRGGBBAA" string and a list of three numbers with alpha taken as 1.
        r.ReadColour("colour", s.colour);
        r.ReadEnum("mode", s.mode, MODE_NAMES);
        r.Read("curve", s.curve);
        r.Read("steps", s.steps);
        r.ReadEnums("modes", s.modes, MODE_NAMES);
        r.ReadRecord("first", s.first, ReadStep);
        // The same step reader serves the single record and the list; the field reader adds the
        // prefix, giving names such as "first.duraton" and "sequence[1].label" in errors.
        r.ReadRecords("sequence", s.sequence, ReadStep);
        r.Read("target", s.target);
        r.Read("marker", s.marker);
        r.Read("points", s.points);
        r.Read("markers", s.markers);
    }
    static void ReadStep(Step& step, FieldReader& r) {
        r.Read("duration", step.duration);
        r.Read("label", step.label);
        r.Read("at", step.at);
    }

protected:
    void Awake() override {
        awakeSawTarget = target.IsValid();
        awakeSawMarkerId = marker ? marker->id : -3;
    }
};

// Set to false between parse and instantiation, so that the second run of the reader asks for "b"
// alone.
bool g_moodyReadsBoth = true;

// A reader that breaks the rule of reading the same way every time.
class Moody : public Component {
public:
    int a = 0;
    int b = 0;
    static void Read(Moody& m, FieldReader& r) {
        if (g_moodyReadsBoth) {
            r.Read("a", m.a);
        }
        r.Read("b", m.b);
    }
};

class TemplateTest : public ::testing::Test {
protected:
    // Runs once for the suite because the registry is a single shared instance. It has to come
    // before any Parse, which reports an unregistered type as an error.
    static void SetUpTestSuite() {
        auto& registry = ComponentRegistry::Instance();
        registry.Register<Spinner>("Spinner", &Spinner::Read);
        registry.Register<Marker>("Marker", [](Marker& m, FieldReader& r) { r.Read("id", m.id); });
        registry.Register<Moody>("Moody", &Moody::Read);
    }

    // Clears the list first, so the errors afterwards belong to this call alone. The result is
    // null when the text has problems, and the path given here is what each message starts with.
    std::shared_ptr<const Template> Parse(const std::string& text) {
        errors.clear();
        return Template::ParseText(text, "content/resources/Test/T.prefab", errors);
    }

    std::string AllErrors() const {
        std::string all;
        for (const auto& e : errors) {
            all += e + "\n";
        }
        return all;
    }

    Engine engine;
    std::vector<std::string> errors;
};

// Three objects: Rig, Body and Head. Paths start at the template's root, so "" is Rig itself. The
// Spinner refers to objects declared after it, which means references can be resolved only when
// the whole tree is known. A marker reference may name its component or leave the choice to the
// field's type. The ids 42 and 7 differ so that picking the wrong Marker is noticed.
const char* RIG = R"({
  "name": "Rig", "tag": "character", "layer": "UI",
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [{"type": "Spinner", "speed": 4, "target": {"ref": "Body/Head"},
                  "marker": {"ref": "Body", "component": "Marker"},
                  "points": [{"ref": ""}, {"ref": "Body"}, null],
                  "markers": [{"ref": "Body/Head"}, {"ref": "Body", "component": "Marker"}],
                  "first": {"label": "one", "at": {"ref": "Body/Head"}},
                  "sequence": [{"duration": 2}, {"label": "b", "at": {"ref": "Body"}}]}],
  "children": [
    {"name": "Body", "layer": 3, "transform": {"position": [0, 1, 0]},
     "components": [{"type": "Marker", "id": 42}],
     "children": [{"name": "Head", "active": false, "components": [{"type": "Marker", "id": 7}]}]}
  ]
})";

}

TEST_F(TemplateTest, TwoInstancesAreIndependentAndReferToTheirOwnObjects) {
    auto rig = Parse(RIG);
    ASSERT_TRUE(rig) << AllErrors();
    EXPECT_EQ(rig->ObjectCount(), 3u);
    EXPECT_TRUE(rig->HasComponent<Spinner>());
    // Markers exist on Body and Head, but the question is about the root alone.
    EXPECT_FALSE(rig->HasComponent<Marker>());

    GameObject& a = rig->Instantiate();
    GameObject& b = rig->Instantiate();
    ASSERT_NE(&a, &b);
    // The expected targets are looked up inside each copy's own tree, so a reference leading into
    // the other copy fails the comparison.
    for (GameObject* root : {&a, &b}) {
        auto* spinner = root->GetComponent<Spinner>();
        ASSERT_NE(spinner, nullptr);
        Transform* body = root->GetTransform().Find("Body");
        Transform* head = root->GetTransform().Find("Body/Head");
        ASSERT_TRUE(body && head);
        EXPECT_EQ(spinner->target.Get(), &head->Owner());
        EXPECT_EQ(spinner->marker.Get(), body->Owner().GetComponent<Marker>());
        ASSERT_EQ(spinner->points.size(), 3u);
        EXPECT_EQ(spinner->points[0].Get(), root);
        EXPECT_EQ(spinner->points[1].Get(), &body->Owner());
        // A null entry keeps its place in the list as an empty reference, so the indexes of its
        // neighbours do not shift.
        EXPECT_FALSE(spinner->points[2].IsValid());
        ASSERT_EQ(spinner->markers.size(), 2u);
        EXPECT_EQ(spinner->markers[0].Get(), head->Owner().GetComponent<Marker>());
        EXPECT_EQ(spinner->markers[1].Get(), body->Owner().GetComponent<Marker>());
        EXPECT_EQ(spinner->first.at.Get(), &head->Owner());
        ASSERT_EQ(spinner->sequence.size(), 2u);
        // The first element has no "at" key, while the second one refers to Body.
        EXPECT_FALSE(spinner->sequence[0].at.IsValid());
        EXPECT_EQ(spinner->sequence[1].at.Get(), &body->Owner());
        // Awake ran after references and the referenced component's fields were set.
        EXPECT_TRUE(spinner->awakeSawTarget);
        EXPECT_EQ(spinner->awakeSawMarkerId, 42);
    }
    auto* sa = a.GetComponent<Spinner>();
    auto* sb = b.GetComponent<Spinner>();
    sa->speed = 99;
    // Changes data nested inside a list as well as a plain field; if the copies shared storage, it
    // would show up in the other one.
    sa->sequence[0].label = "changed";
    EXPECT_FLOAT_EQ(sb->speed, 4.0f);
    EXPECT_EQ(sb->sequence[0].label, "step");

    // If the second copy referred to anything in the first, its references would now be dead.
    GameObject::DestroyImmediate(a);
    EXPECT_TRUE(sb->target.IsValid());
    EXPECT_EQ(sb->marker->id, 42);
}

TEST_F(TemplateTest, ObjectValuesAndPlacementAreApplied) {
    auto rig = Parse(RIG);
    ASSERT_TRUE(rig) << AllErrors();
    GameObject& root = rig->Instantiate();
    EXPECT_EQ(root.Tag(), "character");
    EXPECT_EQ(root.Layer(), LayerNames::UI);
    // The root has no parent here, so the template's local position is also its world position.
    EXPECT_NEAR(glm::distance(root.GetTransform().Position(), Vector3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(root.GetTransform().LocalScale(), Vector3(2, 2, 2)), 0.0f, 1e-5f);
    GameObject& body = root.GetTransform().Find("Body")->Owner();
    EXPECT_EQ(body.Layer(), 3);
    // Tag is not inherited: the parent is "character", but Body names no tag and gets the default.
    EXPECT_EQ(body.Tag(), "Untagged");
    // Scaled by 2 and turned 90 degrees about y: local +y stays +y.
    EXPECT_NEAR(glm::distance(body.GetTransform().Position(), Vector3(1, 4, 3)), 0.0f, 1e-4f);
    GameObject& head = root.GetTransform().Find("Body/Head")->Owner();
    EXPECT_FALSE(head.ActiveSelf());

    GameObject& holder = GameObject::Create("Holder");
    holder.GetTransform().SetPosition(Vector3(0, 0, 10));
    // This overload takes a world position even with a parent: the holder stands at z 10, and the
    // object must still end up at z 20, not 30.
    GameObject& placed = rig->Instantiate(Vector3(0, 0, 20), rig->Rotation(), &holder.GetTransform());
    EXPECT_EQ(placed.GetTransform().Parent(), &holder.GetTransform());
    EXPECT_NEAR(glm::distance(placed.GetTransform().Position(), Vector3(0, 0, 20)), 0.0f, 1e-5f);
    EXPECT_NEAR(AngleBetween(placed.GetTransform().Rotation(), rig->Rotation()), 0.0f, 1e-2f);

    // Given just a parent, the template's own position is applied as a local one, relative to the
    // holder.
    GameObject& child = rig->Instantiate(holder.GetTransform());
    EXPECT_NEAR(glm::distance(child.GetTransform().LocalPosition(), Vector3(1, 2, 3)), 0.0f, 1e-5f);
}

TEST_F(TemplateTest, EveryFieldKindIsReadAndMissingFieldsKeepDefaults) {
    // Some values are deliberately awkward: 3.0 for an integer field, a list that mixes enum
    // numbers with names, and curve keys out of time order. "speed" and "sequence" are left out to
    // show that their defaults survive.
    auto t = Parse(R"({"name": "S", "components": [{"type": "Spinner",
        "flag": true, "count": 3.0, "label": "hi", "size": [1, 2], "axis": [0, 0, 1], "extra": [1, 2, 3, 4],
        "turn": [0, 0, 0, 1], "colour": "#FF000080", "mode": "Swing", "steps": [1, 2, 3],
        "modes": [1, "Idle"], "first": {"duration": 0.25},
        "curve": [{"time": 2, "value": 4, "inTangent": 0}, {"time": 0, "value": 0, "outTangent": "inf"}]}]})");
    ASSERT_TRUE(t) << AllErrors();
    auto& s = *t->Instantiate().GetComponent<Spinner>();
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.count, 3);
    EXPECT_FLOAT_EQ(s.speed, 1.5f);
    EXPECT_EQ(s.label, "hi");
    EXPECT_EQ(s.size, Vector2(1, 2));
    EXPECT_EQ(s.axis, Vector3(0, 0, 1));
    EXPECT_EQ(s.extra, Vector4(1, 2, 3, 4));
    // Four numbers in JSON run x, y, z, w, so [0, 0, 0, 1] is no rotation, whereas the constructor
    // used here takes w first.
    EXPECT_NEAR(AngleBetween(s.turn, Quaternion(1, 0, 0, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(s.colour.x, 1.0f, 1e-6f);
    EXPECT_NEAR(s.colour.y, 0.0f, 1e-6f);
    // The last two hex digits are alpha: 80 is 128 out of 255.
    EXPECT_NEAR(s.colour.w, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(s.mode, Mode::Swing);
    ASSERT_EQ(s.curve.Length(), 2u);
    EXPECT_FLOAT_EQ(s.curve.Evaluate(2.0f), 4.0f);
    // The infinite outgoing tangent of the key at 0 makes a step: the value holds at 0 until the
    // key at 2 is reached, instead of blending towards 4.
    EXPECT_FLOAT_EQ(s.curve.Evaluate(1.0f), 0.0f);
    // Past the last key the curve holds that key's value.
    EXPECT_FLOAT_EQ(s.curve.Evaluate(5.0f), 4.0f);
    EXPECT_EQ(s.steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.modes, (std::vector<Mode>{Mode::Spin, Mode::Idle}));
    EXPECT_FLOAT_EQ(s.first.duration, 0.25f);
    EXPECT_EQ(s.first.label, "step");
    EXPECT_TRUE(s.sequence.empty());
    EXPECT_FALSE(s.target.IsValid());

    // Three numbers for a rotation are Euler angles in degrees, where four were a quaternion. The
    // enum is given by number this time.
    auto euler = Parse(R"({"name": "E", "components": [{"type": "Spinner", "turn": [0, 90, 0],
        "colour": [0.5, 0.25, 1], "mode": 4}]})");
    ASSERT_TRUE(euler) << AllErrors();
    auto& e = *euler->Instantiate().GetComponent<Spinner>();
    EXPECT_NEAR(AngleBetween(e.turn, EulerDegrees(0, 90, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(e.colour, Vector4(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(e.mode, Mode::Swing);
    // The curve was not in the JSON, and the default one returns its input at this point.
    EXPECT_FLOAT_EQ(e.curve.Evaluate(0.25f), 0.25f);
}

// Each case holds one faulty template and a piece of the message it must produce. The message has
// to lead a prefab author to the object path, component and field.
TEST_F(TemplateTest, ErrorsNameTheFileObjectComponentAndField) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const std::string file = "content/resources/Test/T.prefab: ";
    // Record fields are joined with dots and list elements carry an index from 0, so a bad label
    // in the second step is "sequence[1].label". An object without a name is shown as "?". Values
    // are checked for meaning as well as type: a mode of 2 has no entry, two curve keys may not
    // share a time, and a quaternion of length 0 gives no direction to turn.
    const Case cases[] = {
        {R"({"name": "Stage", "children": [{"name": "Goal", "components": [{"type": "Spinner", "speed": "x"}]}]})",
         R"(object "Stage/Goal" component "Spinner" field "speed": expected number, got "x")"},
        {R"({"name": "S", "components": [{"type": "Spiner"}]})",
         R"(object "S" component "Spiner": unknown component type)"},
        {R"({"name": "S", "components": [{"type": "Spinner", "sped": 1}]})",
         R"(object "S" component "Spinner" field "sped": unknown field)"},
        {R"({"name": "S", "components": [{"type": "Spinner", "first": {"duraton": 1}}]})",
         R"(object "S" component "Spinner" field "first.duraton": unknown field)"},
        {R"({"name": "S", "components": [{"type": "Spinner", "sequence": [{}, {"label": 3}]}]})",
         R"(object "S" component "Spinner" field "sequence[1].label": expected a string, got 3)"},
        {R"({"name": "S", "components": [{"type": "Spinner", "count": 2.5}]})",
         R"(field "count": expected a whole number, got 2.5)"},
        {R"({"name": "S", "components": [{"type": "Spinner", "axis": [1, 2]}]})",
         R"(field "axis": expected [x, y, z], got [1,2])"},
        {R"({"name": "S", "components": [{"type": "Spinner", "mode": "Fly"}]})",
         R"(field "mode": unknown name "Fly" (expected one of Idle=0 Spin=1 Swing=4))"},
        {R"({"name": "S", "components": [{"type": "Spinner", "mode": 2}]})", R"(field "mode": no value 2)"},
        {R"({"name": "S", "components": [{"type": "Spinner", "colour": "#GG0000"}]})",
         R"(field "colour": expected a colour)"},
        {R"({"name": "S", "components": [{"type": "Spinner", "curve": [{"time": 0}]}]})",
         R"(field "curve": key 0: needs both "time" and "value")"},
        {R"({"name": "S", "components": [{"type": "Spinner", "curve": [{"time": 1, "value": 0, "slope": 2}]}]})",
         R"(field "curve": key 0: unknown field "slope")"},
        {R"({"name": "S", "components": [{"type": "Spinner", "curve": [{"time": 1, "value": 0}, {"time": 1, "value": 2}]}]})",
         R"(field "curve": key 1: another key has time 1)"},
        {R"({"name": "S", "components": [{"type": "Spinner", "target": {"ref": "Nope"}}]})",
         R"(field "target": no object "Nope" in the template)"},
        {R"({"name": "S", "components": [{"type": "Spinner", "marker": {"ref": ""}}]})",
         R"(field "marker": object "" has no component of the field's type)"},
        {R"({"name": "S", "components": [{"type": "Spinner", "marker": {"ref": "", "component": "Spinner"}}]})",
         R"(field "marker": object "" has no component "Spinner" of the field's type)"},
        {R"({"name": "S", "components": [{"type": "Spinner", "target": "Body"}]})",
         R"(field "target": expected null or {"ref": "path"}, got "Body")"},
        {R"({"name": "S", "layer": "Nowhere"})", R"(object "S" "layer": expected a layer index)"},
        {R"({"name": "S", "layer": 32})", R"(object "S" "layer": expected a layer index)"},
        {R"({"name": "S", "colour": 1})", R"(object "S": unknown key "colour")"},
        {R"({"name": "S", "transform": {"position": [0, 0, "a"]}})", R"(object "S" transform "position")"},
        {R"({"name": "S", "transform": {"rotation": [0, 0, 0, 0]}})", R"(a quaternion of length 0)"},
        {R"({"tag": "x"})", R"(object "?": "name" must be a non-empty string)"},
        {R"({"name": "S", "children": {"name": "C"}})", R"(object "S" "children": expected a list)"},
        {R"({"name": "S",)", R"(not valid JSON)"},
        {R"([{"name": "S"}])", R"(a template is one object, got [{"name":"S"}])"},
        {R"({"name": "S", "children": [3]})", R"(a child of "S": expected an object, got 3)"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Parse(c.json)) << c.json;
        const std::string all = AllErrors();
        // A substring search leaves room for the file prefix and for further text after the
        // expected part.
        EXPECT_NE(all.find(c.expected), std::string::npos) << "for " << c.json << "\ngot: " << all;
        for (const auto& e : errors) {
            // A search result of 0 means the message begins with the file, which must hold for
            // every error collected and not just the expected one.
            EXPECT_EQ(e.rfind(file, 0), 0u) << e;
        }
    }
}

TEST_F(TemplateTest, DeeplyNestedChildrenAreOneErrorNotACrash) {
    std::string text;
    // Every round opens an object and an array, so the text is about 20000 brackets deep, far
    // beyond the limit of 64 levels named in the error.
    for (int i = 0; i < 10000; ++i) {
        text += R"({"name": "n", "children": [)";
    }
    text += R"({"name": "leaf"})";
    for (int i = 0; i < 10000; ++i) {
        text += "]}";
    }
    EXPECT_FALSE(Parse(text));
    // The depth problem must end the parse with a single message, not one for each level.
    ASSERT_EQ(errors.size(), 1u) << AllErrors();
    EXPECT_EQ(errors[0].rfind("content/resources/Test/T.prefab: nested deeper than 64 levels", 0), 0u)
        << errors[0];

    // A tree handed over already parsed is bounded by the object depth instead.
    const auto chain = [](int depth) {
        nlohmann::json node = {{"name", "leaf"}};
        for (int i = 1; i < depth; ++i) {
            nlohmann::json parent = {{"name", "n"}, {"children", nlohmann::json::array()}};
            parent["children"].push_back(std::move(node));
            node = std::move(parent);
        }
        return node;
    };
    // Template::Parse is called directly below, without the fixture's Parse that would clear the
    // list, and the count of 1 depends on starting empty.
    errors.clear();
    // Exactly the permitted depth must still pass, which guards against a limit that is one too
    // strict.
    EXPECT_TRUE(Template::Parse(chain(Template::MAX_DEPTH), "deep.prefab", errors)) << AllErrors();
    EXPECT_FALSE(Template::Parse(chain(20000), "deep.prefab", errors));
    ASSERT_EQ(errors.size(), 1u) << AllErrors();
    EXPECT_NE(errors[0].find("deep.prefab: object \"n/n/"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("children nested deeper than 32 levels"), std::string::npos) << errors[0];
}

TEST_F(TemplateTest, AllProblemsOfAFileAreCollected) {
    EXPECT_FALSE(Parse(R"({"name": "S", "components": [{"type": "Spinner", "speed": "x", "count": "y"},
        {"type": "Missing"}], "children": [{"name": "C", "components": [{"type": "Marker", "id": false}]}]})"));
    // The speed, the count, the unknown type and the child's id make four: neither a bad field nor
    // a bad component stops the parse from going on to the rest and to the children.
    EXPECT_EQ(errors.size(), 4u) << AllErrors();
}

TEST_F(TemplateTest, TheRegistryRefusesANameTakenByAnotherType) {
    Log::SetConsole(false);
    // The name is already held by Spinner.
    EXPECT_FALSE(ComponentRegistry::Instance().Register<Marker>("Spinner"));
    // The name is free, but Marker already has one, and a type may hold a single name so that the
    // lookup by type has one answer.
    EXPECT_FALSE(ComponentRegistry::Instance().Register<Marker>("Marker2"));
    Log::SetConsole(true);
    EXPECT_EQ(ComponentRegistry::Instance().Find("Spinner")->type, std::type_index(typeid(Spinner)));
    EXPECT_EQ(ComponentRegistry::Instance().Find(std::type_index(typeid(Marker)))->name, "Marker");
    // A refused registration must leave no entry behind, and the earlier ones must stay as they
    // were.
    EXPECT_EQ(ComponentRegistry::Instance().Find("Marker2"), nullptr);
}

TEST_F(TemplateTest, AReaderThatReadsDifferentlyOnAnInstanceIsReported) {
    auto t = Parse(R"({"name": "M", "components": [{"type": "Moody", "a": 1, "b": 2}]})");
    ASSERT_TRUE(t) << AllErrors();
    std::vector<std::string> logged;
    Log::SetConsole(false);
    auto previous = Log::SetObserver([&](Log::Kind, const std::string& line) { logged.push_back(line); });
    // The parse saw "a" and then "b"; from here on the reader asks for "b" first, which no longer
    // fits what was recorded.
    g_moodyReadsBoth = false;
    Scene& other = engine.CreateScene("Other");
    GameObject& m = t->Instantiate(Vector3(0, 0, 5), Quaternion(1, 0, 0, 0), other);
    // Restored straight after the one call that needs it, since the flag is global and would
    // affect later uses of Moody.
    g_moodyReadsBoth = true;
    // The observer writes to the local list, so it has to be replaced before that list goes out of
    // scope.
    Log::SetObserver(previous);
    Log::SetConsole(true);
    EXPECT_EQ(&m.GetScene(), &other);
    // The mismatched read stores nothing: b keeps its default, neither the 1 meant for "a" nor its
    // own 2.
    EXPECT_EQ(m.GetComponent<Moody>()->b, 0);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("object \"M\" component \"Moody\": its reader read differently"),
              std::string::npos)
        << logged[0];
}
