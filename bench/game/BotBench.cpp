/*
 * Times SwipeSolver::Solve on a stage crowded with blockers. HardStage loads the stage and adds
 * ground, people and a wall; the benchmark adds the ball, a camera and the input component, runs
 * one frame and builds the solver. The loop then solves the same scene repeatedly with no frame in
 * between, and the last plan's prediction becomes a counter.
 */
#include "ball/Ball.h"
#include "ball/BallSettings.h"
#include "ball/BezieControll.h"
#include "bot/SwipeSolver.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "levels/FootballGoal.h"
#include "levels/Stage.h"
#include "levels/StageComponentTypes.h"

#include <benchmark/benchmark.h>

namespace {

// A hard stage: the shipped example with a keeper on the goal line, three defenders across the
// straight line and a wall in front of them, so most swipes are stopped and the search runs long.
Stage* HardStage() {
    // Needs a live engine with the Resources system, which the caller adds first.
    StageComponentTypes::Register();
    engine::TemplateResult loaded = engine::Resources::Instance()->Load("Stages/Field/Field_Example");
    if (!loaded) {
        return nullptr;
    }
    Stage* stage = loaded.asset->Instantiate().GetComponent<Stage>();
    engine::GameObject& ground = engine::GameObject::Create("Ground");
    ground.SetLayer(8);
    // The box is 1 high and centred at -0.5, so its top lies at y = 0. Along z it reaches from -25
    // to 55.
    ground.GetTransform().SetPosition({0.0f, -0.5f, 15.0f});
    ground.AddComponent<engine::BoxCollider>().SetSize({60.0f, 1.0f, 80.0f});
    // The blockers are placed back from the first goal, so the stage must have at least one.
    const float goalZ = stage->FootballGoals().front()->GetTransform().Position().z;
    // Pairs of x and z. With the goal at z = 30, the keeper stands at 29.5, the outer defenders at
    // 23, the middle one at 22, and the wall below at 18.
    const float people[][2] = {
        {0.0f, goalZ - 0.5f}, {-1.2f, goalZ - 7.0f}, {0.0f, goalZ - 8.0f}, {1.2f, goalZ - 7.0f}};
    for (const auto& at : people) {
        engine::GameObject& person = engine::GameObject::Create("Defender");
        // A height of 0.9 is half the capsule's 1.8, which puts its lower end on the ground.
        person.GetTransform().SetPosition({at[0], 0.9f, at[1]});
        auto& capsule = person.AddComponent<engine::CapsuleCollider>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.8f);
    }
    engine::GameObject& wall = engine::GameObject::Create("Wall");
    wall.GetTransform().SetPosition({0.0f, 1.0f, goalZ - 12.0f});
    wall.AddComponent<engine::BoxCollider>().SetSize({1.6f, 2.0f, 0.4f});
    return stage;
}

void BM_BotSolve(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine eng;
    eng.AddSystem<engine::PhysicsWorld>();
    eng.AddSystem<engine::Resources>();
    Stage* stage = HardStage();
    std::optional<BallSettings> settings = BallSettings::Load();
    // Both are checked before the first use: HardStage returns null when the template fails to
    // load, and the settings are dereferenced just below.
    if (!stage || !settings) {
        state.SkipWithError("the example stage or the ball tuning does not load");
        return;
    }
    Ball& ball = Ball::Create(*settings, stage->BallPosition());
    engine::GameObject& cam = engine::GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    cam.GetTransform().SetPosition(stage->BallPosition() + engine::Vector3(0.0f, 2.4f, -3.8f));
    cam.GetTransform().SetEulerAngles({16, 0, 0});
    BezieControll& input = engine::GameObject::Create("KickSurface").AddComponent<BezieControll>();
    eng.RunFrames(1);
    // Takes the camera from Camera::Main(), so the camera has to be set up by now.
    const SwipeSolver solver(input, engine::Camera::Main());
    // Each pass overwrites this, so the counter shows the last plan only.
    bool scores = false;
    for (auto _ : state) {
        const SwipePlan plan = solver.Solve(*stage, *ball.BallPhysics());
        scores = plan.prediction.scores;
        benchmark::DoNotOptimize(plan);
    }
    state.counters["scores"] = scores ? 1.0 : 0.0;
    engine::Log::SetConsole(true);
}
BENCHMARK(BM_BotSolve)->Unit(benchmark::kMillisecond);

}
