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

#include <fstream>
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

// Resident memory of the process in KiB (VmRSS), 0 where /proc is missing.
double ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// Memory over a long session: 1,000 three-stage levels built the way the game does (the next level's
// templates pre-loaded while one is played, the last one's unloaded), each played for a second of
// frames and torn down. The counters are the resident memory after level 100 and after level 1,000
// (MiB) and the growth between them (percent); a leak per level shows as growth.
void BM_ResidentAfterLevels(benchmark::State& state) {
    const int levels = int(state.range(0));
    double at100 = 0;
    double atEnd = 0;
    for (auto _ : state) {
        LevelScene scene;
        for (int i = 1; i <= levels; ++i) {
            scene.level->PreloadNextLevel(scene.paths, i, false);
            scene.level->InstantiatePreloadedLevel(scene.paths);
            scene.level->CreateGroundMesh();
            scene.eng.RunFrames(60, 1.0f / 60.0f);
            scene.Clear();
            scene.resources.UnloadUnused();
            if (i == 100) {
                at100 = ResidentKiB();
            }
        }
        atEnd = ResidentKiB();
    }
    state.counters["rss_level100_MiB"] = at100 / 1024.0;
    state.counters["rss_end_MiB"] = atEnd / 1024.0;
    state.counters["growth_percent"] = at100 > 0 ? (atEnd - at100) / at100 * 100.0 : 0.0;
}
BENCHMARK(BM_ResidentAfterLevels)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

}
