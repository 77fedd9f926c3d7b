#include "ball/Aim.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/RenderComponentTypes.h"

#include <benchmark/benchmark.h>

namespace {

// One drag movement with the shipped aim: every dot of a 12 m bend destroyed and re-made with its own
// material, then the frame that really removes the old dots.
void BM_AimRedrawPerDragFrame(benchmark::State& state) {
    engine::RenderComponentTypes::Register();
    engine::Engine engine;
    engine.AddSystem<engine::Resources>();
    engine::GameObject& ball = engine::GameObject::Create("ball");
    Aim& aim = engine::GameObject::Create("Aim").AddComponent<Aim>();
    aim.SetBallTransform(ball.GetTransform());
    BezieCurve curve;
    curve.offsetForSecond = engine::Vector3(2.0f, 0.0f, 6.0f);
    curve.offsetForThird = engine::Vector3(0.0f, 0.0f, 12.0f);
    curve.yOffsetEnd = 1.2f;
    for (auto _ : state) {
        aim.UpdateAim(curve);
        engine.Tick(1.0f / 60.0f);
    }
    state.counters["dots"] = double(aim.ExistedCircles().size());
}
BENCHMARK(BM_AimRedrawPerDragFrame);

}
