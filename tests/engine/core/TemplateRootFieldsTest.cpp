/*
 * Fills a component owned by the caller from the root fields of a parsed template, without
 * instantiating the template. The types must be registered before the parse, because the JSON
 * names them by their registered strings.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Label : public engine::Component {
public:
    std::string text = "unset";
    int size = 1;
    engine::Ref<engine::GameObject> other;
};

class Extra : public engine::Component {};

TEST(TemplateRootFieldsTest, ReadsTheRootComponentsFieldsWithoutBuilding) {
    engine::Engine eng;
    engine::ComponentRegistry::Instance().Register<Label>("RootFieldsLabel",
                                                          [](Label& l, engine::FieldReader& r) {
                                                              r.Read("text", l.text);
                                                              r.Read("size", l.size);
                                                              r.Read("other", l.other);
                                                          });
    engine::ComponentRegistry::Instance().Register<Extra>("RootFieldsExtra");
    std::vector<std::string> errors;
    auto t = engine::Template::ParseText(
        R"({"name": "Root", "components": [{"type": "RootFieldsLabel", "text": "hi", "other": {"ref": "Child"}}],
            "children": [{"name": "Child", "components": [{"type": "RootFieldsExtra"}]}]})",
        "t.prefab", errors);
    ASSERT_TRUE(t) << (errors.empty() ? "" : errors.front());
    Label label;
    // Taken after label exists, so an equal count later shows that the read itself left no new
    // objects alive.
    const std::size_t before = engine::Object::LiveCount();
    EXPECT_TRUE(t->ReadRootFields(label));
    EXPECT_EQ(label.text, "hi");
    EXPECT_EQ(label.size, 1);
    // The JSON points at Child, but there is no instance in which that path could be found, so the
    // reference stays empty.
    EXPECT_FALSE(label.other.IsValid());
    EXPECT_EQ(engine::Object::LiveCount(), before);
    Extra extra;
    // Extra sits on the child alone, and the search covers just the root's components.
    EXPECT_FALSE(t->ReadRootFields(extra));
}

}
