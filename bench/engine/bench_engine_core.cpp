/*
 * Measures what one Engine::Tick costs under three loads: a thousand components moving their
 * objects, ten thousand tweens, and ten thousand routines waiting for the next frame. Each
 * benchmark builds its load on a fresh Engine and ticks once before the loop, so first-frame work
 * stays out of the timed ticks of 1/60 s.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Tweens.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

// A little work per frame, as a typical game component does.
class Spinner : public Component {
public:
    float phase = 0.0f;
    void Update() override {
        phase += 0.5f;
        // Steps of 0.5 are exact in a float: the 200th update reaches 100.0 and passes, the 201st
        // gives 100.5 and wraps to 0. The position therefore changes on every call.
        if (phase > 100.0f) {
            phase = 0.0f;
        }
        GetTransform().SetLocalPosition(Vector3(phase, 0.0f, 0.0f));
    }
};

class RoutineOwner : public Component {};

// The suspended coroutine keeps the reference, so the counter must outlive the last resume.
Routine WaitFramesForever(int& resumes) {
    for (;;) {
        co_await NextFrame();
        ++resumes;
    }
}

void BM_Frame_1000Objects(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) {
        GameObject::Create("spinner").AddComponent<Spinner>();
    }
    engine.Tick(1.0f / 60.0f);
    for (auto _ : state) {
        engine.Tick(1.0f / 60.0f);
    }
}
BENCHMARK(BM_Frame_1000Objects)->Unit(benchmark::kMicrosecond);

void BM_Tweens_10000(benchmark::State& state) {
    Engine engine;
    // Both vectors get their full size here and must not grow later: the tween lambdas keep
    // references to the elements.
    std::vector<float> floats(5000, 0.0f);
    std::vector<Vector3> vectors(5000, Vector3(0.0f));
    for (std::size_t i = 0; i < floats.size(); ++i) {
        float& f = floats[i];
        // Capturing f by reference binds to the vector element, so the lambdas stay valid after
        // this iteration ends.
        Tweens::To([&f] { return f; }, [&f](float v) { f = v; }, 10.0f, 2.0f).SetLoops(-1, LoopType::Yoyo);
    }
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        Vector3& v = vectors[i];
        Tweens::To([&v] { return v; }, [&v](const Vector3& x) { v = x; }, Vector3(1.0f, 2.0f, 3.0f), 3.0f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Restart);
    }
    engine.Tick(1.0f / 60.0f);
    for (auto _ : state) {
        engine.Tick(1.0f / 60.0f);
    }
    state.counters["tweens"] = static_cast<double>(Tweens::ActiveCount());
}
BENCHMARK(BM_Tweens_10000)->Unit(benchmark::kMicrosecond);

void BM_Routines_10000(benchmark::State& state) {
    Engine engine;
    int resumes = 0;
    for (int i = 0; i < 100; ++i) {
        auto& owner = GameObject::Create("owner").AddComponent<RoutineOwner>();
        for (int j = 0; j < 100; ++j) {
            owner.StartRoutine(WaitFramesForever(resumes));
        }
    }
    engine.Tick(1.0f / 60.0f);
    for (auto _ : state) {
        engine.Tick(1.0f / 60.0f);
    }
    // The + 1 is the warm-up tick, whose resumes are counted too. With 100 timed ticks and one
    // resume per routine and tick, 1,010,000 / 101 gives 10,000.
    state.counters["resumed_per_frame"] =
        static_cast<double>(resumes) / static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_Routines_10000)->Unit(benchmark::kMicrosecond);

}
