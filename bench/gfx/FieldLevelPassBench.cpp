// The 3D pass of the level tools/perf measures (a three-stage field level with stands and twelve
// defenders, as the bot sees it from its first kick spot), drawn alone and finished on this
// machine's GL driver (Mesa's software renderer where there is no GPU) at 720 x 1280: with the far
// detail cuts the game makes (coarse stand-ins for meshes a few pixels across, no outlines thinner
// than half a pixel) and with every mesh in full detail, alternated in the same run. Counters
// "reduced_ms", "full_ms", "saved" (the share of the full pass saved) and the triangles of each.

#include "OffscreenGame.h"
#include "app/GameScene.h"
#include "characters/Enemy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/Renderer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/EventSystem.h"
#include "levels/LevelManager.h"
#include "levels/Stage.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/sdl/SdlWindow.h"
#include "ui/PopupManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <epoxy/gl.h>

namespace {

void BM_FieldLevelPass(benchmark::State& state) {
    bench_gfx::OffscreenGame game(false);
    if (!game.Ready()) {
        state.SkipWithError("no OpenGL 3.3 context can be made here");
        return;
    }
    engine::Engine& engine = game.engine;
    engine::gfx::GfxSystem& gfx = *game.gfx;
    platform::MemoryKeyValueStore& store = game.store;
    store.SetInt(LevelManager::LAST_COMPLETED_LEVEL, 12);
    engine::Random::InitState(25);
    std::size_t defenders = 0;
    engine::Connection counted = LevelManager::OnLevelCreated.Subscribe(
        [&defenders](const std::vector<engine::Ref<Stage>>& stages, int, bool) {
            defenders = 0;
            for (const engine::Ref<Stage>& stage : stages) {
                if (const Stage* s = stage.Get()) {
                    defenders += s->GetGameObject().GetComponentsInChildren<Enemy>(true).size();
                }
            }
        });
    {
        app::GameScene scene(store);
        scene.Build();
        engine.RunFrames(240);
        engine::Camera* camera = engine::Camera::Main();
        if (!camera) {
            state.SkipWithError("the game scene has no camera");
            return;
        }
        engine::gfx::Renderer& renderer = *gfx.GetRenderer();
        engine::DrawList list;
        using Clock = std::chrono::steady_clock;
        double reduced = 0.0;
        double full = 0.0;
        std::size_t reducedTriangles = 0;
        std::size_t fullTriangles = 0;
        int frames = 0;
        for (auto _ : state) {
            for (bool cut : {true, false}) {
                const Clock::time_point start = Clock::now();
                list.SetReduceDetail(cut);
                list.Prepare(*camera);
                renderer.Render(list, engine::RenderSettings::Current(), 720, 1280);
                glFinish();
                (cut ? reduced : full) += std::chrono::duration<double>(Clock::now() - start).count();
                (cut ? reducedTriangles : fullTriangles) = renderer.TriangleCount();
            }
            ++frames;
        }
        if (frames > 0) {
            state.counters["reduced_ms"] = reduced / frames * 1e3;
            state.counters["full_ms"] = full / frames * 1e3;
            state.counters["saved"] = full > 0.0 ? (full - reduced) / full : 0.0;
            state.counters["reduced_triangles"] = double(reducedTriangles);
            state.counters["full_triangles"] = double(fullTriangles);
            state.counters["defenders"] = double(defenders);
        }
    }
}

}

BENCHMARK(BM_FieldLevelPass)->Unit(benchmark::kMillisecond)->MinTime(2.0);
