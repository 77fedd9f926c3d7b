/*
 * Compares the cost per frame of taking an effect from a pool and giving it back with the cost of
 * instantiating and destroying the same effect. Both benchmarks parse one template up front,
 * outside the timed loop, and tick the engine inside it, so each figure includes a whole engine
 * frame.
 */
#include "common/CommonComponentTypes.h"
#include "common/PoolManager.h"
#include "common/PoolObject.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class Sparkle : public engine::Component {};

// An effect shaped like the game's: a root with a marker and a handful of emitter children.
std::shared_ptr<const engine::Template> Effect() {
    CommonComponentTypes::Register();
    engine::ComponentRegistry::Instance().Register<Sparkle>("BenchSparkle");
    std::string children;
    // Child i sits at height i, from 0 to 5, and the comma goes before all but the first to keep
    // the JSON array valid. With the root's own marker, one instance carries seven Sparkle
    // components.
    for (int i = 0; i < 6; ++i) {
        children += std::string(i ? "," : "") + R"({"name": "Emitter", "transform": {"position": [0, )" +
                    std::to_string(i) + R"(, 0]}, "components": [{"type": "BenchSparkle"}]})";
    }
    std::vector<std::string> errors;
    return engine::Template::ParseText(
        R"({"name": "Hit", "components": [{"type": "PoolObject", "Name": "hit"},
        {"type": "BenchSparkle"}], "children": [)" +
            children + "]}",
        "bench.prefab", errors);
}

// One effect per frame taken from the pool and given back.
void BM_PoolPopPush(benchmark::State& state) {
    engine::Engine eng;
    auto effect = Effect();
    PoolManager& pool = engine::GameObject::Create("Pool").AddComponent<PoolManager>();
    for (auto _ : state) {
        Sparkle* s = pool.Pop<Sparkle>(*effect, engine::Vector3(1.0f, 0.0f, 2.0f), nullptr);
        // Given back before the tick, so no more than one instance is out of the pool at a time.
        pool.Push(s->GetGameObject());
        eng.Tick(1.0f / 60.0f);
    }
}
BENCHMARK(BM_PoolPopPush);

// The same effect made afresh and destroyed every frame.
void BM_InstantiateDestroy(benchmark::State& state) {
    engine::Engine eng;
    auto effect = Effect();
    for (auto _ : state) {
        engine::GameObject& object = effect->Instantiate();
        object.GetTransform().SetPosition(engine::Vector3(1.0f, 0.0f, 2.0f));
        engine::GameObject::Destroy(object);
        eng.Tick(1.0f / 60.0f);
    }
}
BENCHMARK(BM_InstantiateDestroy);

}
