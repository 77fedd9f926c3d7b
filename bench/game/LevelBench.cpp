#include "common/PoolManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "levels/LevelInstantiation.h"
#include "levels/Stage.h"
#include "levels/StageComponentTypes.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const std::string STAGE = "Assets/Resources/Stages/Field/Field_Example.prefab";

// The game scene's part of a level build: physics, resources, the pool, and the generator's object
// with the shipped stands. The shipped example stage (a field stage with goal, coins, effects and a key
// anchor) makes every stage of the level, so each stage also gets its stand.
struct LevelScene {
    LevelScene() {
        StageComponentTypes::Register();
        engine::Log::SetConsole(false);
        engine::GameObject::Create("Pool").AddComponent<PoolManager>();
        level = &engine::GameObject::Create("Generator")
                     .AddComponent<LevelInstantiation>("Assets/Resources/Stands/FieldTribune.prefab",
                                                       "Assets/Resources/Stands/LastFieldTribune.prefab");
        Stage::SetGameKeyPrefab(resources.Load("Pickups/GameKey").asset);
    }
    ~LevelScene() {
        Stage::SetGameKeyPrefab(nullptr);
        engine::Log::SetConsole(true);
    }

    // Tears the level down and lets the frame end, so its objects are gone before the next build.
    void Clear() {
        level->ResetGenerator();
        eng.Tick(1.0f / 60.0f);
    }

    engine::Engine eng;
    engine::PhysicsWorld& world = eng.AddSystem<engine::PhysicsWorld>();
    engine::Resources& resources = eng.AddSystem<engine::Resources>();
    LevelInstantiation* level = nullptr;
    const std::vector<std::string> paths{STAGE, STAGE, STAGE};
};

// A three-stage level built from the templates pre-loaded while the level before was played, with the
// combined ground, its collider and the stands.
void BM_BuildLevel_Preloaded(benchmark::State& state) {
    LevelScene scene;
    scene.level->GetStagePrefab(STAGE);
    for (auto _ : state) {
        state.PauseTiming();
        scene.level->PreloadNextLevel(scene.paths, 0, false);
        state.ResumeTiming();
        scene.level->InstantiatePreloadedLevel(scene.paths);
        scene.level->CreateGroundMesh();
        state.PauseTiming();
        scene.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildLevel_Preloaded)->Unit(benchmark::kMillisecond);

// The same level with every template read from disk and parsed first, as when nothing was pre-loaded.
void BM_BuildLevel_Cold(benchmark::State& state) {
    LevelScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.level->ClearLoadedPrefabs();
        scene.resources.UnloadUnused();
        state.ResumeTiming();
        scene.level->InstantiateLevel(scene.paths);
        scene.level->CreateGroundMesh();
        state.PauseTiming();
        scene.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildLevel_Cold)->Unit(benchmark::kMillisecond);

// A continue after a loss: the middle stage of a three-stage level rebuilt in place with its key.
void BM_ResetStage(benchmark::State& state) {
    LevelScene scene;
    scene.level->InstantiateLevel(scene.paths);
    scene.level->CreateGroundMesh();
    scene.level->CreateGameKey(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.level->ResetStage(1));
        state.PauseTiming();
        scene.eng.Tick(1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ResetStage)->Unit(benchmark::kMillisecond);

}
