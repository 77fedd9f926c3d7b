// One frame of a city stage's worth of moving obstacles: two shuttling blocks, a circling barrel and
// a crossing car, beside a snowman and a Christmas tree at rest, against the bare physics step of the
// same scene (the counter "frame_over_step" is measured in the same run).

#include "characters/ObstacleComponentTypes.h"
#include "common/EffectHandler.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Street {
    engine::Engine engine;
    engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();
    engine::Resources& resources = engine.AddSystem<engine::Resources>();
    bool loaded = true;

    Street() {
        ObstacleComponentTypes::Register();
        engine::GameObject& ground = engine::GameObject::Create("ground");
        ground.GetTransform().SetPosition(engine::Vector3(0, -0.5f, 15));
        ground.AddComponent<engine::BoxCollider>().SetSize(engine::Vector3(14, 1, 40));
        const std::vector<std::pair<std::string, engine::Vector3>> placed{
            {"Obstacles/ShuttleBlock", {0, 0, 8}},     {"Obstacles/ShuttleBlock", {0, 0, 16}},
            {"Obstacles/CirclingBarrel", {-2, 0, 12}}, {"Obstacles/CrossingCar", {0, 0, 22}},
            {"Obstacles/SnowMan", {3, 0, 5}},          {"Obstacles/ChristmasTree", {-4, 0, 26}},
        };
        for (const auto& [path, at] : placed) {
            engine::TemplateResult t = resources.Load(path);
            if (!t) {
                loaded = false;
                return;
            }
            t.asset->Instantiate(at, engine::Quaternion(1, 0, 0, 0));
        }
        // Past the first frames, so the sequences and bodies are running.
        for (int i = 0; i < 30; ++i) {
            engine.Tick(engine::Time::FixedDeltaTime());
        }
    }
};

void BM_FourMovingObstacles(benchmark::State& state) {
    engine::Log::SetConsole(false);
    Street street;
    if (!street.loaded) {
        state.SkipWithError("an obstacle template did not load");
        return;
    }
    using Clock = std::chrono::steady_clock;
    constexpr int STEPS = 500;
    const float dt = engine::Time::FixedDeltaTime();
    const Clock::time_point stepStart = Clock::now();
    for (int i = 0; i < STEPS; ++i) {
        street.world.OnSimulate(dt);
    }
    const double stepSeconds = std::chrono::duration<double>(Clock::now() - stepStart).count() / STEPS;
    std::int64_t frames = 0;
    const Clock::time_point frameStart = Clock::now();
    for (auto _ : state) {
        street.engine.Tick(dt);
        ++frames;
    }
    const double frameSeconds = std::chrono::duration<double>(Clock::now() - frameStart).count() /
                                static_cast<double>(frames > 0 ? frames : 1);
    state.counters["bare_step_us"] = stepSeconds * 1e6;
    state.counters["frame_over_step"] = stepSeconds > 0.0 ? frameSeconds / stepSeconds : 0.0;
}
BENCHMARK(BM_FourMovingObstacles);

}
