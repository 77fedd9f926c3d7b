#include "ball/BallPhysics.h"
#include "ball/BallSettings.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int BEZIE_LAYER = 8;

// A stage-like scene: the ground on the bezie layer and a row of defenders beside the ball's path.
BallPhysics& Scene() {
    engine::GameObject& ground = engine::GameObject::Create("ground");
    ground.SetLayer(BEZIE_LAYER);
    ground.GetTransform().SetPosition(engine::Vector3(0, -0.5f, 150));
    ground.AddComponent<engine::BoxCollider>().SetSize(engine::Vector3(40, 1, 400));
    for (int i = 0; i < 24; ++i) {
        engine::GameObject& defender = engine::GameObject::Create("defender");
        defender.GetTransform().SetPosition(engine::Vector3(i % 2 ? 3.0f : -3.0f, 0.9f, 4.0f + 10.0f * i));
        defender.AddComponent<engine::BoxCollider>().SetSize(engine::Vector3(0.6f, 1.8f, 0.4f));
    }
    engine::GameObject& go = engine::GameObject::Create("ball");
    go.SetActive(false);
    go.GetTransform().SetPosition(engine::Vector3(0, 0.11f, 0));
    go.AddComponent<engine::SphereCollider>().SetRadius(0.11f);
    go.AddComponent<engine::Rigidbody>();
    BallPhysics& ball = go.AddComponent<BallPhysics>();
    BallSettings settings;
    settings.bezieLayer = BEZIE_LAYER;
    settings.yOffsetCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    ball.SetSettings(settings);
    go.SetActive(true);
    return ball;
}

// One physics step of the scene; with `flying` the ball flies a long curve (one sweep per step),
// otherwise it waits for its kick, which leaves the bare simulation step to compare with.
void RunSteps(benchmark::State& state, bool flying) {
    engine::Engine eng;
    eng.AddSystem<engine::PhysicsWorld>();
    BallPhysics& ball = Scene();
    BezieCurve curve;
    curve.offsetForSecond = engine::Vector3(1.0f, 0.0f, 100.0f);
    curve.offsetForThird = engine::Vector3(0.0f, 0.0f, 200.0f);
    curve.yOffsetEnd = 0.5f;
    for (auto _ : state) {
        if (flying && ball.CurrentBallState() != BallState::BeziePhysicsUpdate) {
            state.PauseTiming();
            ball.SetBallOnNewStage(engine::Vector3(0, 0.11f, 0));
            ball.Shot(curve);
            state.ResumeTiming();
        }
        eng.RunPhysicsSteps(1);
    }
}

void BM_BallCurveFlightStep(benchmark::State& state) {
    RunSteps(state, true);
}
void BM_BallWaitingStep(benchmark::State& state) {
    RunSteps(state, false);
}

}

BENCHMARK(BM_BallCurveFlightStep);
BENCHMARK(BM_BallWaitingStep);
