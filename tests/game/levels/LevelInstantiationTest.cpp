/*
 * Builds small stage, stand and key templates as JSON files in a temporary folder and checks how
 * LevelInstantiation turns lists of template paths into a level. The fixture owns the engine and
 * the captured log, and its tests step frames by hand because background loads and object
 * destruction are observed only after later frames. A typical test instantiates stages, then
 * builds the combined ground, then compares positions, meshes, stands and logged errors; a reset
 * comes before the next build on the same object. Two tests drive the same level through a
 * Generator, and the last two read the shipped content instead of the temporary folder.
 */
#include "levels/LevelInstantiation.h"

#include "ball/BallSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "levels/BonusStage.h"
#include "levels/GameKey.h"
#include "levels/Generator.h"
#include "levels/Stage.h"
#include "levels/StageComponentTypes.h"
#include "levels/Tribune.h"
#include "platform/MemoryKeyValueStore.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using engine::GameObject;
using engine::Vector3;
using nlohmann::json;

namespace {

// Written into each test stage's Ground object, and expected back on the generator object once the
// combined ground is built.
constexpr int GROUND_LAYER = 8;

// The level takes full prefab paths, while Resources::Load and Write take the bare name:
// "Stands/Side" becomes "Assets/Resources/Stands/Side.prefab".
std::string P(const std::string& resource) {
    return "Assets/Resources/" + resource + ".prefab";
}

// Builds a template's reference to another object by its path. The component is named only when
// the field points at a component, such as the ground's MeshRenderer, and is left out for plain
// transforms.
json Ref(const std::string& path, const char* component = nullptr) {
    json ref = {{"ref", path}};
    if (component) {
        ref["component"] = component;
    }
    return ref;
}

// Every plane is 14 wide, so a ground centred on x = 0 reaches x = 7, the collider edge the tests
// expect; only the length varies.
json Renderer(float sizeZ, const char* colour) {
    return {{"type", "MeshRenderer"}, {"mesh", "Plane"}, {"size", {14, 0, sizeZ}}, {"color", colour}};
}

// A stage whose origin is the near end of a ground `length` long, with a painted stripe on the ground
// and a goal at the far end (with a key anchor when `keyAnchor`).
json StageJson(const std::string& name, const char* theme, float length, bool keyAnchor) {
    // The plane is centred on its own origin, so moving it by half its length puts the near edge
    // at the stage's origin: a length of 20 is centred at z = 10 and covers 0 to 20. The stripe is
    // a child of the ground, so it lies at the middle of the plane, raised by 0.01.
    json ground = {{"name", "Ground"},
                   {"layer", GROUND_LAYER},
                   {"transform", {{"position", {0, 0, length * 0.5f}}}},
                   {"components", {Renderer(length, "#3FA34D")}},
                   {"children",
                    {{{"name", "Stripe"},
                      {"transform", {{"position", {0, 0.01, 0}}}},
                      {"components", {Renderer(4, "#52B85F")}}}}}};
    ground["components"][0]["materialColor"] = "#FFFFFF";
    json goal = {{"type", "FootballGoal"}};
    // Without this reference the KeyAnchor object still exists, but the goal does not point at it,
    // which is how a stage without a place for a key is made.
    if (keyAnchor) {
        goal["keyTransform"] = Ref("Goal/KeyAnchor");
    }
    return {{"name", name},
            {"components",
             {{{"type", "Stage"},
               {"stageType", theme},
               {"stageComplexityType", "Easy"},
               {"planeRenderer", Ref("Ground", "MeshRenderer")},
               {"planeMesh", Ref("Ground", "MeshRenderer")},
               {"ballPositionTransform", Ref("BallStart")},
               {"footballGoals", {Ref("Goal", "FootballGoal")}}}}},
            {"children",
             {ground,
              {{"name", "BallStart"}, {"transform", {{"position", {0, 0.22, 3}}}}},
              {{"name", "Goal"},
               {"transform", {{"position", {0, 0, length - 3}}}},
               {"components", {goal}},
               {"children", {{{"name", "KeyAnchor"}, {"transform", {{"position", {1, 0.6, -3}}}}}}}}}}};
}

// Loads stage templates written to a folder of its own, for a generator object carrying the
// instantiation; the engine is stepped by hand.
class LevelInstantiationTest : public ::testing::Test {
protected:
    // The members below are already constructed when this body runs, so the engine and its systems
    // exist. Component types are registered before the first template is loaded, the files are
    // written before the content root is set, and the key template is handed to Stage before a
    // test builds a level.
    LevelInstantiationTest() {
        StageComponentTypes::Register();
        // The test's name is part of the folder, so two different tests running at the same time
        // do not write over each other.
        root = std::filesystem::temp_directory_path() /
               ("swerve_instantiation_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short never reaches the destructor, and its folder may have the same
        // name; old files must not mix with the new ones.
        std::filesystem::remove_all(root);
        Write("Stages/T/Field20", StageJson("Field20", "Field", 20, true));
        Write("Stages/T/Forest30", StageJson("Forest30", "Forest", 30, true));
        Write("Stages/T/Field25", StageJson("Field25", "Field", 25, false));
        // Valid JSON for an object, but with no Stage component, for the test of paths that are
        // left out.
        Write("Stages/T/NoStage", {{"name", "NoStage"}});
        // The same JSON as an ordinary stage with only the component type changed, so any
        // difference in behaviour comes from BonusStage itself.
        json bonus = StageJson("Bonus30", "Forest", 30, false);
        bonus["components"][0]["type"] = "BonusStage";
        Write("Stages/T/Bonus30", bonus);
        Write("Pickups/Key", {{"name", "Key"},
                              {"components",
                               {{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.5}},
                                {{"type", "GameKey"}}}}});
        Write("Stands/Side", {{"name", "SideStand"}, {"components", {{{"type", "Tribune"}, {"seed", 3}}}}});
        Write("Stands/End", {{"name", "EndStand"},
                             {"components", {{{"type", "Tribune"}, {"seed", 3}, {"backStand", true}}}}});
        resources.SetContentRoot(root.string());
        engine::TemplateResult key = resources.Load("Pickups/Key");
        EXPECT_TRUE(key) << key.error;
        // This prefab is static state of Stage and outlives the fixture, so the destructor has to
        // clear it again.
        Stage::SetGameKeyPrefab(key.asset);
        generatorObject = &GameObject::Create("Generator");
        level = &generatorObject->AddComponent<LevelInstantiation>(P("Stands/Side"), P("Stands/End"));
    }
    // Runs before the members are destroyed, so the static key prefab is dropped while the engine
    // still exists. The folder is removed through the error_code overload because an exception
    // leaving a destructor would end the test program.
    ~LevelInstantiationTest() override {
        Stage::SetGameKeyPrefab(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    void Write(const std::string& resource, const json& content) {
        const std::filesystem::path file = root / "resources" / (resource + ".prefab");
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and is complete before anything loads it.
        std::ofstream(file) << content.dump(2);
    }

    // Runs frames until `done` holds (background loads finish on a worker thread), at most ~2 s.
    template <typename F>
    bool RunUntil(F done) {
        // The condition is tested before each frame, so one that already holds costs no frame. It
        // is evaluated once more at the end, so a timeout returns false and the caller's
        // ASSERT_TRUE reports it.
        for (int i = 0; i < 2000 && !done(); ++i) {
            engine.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // The z of each stage's origin, which is its near end, in level order. Stages of 20, 30 and 25
    // therefore give 0, 20, 50.
    std::vector<float> StageZ() const {
        std::vector<float> z;
        for (const engine::Ref<Stage>& stage : level->Stages()) {
            z.push_back(stage->GetTransform().Position().z);
        }
        return z;
    }

    // Joins the slots' template names with spaces and writes "-" for a slot not filled yet, so
    // "Field20 - -" means that only the first of three templates is there.
    std::string Names(const std::vector<std::shared_ptr<const engine::Template>>& slots) const {
        std::string names;
        for (const auto& slot : slots) {
            names += (names.empty() ? "" : " ") + (slot ? slot->Name() : std::string("-"));
        }
        return names;
    }

    // Declared first so that it is constructed before the engine and destroyed after it. The two
    // references below are views of its lists, so clearing errors in a test clears the log's own
    // list.
    test_support::LogCapture log;
    std::vector<std::string>& errors = log.errors;
    std::vector<std::string>& infos = log.infos;
    std::filesystem::path root;
    // Must stay above the two system references, whose initialisers call AddSystem on it.
    engine::Engine engine;
    engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();
    engine::Resources& resources = engine.AddSystem<engine::Resources>();
    // Plain pointers that the fixture sets but does not delete.
    GameObject* generatorObject = nullptr;
    LevelInstantiation* level = nullptr;
    const std::vector<std::string> threeStages{P("Stages/T/Field20"), P("Stages/T/Forest30"),
                                               P("Stages/T/Field25")};
};

}

// The stages are 20, 30 and 25 long, so they start at 0, 20 and 50 and the next free position is
// 75. The combined mesh, its material, its layer and its collider are checked against those
// numbers, and then a reset and a shorter level show that nothing of the first one remains.
TEST_F(LevelInstantiationTest, StagesLieEndToEndOnOneGroundThatEndsWithTheClosingPiece) {
    level->InstantiateLevel(threeStages);
    level->CreateGroundMesh();

    EXPECT_EQ(StageZ(), (std::vector<float>{0, 20, 50}));
    EXPECT_FLOAT_EQ(level->GeneratePos(), 75.0f);
    for (const engine::Ref<Stage>& stage : level->Stages()) {
        EXPECT_EQ(stage->GetTransform().Parent(), &generatorObject->GetTransform());
        EXPECT_FALSE(stage->planeMesh->GetGameObject().ActiveSelf()) << "drawn by the combined ground";
    }
    EXPECT_EQ(level->StagePath(1), threeStages[1]);

    // Four grounds of a plane and a stripe each: three stages and the last one again, centred at 75.
    const engine::MeshRenderer& ground = *level->GroundRenderer();
    ASSERT_TRUE(ground.SharedMesh());
    const engine::Mesh& mesh = *ground.SharedMesh();
    // Four grounds, two planes in each, two triangles to a plane: 16.
    EXPECT_EQ(mesh.TriangleCount(), 4u * 2u * 2u);
    EXPECT_FLOAT_EQ(mesh.GetBounds().Min().z, 0.0f);
    // The closing piece repeats the 25 long ground centred at 75, so it covers 62.5 to 87.5: half
    // of it overlaps the last stage and half reaches beyond the goal end.
    EXPECT_FLOAT_EQ(mesh.GetBounds().Max().z, 75.0f + 12.5f);
    int closingStripe = 0;
    // Stripe vertices lie at y = 0.01 and plane vertices at 0, so the 0.005 limit tells them
    // apart. The closing stripe is 4 long and covers 73 to 77, giving four corners; the last
    // stage's own stripe is centred at 62.5 and is not counted.
    for (const engine::Vertex& v : mesh.Vertices()) {
        closingStripe += (v.position.y > 0.005f && std::abs(v.position.z - 75.0f) <= 2.0f) ? 1 : 0;
    }
    EXPECT_EQ(closingStripe, 4) << "the closing piece's stripe lies at z = 75";
    EXPECT_EQ(ground.SharedMaterial(), level->Stages().front()->PlaneMat()) << "the first stage's material";
    EXPECT_EQ(generatorObject->GetTransform().Position(), Vector3(0.0f));
    EXPECT_EQ(generatorObject->Layer(), GROUND_LAYER) << "the layer the stages' grounds were made on";

    const engine::Bounds box = level->GroundCollider()->WorldBounds();
    EXPECT_TRUE(level->GroundCollider()->IsActiveAndEnabled());
    EXPECT_NEAR(box.Min().z, 0.0f, 1e-4f);
    EXPECT_NEAR(box.Max().z, 87.5f, 1e-4f);
    EXPECT_NEAR(box.Max().x, 7.0f, 1e-4f);
    EXPECT_NEAR(box.Max().y, 0.01f, 1e-4f) << "the top is the ground's top";
    EXPECT_NEAR(box.Min().y, 0.01f - LevelInstantiation::GROUND_COLLIDER_DEPTH, 1e-4f);

    // The next level starts again at 0, and the one collider is fitted to its ground alone.
    // Handles taken while the stages live; a handle made from a pointer after its object has gone
    // would read freed memory.
    const std::vector<engine::Ref<Stage>> old = level->Stages();
    // The stage list and the shared mesh are empty at once, but the old handles are tested only
    // after a frame has run.
    level->ResetGenerator();
    EXPECT_FALSE(level->GroundRenderer()->SharedMesh());
    EXPECT_EQ(level->StageCount(), 0u);
    level->InstantiateLevel({P("Stages/T/Field20")});
    level->CreateGroundMesh();
    engine.RunFrames(1);
    for (const engine::Ref<Stage>& stage : old) {
        EXPECT_FALSE(stage.IsValid());
    }
    EXPECT_EQ(StageZ(), (std::vector<float>{0}));
    EXPECT_EQ(generatorObject->GetComponents<engine::BoxCollider>().size(), 1u);
    // One stage of 20 plus half of its closing piece: 20 + 10 = 30. A collider still fitted to the
    // earlier level would end at 87.5.
    EXPECT_NEAR(level->GroundCollider()->WorldBounds().Max().z, 30.0f, 1e-4f);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// No frame runs between the preload and the build, so the three slots are still empty when the
// level is needed. The build must not wait for them, and the requests still under way must not
// bring the used preload back to life when they complete.
TEST_F(LevelInstantiationTest, PreloadedLevelWhoseLoadsAreLateIsBuiltBySynchronousLoads) {
    level->PreloadNextLevel(threeStages, 4, false);
    ASSERT_TRUE(level->HasPreloadedLevel());
    EXPECT_EQ(Names(level->NextGeneratedStagesPrefabs()), "- - -") << "completions come in a later frame";
    // The request is logged under the bare resource name, without the folder prefix and extension
    // of the path that was passed in.
    EXPECT_NE(std::find(infos.begin(), infos.end(), "AsyncLoad: Stages/T/Forest30"), infos.end());

    level->InstantiatePreloadedLevel(threeStages);
    EXPECT_FALSE(level->HasPreloadedLevel());
    EXPECT_EQ(StageZ(), (std::vector<float>{0, 20, 50}));
    ASSERT_TRUE(RunUntil([&] { return level->LoadsInFlight() == 0; }));
    EXPECT_FALSE(level->HasPreloadedLevel()) << "the late loads fill nothing";
    EXPECT_TRUE(level->NextGeneratedStagesPrefabs().empty());
    // Each path was loaded both synchronously and in the background, yet it counts once: three
    // templates, not six.
    EXPECT_EQ(level->LoadedPrefabCount(), 3u);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Covers two rules: a template already cached goes into its slot immediately, and a completion is
// accepted only by the preload that asked for it.
TEST_F(LevelInstantiationTest, BackgroundLoadsFillTheSlotsOfTheirOwnPreloadOnly) {
    // A cached template fills its slot at once, without a request.
    ASSERT_TRUE(level->GetStagePrefab(P("Stages/T/Field20")));
    std::shared_ptr<const engine::Template> cached;
    // A null request means there is nothing to wait for; the template comes back through the
    // second argument.
    EXPECT_EQ(level->GetStagePrefabAsync(P("Stages/T/Field20"), cached), nullptr);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->Name(), "Field20");

    level->PreloadNextLevel(threeStages, 2, false);
    EXPECT_EQ(Names(level->NextGeneratedStagesPrefabs()), "Field20 - -");
    ASSERT_TRUE(RunUntil([&] { return level->LoadsInFlight() == 0; }));
    EXPECT_EQ(Names(level->NextGeneratedStagesPrefabs()), "Field20 Forest30 Field25");

    // A bonus level of number 5 is pre-loaded and built before its load is in; the regular level 5
    // after it is pre-loaded next, and the bonus load that comes in late must not land in its slots.
    level->ClearLoadedPrefabs();
    resources.UnloadUnused();
    ASSERT_TRUE(level->GetStagePrefab(P("Stages/T/Field20")));
    level->PreloadNextLevel({P("Stages/T/Forest30")}, 4, false);
    level->InstantiatePreloadedLevel({P("Stages/T/Forest30")});
    // Field20 is cached and fills slot 0 at once, while Field25 has to be loaded. The old Forest30
    // request was also for slot 0, so accepting it late would give "Forest30 Field25" instead of
    // the names expected below.
    level->PreloadNextLevel({P("Stages/T/Field20"), P("Stages/T/Field25")}, 5, true);
    ASSERT_TRUE(RunUntil([&] { return level->LoadsInFlight() == 0; }));
    EXPECT_EQ(Names(level->NextGeneratedStagesPrefabs()), "Field20 Field25");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// BonusStage has to pass through the code for ordinary stages: it is built, takes up its 30 units,
// is cached and reports its theme. It gets no stands because that theme is Forest, not because it
// is a bonus stage.
TEST_F(LevelInstantiationTest, ABonusStageIsAStageLikeAnyOther) {
    level->InstantiateLevel({P("Stages/T/Bonus30")});
    level->CreateGroundMesh();
    ASSERT_EQ(level->StageCount(), 1u);
    EXPECT_NE(dynamic_cast<BonusStage*>(level->Stages()[0].Get()), nullptr);
    EXPECT_FLOAT_EQ(level->GeneratePos(), 30.0f);
    EXPECT_TRUE(level->IsPrefabLoaded(P("Stages/T/Bonus30")));
    EXPECT_EQ(level->TemplateStageType(P("Stages/T/Bonus30")), StageType::Forest);
    EXPECT_TRUE(level->Tribunes().empty());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Three of the four paths are refused for different reasons: no such file, no Stage component, and
// a bare name without the folder and extension. A refused path uses up neither a position nor an
// index, so Field25 ends up first, at z = 0.
TEST_F(LevelInstantiationTest, PathsWithoutAStageAreLeftOutNamingThePath) {
    level->InstantiateLevel(
        {P("Stages/T/Missing"), P("Stages/T/NoStage"), "Stages/T/Field20", P("Stages/T/Field25")});
    level->CreateGroundMesh();
    EXPECT_EQ(StageZ(), (std::vector<float>{0}));
    EXPECT_EQ(level->StagePath(0), P("Stages/T/Field25"));
    // The quotes around the last name make it match only the path exactly as it was passed, not
    // the same words inside a full prefab path.
    for (const char* name : {"Missing", "NoStage", "\"Stages/T/Field20\""}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& line) {
            return line.find(name) != std::string::npos;
        }));
    }
    EXPECT_FALSE(level->IsPrefabLoaded(P("Stages/T/NoStage"))) << "only stage templates are cached";

    // A level that came out empty has no ground and no collider, and building on goes on.
    errors.clear();
    level->ResetGenerator();
    level->InstantiateLevel({P("Stages/T/Missing")});
    level->CreateGroundMesh();
    EXPECT_FALSE(level->GroundRenderer()->SharedMesh());
    // The collider component still exists for an empty level and can be reached, but it is not
    // active.
    EXPECT_FALSE(level->GroundCollider()->IsActiveAndEnabled());
    EXPECT_FALSE(errors.empty());
}

// A Field stage gets the side stand unless it is the last stage, which gets the end stand; a
// Forest stage gets none wherever it is. Each stand has the z of its stage.
TEST_F(LevelInstantiationTest, StandsStandOnlyBesideFieldStagesWithTheLastStageStandAtTheEnd) {
    struct Case {
        std::vector<std::string> paths;
        std::vector<std::string> stands;
        std::vector<float> z;
    };
    const std::string field20 = P("Stages/T/Field20");
    const std::string forest = P("Stages/T/Forest30");
    const std::string field25 = P("Stages/T/Field25");
    // With Field20, Forest30 and Field25 the side stand is at 0 and the end stand at 20 + 30 = 50.
    // When Forest30 comes last there is no end stand at all, and a single Field stage counts as
    // the last one.
    for (const Case& c : {Case{{forest, forest}, {}, {}}, Case{{field20, forest}, {"SideStand"}, {0}},
                          Case{{field20, forest, field25}, {"SideStand", "EndStand"}, {0, 50}},
                          Case{{field25}, {"EndStand"}, {0}}}) {
        SCOPED_TRACE(c.paths.size());
        level->ResetGenerator();
        level->InstantiateLevel(c.paths);
        level->CreateGroundMesh();
        std::vector<std::string> names;
        std::vector<float> z;
        for (const engine::Ref<GameObject>& stand : level->Tribunes()) {
            names.push_back(stand->Name());
            z.push_back(stand->GetTransform().Position().z);
            EXPECT_EQ(stand->GetTransform().Parent(), &generatorObject->GetTransform());
        }
        EXPECT_EQ(names, c.stands);
        EXPECT_EQ(z, c.z);
    }
    // The stands run along their stage, and equal stands share one crowd mesh, drawn as one batch.
    level->ResetGenerator();
    // Two stages of equal length and one longer one: the first two stands match in template and
    // length, while the third is the end stand and 25 long.
    level->InstantiateLevel({P("Stages/T/Field20"), P("Stages/T/Field20"), P("Stages/T/Field25")});
    level->CreateGroundMesh();
    ASSERT_EQ(level->Tribunes().size(), 3u);
    const Tribune* first = level->Tribunes()[0]->GetComponent<Tribune>();
    const Tribune* second = level->Tribunes()[1]->GetComponent<Tribune>();
    EXPECT_FLOAT_EQ(first->length, 20.0f);
    EXPECT_FLOAT_EQ(level->Tribunes()[2]->GetComponent<Tribune>()->length, 25.0f);
    EXPECT_GT(first->CrowdCount(), 50);
    const auto crowd = [](const Tribune& t) {
        return t.GetTransform().Find("LeftCrowd")->Owner().GetComponent<engine::MeshRenderer>()->SharedMesh();
    };
    // Compares the mesh pointers, so equal stands must hold the very same mesh object and not
    // merely equal copies.
    EXPECT_EQ(crowd(*first), crowd(*second));
    EXPECT_NE(crowd(*first), crowd(*level->Tribunes()[2]->GetComponent<Tribune>()));
    // The handles are copied because the reset changes the level's own list.
    const std::vector<engine::Ref<GameObject>> stands = level->Tribunes();
    level->ResetGenerator();
    engine.RunFrames(1);
    for (const engine::Ref<GameObject>& stand : stands) {
        EXPECT_FALSE(stand.IsValid());
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Resetting one stage replaces its object but leaves its position, its neighbours and the combined
// ground alone. The key returns only if one was placed and not yet collected, so both a collected
// key and a key that was never placed leave the rebuilt stage without one.
TEST_F(LevelInstantiationTest, ContinueRebuildsTheStageInPlaceWithTheKeyOnlyWhenItWasNotCollected) {
    platform::MemoryKeyValueStore store;
    // Created without a config, since the level is built directly here and the generator is used
    // only for its resets.
    Generator& generator = generatorObject->AddComponent<Generator>(std::nullopt, level, &store);
    struct Case {
        const char* name;
        bool keyPlaced;
        bool collected;
        bool keyAfter;
    };
    for (const Case& c : {Case{"key waiting", true, false, true}, Case{"key collected", true, true, false},
                          Case{"no key", false, false, false}}) {
        SCOPED_TRACE(c.name);
        generator.ResetGenerator();
        level->InstantiateLevel(threeStages);
        level->CreateGroundMesh();
        if (c.keyPlaced) {
            // Index 1 is Forest30, which has a key anchor.
            level->CreateGameKey(1);
            ASSERT_NE(level->Stages()[1]->CurrentGameKey(), nullptr);
        }
        if (c.collected) {
            // Raising the event by hand acts as the pick-up without simulating a ball; the stage
            // drops its current key in response.
            level->Stages()[1]->CurrentGameKey()->OnGameKeyCollected.Raise();
            ASSERT_EQ(level->Stages()[1]->CurrentGameKey(), nullptr);
        }
        const engine::Ref<Stage> old = level->Stages()[1];
        // Holding the old mesh keeps its address from being reused, so the later comparison shows
        // that the mesh was kept and not rebuilt.
        const std::shared_ptr<engine::Mesh> ground = level->GroundRenderer()->SharedMesh();
        std::vector<Stage*> reset;
        // Declared after the vector its callback writes to, so it is destroyed first at the end of
        // each pass.
        engine::Connection listening =
            Generator::OnStageReset.Subscribe([&](Stage& s) { reset.push_back(&s); });

        generator.ResetStage(1);
        engine.RunFrames(1);
        ASSERT_EQ(reset.size(), 1u);
        Stage* rebuilt = reset.front();
        EXPECT_EQ(level->Stages()[1].Get(), rebuilt);
        EXPECT_FALSE(old.IsValid());
        // The middle stage goes back to z = 20, where the first stage ends, and not to the end of
        // the level at 75.
        EXPECT_EQ(rebuilt->GetTransform().Position(), Vector3(0, 0, 20));
        EXPECT_EQ(rebuilt->GetTransform().Parent(), &generatorObject->GetTransform());
        EXPECT_FALSE(rebuilt->planeMesh->GetGameObject().ActiveSelf());
        EXPECT_EQ(rebuilt->CurrentGameKey() != nullptr, c.keyAfter);
        EXPECT_EQ(rebuilt->IsKeyOnStage(), c.keyAfter);
        EXPECT_EQ(StageZ(), (std::vector<float>{0, 20, 50}));
        EXPECT_EQ(level->GroundRenderer()->SharedMesh(), ground) << "the ground stays as it is";
        EXPECT_FLOAT_EQ(level->GeneratePos(), 75.0f);
    }
    errors.clear();
    // Three stages have the indices 0 to 2, so 3 and -1 fall just outside on either side, and each
    // must log one error.
    generator.ResetStage(3);
    generator.ResetStage(-1);
    EXPECT_EQ(errors.size(), 2u);
}

// Level 0 comes from the fixed list in the config and level 1 from the paths chosen while level 0
// was made. The test follows those paths from the choice through the background loads to the built
// stages and the store.
TEST_F(LevelInstantiationTest, GeneratorBuildsTheLevelAndTheNextFromItsPreloadedTemplates) {
    Generator::Config config;
    config.prefabPaths = {{StageType::Field, {P("Stages/T/Field20"), P("Stages/T/Field25")}}};
    config.easyLevelsPaths = {{StageType::Field, {P("Stages/T/Field20")}}};
    config.mediumLevelsPaths = {{StageType::Field, {P("Stages/T/Field25")}}};
    config.hardLevelsPaths = {{StageType::Field, {P("Stages/T/Field25")}}};
    // Field25 comes first, so level 0 has its stages at 0 and 25, and the stage with the key
    // anchor is the second one.
    config.pregeneratedStages = {{0, {P("Stages/T/Field25"), P("Stages/T/Field20")}}};
    Generator::GenerationLevelInfo range;
    range.toNumber = 100;
    range.stagesTypes = {StageType::Field};
    range.generationLevelInfos = {{1, 0, 0}, {0, 5, 0}};
    config.generationLevelInfos = {range};
    config.minLevelNumberForKeys = 0;
    config.minGamesCountForKey = -1;
    platform::MemoryKeyValueStore store;
    Generator& generator = generatorObject->AddComponent<Generator>(config, level, &store);

    // Starts as true so that the check for false proves the call wrote it.
    bool isBonus = true;
    // A reference, not a copy, so it is read only before the reset further down.
    const std::vector<engine::Ref<Stage>>& first = generator.GenerateAndInstantiateLevel(0, isBonus);
    EXPECT_FALSE(isBonus);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(StageZ(), (std::vector<float>{0, 25}));
    EXPECT_EQ(level->Tribunes().size(), 2u);
    EXPECT_NE(first[1]->CurrentGameKey(), nullptr) << "the one stage with a key anchor";
    EXPECT_TRUE(level->HasPreloadedLevel());

    // Copied by value because generating level 1 goes on to choose another set of next paths.
    const std::vector<std::string> next = generator.NextGeneratedStagesPaths();
    ASSERT_EQ(next.size(), 2u);
    ASSERT_TRUE(RunUntil([&] { return level->LoadsInFlight() == 0; }));
    for (const auto& slot : level->NextGeneratedStagesPrefabs()) {
        EXPECT_TRUE(slot) << "filled by its background load";
    }
    generator.ResetGenerator();
    const std::vector<engine::Ref<Stage>>& second = generator.GenerateAndInstantiateLevel(1, isBonus);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(level->StagePath(0), next[0]);
    EXPECT_EQ(level->StagePath(1), next[1]);
    // Taken from the stages themselves, because the test does not fix which of the configured
    // paths are chosen.
    EXPECT_FLOAT_EQ(level->GeneratePos(), second[0]->ZSize() + second[1]->ZSize());
    EXPECT_EQ(store.GetString(Generator::SavedStageKey(1, 1)), next[1]);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Both shipped stand prefabs must load, and only the last-stage one may have backStand set. After
// that, one bad value at a time is put into an otherwise default stand, so the first problem
// reported has to name that field.
TEST(TribuneContent, ShippedStandsLoadAndBadValuesAreRefusedNamingTheField) {
    StageComponentTypes::Register();
    engine::Engine engine;
    engine::Resources& resources = engine.AddSystem<engine::Resources>();
    for (const char* path : {"Stands/FieldTribune", "Stands/LastFieldTribune"}) {
        SCOPED_TRACE(path);
        engine::TemplateResult loaded = resources.Load(path);
        ASSERT_TRUE(loaded) << loaded.error;
        Tribune tribune;
        // The fields are read into a plain Tribune that belongs to no object, which is enough to
        // check the values.
        ASSERT_TRUE(loaded.asset->ReadRootFields(tribune));
        EXPECT_EQ(tribune.backStand, std::string(path) == "Stands/LastFieldTribune");
    }
    // Rows are tried both below and above what is accepted: 0 and 13 must each be refused.
    for (const auto& [field, value] : std::vector<std::pair<const char*, json>>{{"length", 0.5},
                                                                                {"innerHalfWidth", -1},
                                                                                {"rows", 0},
                                                                                {"rows", 13},
                                                                                {"fill", 1.5},
                                                                                {"backOffset", -2}}) {
        SCOPED_TRACE(field);
        std::vector<std::string> problems;
        const json stand = {{"name", "Stand"}, {"components", {{{"type", "Tribune"}, {field, value}}}}};
        EXPECT_FALSE(engine::Template::Parse(stand, "stand.prefab", problems));
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems.front().find(field), std::string::npos) << problems.front();
    }
}

// The ground layer is set in the stage prefab and the ball's layer in its settings, two separate
// pieces of content that must agree. Building a shipped stage copies the ground's layer to the
// generator object, where the two can be compared.
TEST(StageContent, ShippedStagesLayTheirGroundOnTheBallsPassThroughLayer) {
    StageComponentTypes::Register();
    const std::optional<BallSettings> ball = BallSettings::Load();
    ASSERT_TRUE(ball);
    engine::Engine engine;
    engine.AddSystem<engine::PhysicsWorld>();
    engine::Resources& resources = engine.AddSystem<engine::Resources>();
    GameObject& generator = GameObject::Create("Generator");
    LevelInstantiation& level = generator.AddComponent<LevelInstantiation>(
        "Assets/Resources/Stands/FieldTribune.prefab", "Assets/Resources/Stands/LastFieldTribune.prefab");
    // A kick starts on the ground: were the ground outside the ball's pass-through layer, the ball's
    // look-ahead would meet it and end the curve at once.
    level.InstantiateLevel({"Assets/Resources/Stages/Field/Field_Example.prefab"});
    level.CreateGroundMesh();
    ASSERT_EQ(level.StageCount(), 1u);
    EXPECT_EQ(generator.Layer(), ball->bezieLayer);
    EXPECT_GT(resources.CachedCount(), 0u);
}
