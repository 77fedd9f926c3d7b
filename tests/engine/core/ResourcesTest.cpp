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

class ResourcesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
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
        return line.find("Loop.prefab: the template refers to itself") != std::string::npos;
    });
    EXPECT_TRUE(cycleLogged);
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
