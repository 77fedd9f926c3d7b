#include "engine/core/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/TemplatePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Weight : public Component {
public:
    float mass = 1.0f;
};

class Holder : public Component {
public:
    std::shared_ptr<const Template> stand;
};

struct Span {
    float low = 0.0f;
    float high = 1.0f;
};

class Pointer : public Component {
public:
    Ref<GameObject> target;
    Ref<Weight> weight;
    Span span;
};

class ResourcesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ComponentRegistry::Instance().Register<Pointer>("Pointer", [](Pointer& p, FieldReader& r) {
            r.Read("target", p.target);
            r.Read("weight", p.weight);
            r.ReadRecord("span", p.span, [](Span& s, FieldReader& f) {
                f.Read("low", s.low);
                f.Read("high", s.high);
            });
        });
        ComponentRegistry::Instance().Register<Weight>(
            "Weight", [](Weight& w, FieldReader& r) { r.Read("mass", w.mass); });
        ComponentRegistry::Instance().Register<Holder>(
            "Holder", [](Holder& h, FieldReader& r) { r.Read("stand", h.stand); });
    }

    void SetUp() override {
        root = fs::temp_directory_path() /
               ("swerve_resources_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "resources" / "Stages");
        Write("Stages/Light", R"({"name": "Light", "components": [{"type": "Weight", "mass": 2}]})");
        Write("Stages/Broken", R"({"name": "Broken", "components": [{"type": "Weight", "mass": "heavy"}]})");
        resources = &engine.AddSystem<Resources>(root.string());
        Log::SetConsole(false);
        Log::SetObserver([this](Log::Kind kind, const std::string& line) {
            if (kind == Log::Kind::Error) {
                logged.push_back(line);
            }
        });
    }
    void TearDown() override {
        Log::SetObserver(nullptr);
        Log::SetConsole(true);
        fs::remove_all(root);
    }

    void Write(const std::string& path, const std::string& text) {
        std::ofstream(root / "resources" / (path + ".prefab")) << text;
    }

    // Lets the worker finish without running a frame, so a test can show nothing completes early.
    static void WaitForWorker() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

    // Runs frames until `done` holds; the worker runs on the wall clock, so this waits on it too.
    bool FramesUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.Tick(1.0f / 60.0f);
        }
        return true;
    }

    fs::path root;
    Engine engine;
    Resources* resources = nullptr;
    std::vector<std::string> logged;
};

}

TEST_F(ResourcesTest, LoadCachesAndUnloadDropsOnlyWhatNobodyHolds) {
    const std::string display = root.filename().string() + "/resources/Stages/Light.prefab";
    TemplateResult first = resources->Load("Stages/Light");
    ASSERT_TRUE(first) << first.error;
    EXPECT_EQ(first.asset->File(), display);
    EXPECT_EQ(Resources::Instance(), resources);
    // A second load comes from the cache even once the file is gone.
    fs::remove(root / "resources" / "Stages" / "Light.prefab");
    TemplateResult second = resources->Load("Stages/Light");
    EXPECT_EQ(second.asset, first.asset);

    GameObject& instance = first.asset->Instantiate();
    EXPECT_FLOAT_EQ(instance.GetComponent<Weight>()->mass, 2.0f);
    EXPECT_EQ(resources->UnloadUnused(), 0u);
    EXPECT_TRUE(resources->IsCached("Stages/Light"));
    first = {};
    second = {};
    // Instances do not keep their template loaded.
    EXPECT_EQ(resources->UnloadUnused(), 1u);
    EXPECT_FALSE(resources->IsCached("Stages/Light"));
    EXPECT_TRUE(instance.GetComponent<Weight>());
    EXPECT_FALSE(resources->Load("Stages/Light"));
}

TEST_F(ResourcesTest, MissingOrBadFilesAreErrorsThatNameTheFile) {
    const std::string folder = root.filename().string() + "/resources/";
    TemplateResult missing = resources->Load("Stages/Nope");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error, folder + "Stages/Nope.prefab: no such template file");

    TemplateResult broken = resources->Load("Stages/Broken");
    EXPECT_FALSE(broken);
    EXPECT_EQ(broken.error,
              folder + "Stages/Broken.prefab: object \"Broken\" component \"Weight\" field \"mass\": "
                       "expected number, got \"heavy\"");
    EXPECT_FALSE(resources->IsCached("Stages/Broken"));

    Write("Stages/Text", "not json");
    EXPECT_NE(resources->Load("Stages/Text").error.find("Stages/Text.prefab: not valid JSON"),
              std::string::npos);
    EXPECT_NE(resources->Load("../Stages/Light").error.find("\"..\""), std::string::npos);
    EXPECT_EQ(logged.size(), 4u);
}

TEST_F(ResourcesTest, BackgroundLoadsCompleteOnTheMainThreadDuringAFrame) {
    const auto mainThread = std::this_thread::get_id();
    TemplateRequestPtr request = resources->LoadAsync("Stages/Light");
    TemplateRequestPtr twin = resources->LoadAsync("Stages/Light");
    TemplateRequestPtr missing = resources->LoadAsync("Stages/Nope");
    int completions = 0;
    Connections connections;
    for (const auto& r : {request, twin, missing}) {
        connections += r->Completed.Subscribe([&] {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            EXPECT_TRUE(engine.InFrame());
            ++completions;
        });
    }
    WaitForWorker();
    EXPECT_FALSE(request->IsDone());
    EXPECT_FALSE(resources->IsCached("Stages/Light"));
    ASSERT_TRUE(FramesUntil([&] { return request->IsDone() && missing->IsDone(); }));
    EXPECT_EQ(completions, 3);
    ASSERT_TRUE(request->Result()) << request->Error();
    EXPECT_EQ(request->Result(), twin->Result());
    EXPECT_EQ(request->Result(), resources->Load("Stages/Light").asset);
    EXPECT_FALSE(missing->Result());
    EXPECT_NE(missing->Error().find("Stages/Nope.prefab: no such template file"), std::string::npos);

    // A cached template still arrives in a frame, never inside the call.
    TemplateRequestPtr cached = resources->LoadAsync("Stages/Light");
    EXPECT_FALSE(cached->IsDone());
    engine.Tick(1.0f / 60.0f);
    EXPECT_TRUE(cached->IsDone());
    EXPECT_EQ(cached->Result(), request->Result());
}

TEST_F(ResourcesTest, ABackgroundLoadOfABadFileFailsWithItsErrors) {
    TemplateRequestPtr request = resources->LoadAsync("Stages/Broken");
    ASSERT_TRUE(FramesUntil([&] { return request->IsDone(); }));
    EXPECT_FALSE(request->Result());
    EXPECT_NE(request->Error().find("field \"mass\": expected number"), std::string::npos);
    EXPECT_EQ(logged.size(), 1u);
}

TEST_F(ResourcesTest, TemplateFieldsLoadTheirTemplateAndKeepItLoaded) {
    Write("Stages/Holder", R"({"name": "H", "components": [{"type": "Holder", "stand": "Stages/Light"}]})");
    Write("Stages/Loop", R"({"name": "L", "components": [{"type": "Holder", "stand": "Stages/Ring"}]})");
    Write("Stages/Ring", R"({"name": "R", "components": [{"type": "Holder", "stand": "Stages/Loop"}]})");
    TemplateResult holder = resources->Load("Stages/Holder");
    ASSERT_TRUE(holder) << holder.error;
    EXPECT_TRUE(resources->IsCached("Stages/Light"));
    GameObject& instance = holder.asset->Instantiate();
    EXPECT_EQ(instance.GetComponent<Holder>()->stand, resources->Load("Stages/Light").asset);
    EXPECT_EQ(resources->UnloadUnused(), 0u);
    // Once the holder goes, the template it named goes with it in the same call.
    holder = {};
    GameObject::DestroyImmediate(instance);
    EXPECT_EQ(resources->UnloadUnused(), 2u);
    EXPECT_EQ(resources->CachedCount(), 0u);

    TemplateResult loop = resources->Load("Stages/Loop");
    EXPECT_FALSE(loop);
    EXPECT_NE(loop.error.find("template \"Stages/Ring\" did not load"), std::string::npos) << loop.error;
    EXPECT_FALSE(resources->IsCached("Stages/Ring"));
    const bool cycleLogged = std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
        return line.find(
                   "Loop.prefab: the template includes itself: Stages/Loop -> Stages/Ring -> Stages/Loop") !=
               std::string::npos;
    });
    EXPECT_TRUE(cycleLogged);
}

TEST_F(ResourcesTest, APlacedTemplateBringsItsObjectsWithItsOwnPlaceAndOverrides) {
    // The pickup points at its own parts; the stage places it twice and points into the second one.
    Write("Stages/Pickup", R"({"name": "Pickup", "transform": {"position": [9, 9, 9], "scale": [2, 2, 2]},
        "components": [{"type": "Weight", "mass": 1},
                       {"type": "Pointer", "target": {"ref": "Body"}, "weight": {"ref": "Body/Core"}}],
        "children": [{"name": "Body", "children": [{"name": "Core", "components": [{"type": "Weight"}]}]}]})");
    Write("Stages/Row", R"({"name": "Row", "children": [{"template": "Stages/Pickup", "name": "Inner",
        "overrides": {"Weight.mass": 3, "Body/Core/Weight.mass": 4}}]})");
    Write("Stages/Stage",
          R"({"name": "Stage", "components": [{"type": "Pointer", "weight": {"ref": "Second/Body/Core"}}],
        "children": [
          {"template": "Stages/Pickup", "position": [1, 0, 2], "rotation": [0, 90, 0]},
          {"template": "Stages/Pickup", "name": "Second", "active": false, "overrides": {
            "Weight.mass": 5, "Body/Core/Weight.mass": 6, "Pointer.span.high": 7}},
          {"template": "Stages/Row", "overrides": {"Inner/Weight.mass": 8}}]})");
    TemplateResult stage = resources->Load("Stages/Stage");
    ASSERT_TRUE(stage) << stage.error;
    EXPECT_EQ(stage.asset->ObjectCount(), 1u + 3u + 3u + 4u);
    GameObject& made = stage.asset->Instantiate();

    Transform* first = made.GetTransform().Find("Pickup");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->LocalPosition(), Vector3(1, 0, 2));
    EXPECT_NEAR(first->LocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(first->LocalScale(), Vector3(2, 2, 2));
    EXPECT_FLOAT_EQ(first->Owner().GetComponent<Weight>()->mass, 1.0f);
    const Pointer* own = first->Owner().GetComponent<Pointer>();
    EXPECT_EQ(own->target.Get(), &first->Find("Body")->Owner());
    EXPECT_EQ(&own->weight->GetGameObject(), &first->Find("Body/Core")->Owner());
    EXPECT_FLOAT_EQ(own->span.high, 1.0f);

    Transform* second = made.GetTransform().Find("Second");
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->Owner().ActiveSelf());
    EXPECT_EQ(second->LocalPosition(), Vector3(9, 9, 9));
    EXPECT_FLOAT_EQ(second->Owner().GetComponent<Weight>()->mass, 5.0f);
    EXPECT_FLOAT_EQ(second->Find("Body/Core")->Owner().GetComponent<Weight>()->mass, 6.0f);
    EXPECT_FLOAT_EQ(second->Owner().GetComponent<Pointer>()->span.high, 7.0f);
    EXPECT_EQ(&second->Owner().GetComponent<Pointer>()->weight->GetGameObject(),
              &second->Find("Body/Core")->Owner());
    EXPECT_EQ(made.GetComponent<Pointer>()->weight.Get(),
              second->Find("Body/Core")->Owner().GetComponent<Weight>());

    // Overrides pass through a placed template into the one it places; the outer value wins.
    Transform* inner = made.GetTransform().Find("Row/Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_FLOAT_EQ(inner->Owner().GetComponent<Weight>()->mass, 8.0f);
    EXPECT_FLOAT_EQ(inner->Find("Body/Core")->Owner().GetComponent<Weight>()->mass, 4.0f);

    // A background load reads the placed templates as the synchronous one does, and nothing keeps
    // them loaded: the stage holds copies.
    stage = {};
    resources->SetContentRoot(root.string());
    TemplateRequestPtr request = resources->LoadAsync("Stages/Stage");
    ASSERT_TRUE(FramesUntil([&] { return request->IsDone(); }));
    ASSERT_TRUE(request->Result()) << request->Error();
    EXPECT_EQ(request->Result()->ObjectCount(), 11u);
    EXPECT_EQ(resources->UnloadUnused(), 2u);
    EXPECT_TRUE(resources->IsCached("Stages/Stage"));
}

TEST_F(ResourcesTest, BadPlacementsAreErrorsNamingThePlaceAndCyclesNameTheirChain) {
    Write("Stages/Self", R"({"name": "Self", "children": [{"template": "Stages/Via"}]})");
    Write("Stages/Via",
          R"({"name": "Via", "children": [{"name": "Deeper", "children": [{"template": "Stages/Self"}]}]})");
    TemplateResult cycle = resources->Load("Stages/Self");
    EXPECT_FALSE(cycle);
    EXPECT_FALSE(resources->IsCached("Stages/Via"));
    const bool chainLogged = std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
        return line.find(
                   "Self.prefab: the template includes itself: Stages/Self -> Stages/Via -> Stages/Self") !=
               std::string::npos;
    });
    EXPECT_TRUE(chainLogged);

    const struct {
        const char* child;
        const char* error;
    } cases[] = {
        {R"({"template": "Stages/Nowhere"})", R"(a child of "P": template "Stages/Nowhere" did not load)"},
        {R"({"template": 3})", R"(a child of "P" "template": expected a template's resource path, got 3)"},
        {R"({"template": "Stages/Light", "colour": 1})",
         R"(object "P/Light" (template "Stages/Light"): unknown key "colour")"},
        {R"({"template": "Stages/Light", "overrides": {"Pointer.target": null}})",
         R"(object "P/Light" (template "Stages/Light") override "Pointer.target": the object has no component "Pointer")"},
        {R"({"template": "Stages/Light", "overrides": {"mass": 2}})",
         R"(override "mass": expected "Component.field")"},
        {R"({"template": "Stages/Light", "overrides": {"Body/Weight.mass": 2}})",
         R"(override "Body/Weight.mass": no object "Body" in the template)"},
        {R"({"template": "Stages/Light", "overrides": {"Weight.mass": "heavy"}})",
         R"(object "P/Light" component "Weight" field "mass": expected number, got "heavy")"},
        {R"({"template": "Stages/Light", "overrides": {"Weight.weight": 1}})",
         R"(object "P/Light" component "Weight" field "weight": unknown field)"},
        {R"({"template": "Stages/Light", "position": [0, 0]})", R"(object "P/Light" transform "position")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.child);
        Write("Stages/Placing", std::string(R"({"name": "P", "children": [)") + c.child + "]}");
        logged.clear();
        TemplateResult placing = resources->Load("Stages/Placing");
        EXPECT_FALSE(placing);
        const bool named = std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
            return line.find("Placing.prefab: ") != std::string::npos &&
                   line.find(c.error) != std::string::npos;
        });
        EXPECT_TRUE(named) << (logged.empty() ? "" : logged.front());
    }
}

TEST_F(ResourcesTest, TheExampleTemplateLoadsFromTheContentFolder) {
    Resources content;
    TemplateResult example = content.Load("Examples/Signpost");
    ASSERT_TRUE(example) << example.error;
    GameObject& post = example.asset->Instantiate();
    ASSERT_NE(post.GetTransform().Find("Board/Arrow"), nullptr);
    EXPECT_EQ(post.GetTransform().Find("Board")->Owner().Tag(), "sign");
}

TEST(TemplatePathTest, StoredPathsConvertBothWaysAndBadOnesAreErrors) {
    EXPECT_EQ(TemplatePath::ToResourcePath("Assets/Resources/Stages/Field/A.prefab"), "Stages/Field/A");
    EXPECT_EQ(TemplatePath::ToResourcePath("Assets/Resources/X.prefab"), "X");
    EXPECT_EQ(TemplatePath::ToStoredPath("Stages/Field/A"), "Assets/Resources/Stages/Field/A.prefab");
    EXPECT_EQ(TemplatePath::FOLDER.size(), 17u);
    EXPECT_EQ(TemplatePath::EXTENSION.size(), 7u);

    const char* badStored[] = {
        "",
        "Assets/Resources/.prefab",
        "Assets/Resources/",
        "Assets/Resources/A.prefa",
        "Assets/Resource/A.prefab",
        "assets/Resources/A.prefab",
        "Assets/Resources/A.prefab ",
        "Assets/Resources/A/.prefab",
        "Assets/Resources//A.prefab",
        "Assets/Resources/../A.prefab",
    };
    for (const char* stored : badStored) {
        std::string error;
        EXPECT_EQ(TemplatePath::ToResourcePath(stored, &error), std::nullopt) << stored;
        EXPECT_NE(error.find('"'), std::string::npos) << stored << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(TemplatePath::ToResourcePath("Assets/Resources/.prefab", &error));
    EXPECT_NE(error.find("is 24 characters long"), std::string::npos) << error;
    for (const char* resource : {"", "/A", "A/", "A//B", "A\\B", "./A"}) {
        EXPECT_EQ(TemplatePath::ToStoredPath(resource), std::nullopt) << resource;
    }
}
