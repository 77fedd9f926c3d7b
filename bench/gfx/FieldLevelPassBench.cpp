// The 3D pass of the level tools/perf measures (a three-stage field level with stands and twelve
// defenders, as the bot sees it from its first kick spot), drawn alone and finished on this
// machine's GL driver (Mesa's software renderer where there is no GPU) at 720 x 1280: with the
// detail cuts the game makes (the kicker's own stand-in, coarse stand-ins for meshes a few pixels
// across, no outlines thinner than half a pixel), the same with the kicker in full detail, and with
// every mesh in full detail, alternated in the same run. Counters "reduced_ms", "kicker_full_ms",
// "full_ms", "saved" (the share of the full pass saved), "kicker_saved" (the share of the pass with
// the kicker in full detail that his stand-in saves) and the triangles of each.

#include "OffscreenGame.h"
#include "app/GameScene.h"
#include "characters/Enemy.h"
#include "characters/HumanInfo.h"
#include "characters/HumanoidRig.h"
#include "characters/Player.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/Renderer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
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
        engine::SkinnedMeshRenderer* kicker = nullptr;
        for (engine::GameObject* root : engine.ActiveScene().RootObjects()) {
            for (Player* player : root->GetComponentsInChildren<Player>(true)) {
                HumanInfo* human = player->CurrentHumanInfo();
                if (human && human->Body()) {
                    kicker = HumanoidRig::BodyRenderer(*human->Body());
                }
            }
        }
        if (!kicker) {
            state.SkipWithError("the level has no kicker");
            return;
        }
        const std::vector<engine::SkinnedMeshRenderer::DetailLevel> kickerLevels = kicker->DetailLevels();
        engine::gfx::Renderer& renderer = *gfx.GetRenderer();
        engine::DrawList list;
        using Clock = std::chrono::steady_clock;
        // 0: the game's cuts, 1: the same with the kicker in full detail, 2: everything in full.
        double seconds[3] = {0.0, 0.0, 0.0};
        std::size_t triangles[3] = {0, 0, 0};
        int frames = 0;
        for (auto _ : state) {
            for (int way : {0, 1, 2}) {
                kicker->SetDetailLevels(way == 0 ? kickerLevels
                                                 : std::vector<engine::SkinnedMeshRenderer::DetailLevel>{});
                const Clock::time_point start = Clock::now();
                list.SetReduceDetail(way < 2);
                list.Prepare(*camera);
                renderer.Render(list, engine::RenderSettings::Current(), 720, 1280);
                glFinish();
                seconds[way] += std::chrono::duration<double>(Clock::now() - start).count();
                triangles[way] = renderer.TriangleCount();
            }
            ++frames;
        }
        kicker->SetDetailLevels(kickerLevels);
        if (frames > 0) {
            state.counters["reduced_ms"] = seconds[0] / frames * 1e3;
            state.counters["kicker_full_ms"] = seconds[1] / frames * 1e3;
            state.counters["full_ms"] = seconds[2] / frames * 1e3;
            state.counters["saved"] = seconds[2] > 0.0 ? (seconds[2] - seconds[0]) / seconds[2] : 0.0;
            state.counters["kicker_saved"] = seconds[1] > 0.0 ? (seconds[1] - seconds[0]) / seconds[1] : 0.0;
            state.counters["reduced_triangles"] = double(triangles[0]);
            state.counters["kicker_full_triangles"] = double(triangles[1]);
            state.counters["full_triangles"] = double(triangles[2]);
            state.counters["defenders"] = double(defenders);
        }
    }
}

}

BENCHMARK(BM_FieldLevelPass)->Unit(benchmark::kMillisecond)->MinTime(2.0);
