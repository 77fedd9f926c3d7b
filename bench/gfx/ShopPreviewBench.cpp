// Drawn frames of the running game with the shop open, with the shop's preview pass (the dancing
// figure drawn into the spotlight's texture) and without it, alternated in the same run on this
// machine's GL driver (Mesa's software renderer where there is no GPU): counters "with_ms",
// "without_ms", "pass_over_frame" (the pass's share of a frame without it), and the draw calls of
// the pass and of the game's own view. A 720 x 1280 window, full render scale, no multisampling.

#include "OffscreenGame.h"
#include "app/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/gfx/CameraTextures.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/UiOverlay.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/sdl/SdlWindow.h"
#include "ui/PopupManager.h"
#include "ui/ShopWindow.h"
#include "ui/SkinWindowDrawer.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_ShopPreviewPass(benchmark::State& state) {
    bench_gfx::OffscreenGame game(true);
    if (!game.Ready()) {
        state.SkipWithError("no OpenGL 3.3 context can be made here");
        return;
    }
    engine::Engine& engine = game.engine;
    engine::gfx::GfxSystem& gfx = *game.gfx;
    engine::ui::EventSystem& events = *game.events;
    platform::MemoryKeyValueStore& store = game.store;
    {
        app::GameScene scene(store);
        scene.Build();
        engine.RunFrames(90);
        engine::GameObject* shopButton = engine::ui::Canvas::FindElement("ShopButton");
        if (!shopButton || !events.Click(*shopButton)) {
            state.SkipWithError("the menu's shop button cannot be pressed");
            return;
        }
        engine.RunFrames(60);
        engine::GameObject* shop = engine::ui::Canvas::FindElement("ShopWindow");
        Ui::ShopWindow* opened = shop ? shop->GetComponent<Ui::ShopWindow>() : nullptr;
        engine::Camera* preview = opened && opened->Drawer() ? opened->Drawer()->ViewCamera() : nullptr;
        if (!preview) {
            state.SkipWithError("the shop's preview did not open");
            return;
        }
        using Clock = std::chrono::steady_clock;
        double with = 0.0;
        double without = 0.0;
        int frames = 0;
        for (auto _ : state) {
            for (bool on : {true, false}) {
                preview->SetEnabled(on);
                const Clock::time_point start = Clock::now();
                engine.RunFrames(1);
                (on ? with : without) += std::chrono::duration<double>(Clock::now() - start).count();
            }
            ++frames;
        }
        preview->SetEnabled(true);
        if (frames > 0) {
            state.counters["with_ms"] = with / frames * 1e3;
            state.counters["without_ms"] = without / frames * 1e3;
            state.counters["pass_over_frame"] = without > 0.0 ? (with - without) / without : 0.0;
            state.counters["pass_draws"] = gfx.GetCameraTextures()->LastDrawList().DrawCount();
            state.counters["frame_draws"] = gfx.LastDrawList().DrawCount();
        }
    }
}

}

BENCHMARK(BM_ShopPreviewPass)->Unit(benchmark::kMillisecond)->MinTime(2.0);
