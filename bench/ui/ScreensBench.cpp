/*
 * Times the UI while it switches between the end screen and the menu. One pass is 60 frames, so a
 * reported 30 ms means 0.5 ms a frame on average, and a separate counter keeps the single slowest
 * frame, which that average would hide.
 */
#include "common/TouchManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiMesh.h"
#include "ui/UiManager.h"
#include "ui/UiScreens.h"
#include "ui/UiSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

// One round: the end screen is built and plays its show for 30 frames, then hides behind the menu
// for 30 frames; every frame runs the engine and builds the UI's triangles as drawing would.
void BM_ScreenShowHide_End(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Screen::SetSize(1080, 1920);
    engine::Engine eng;
    auto& events = eng.AddSystem<engine::ui::EventSystem>();
    engine::GameObject::Create("TouchManager").AddComponent<TouchManager>().SetMainEventSystem(&events);
    const Ui::UiSettings settings = Ui::UiSettings::LoadOrDefault();
    Ui::UiManager& manager = Ui::UiScreens::CreateUi(0, &settings);
    // Lets the first frames after the UI is created pass untimed.
    eng.RunFrames(30);
    engine::ui::UiMesh mesh;
    // Kept across all rounds of one run, so it is a maximum and not a mean.
    double slowest = 0.0;
    auto frame = [&] {
        const auto start = std::chrono::steady_clock::now();
        eng.Tick(1.0f / 60.0f);
        // Emptied within the timed span, so each frame holds only its own triangles.
        mesh.Clear();
        engine::ui::Canvas::BuildAll(mesh);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        slowest = std::max(slowest, ms);
    };
    for (auto _ : state) {
        manager.SHOW_TEST_SCREEN(Ui::ScreenType::End);
        for (int i = 0; i < 30; ++i) {
            frame();
        }
        manager.SHOW_TEST_SCREEN(Ui::ScreenType::Menu);
        for (int i = 0; i < 30; ++i) {
            frame();
        }
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["slowest_frame_ms"] = slowest;
    // The console setting outlives this function, so it is put back for whatever runs next.
    engine::Log::SetConsole(true);
}
BENCHMARK(BM_ScreenShowHide_End)->Unit(benchmark::kMillisecond);

}
