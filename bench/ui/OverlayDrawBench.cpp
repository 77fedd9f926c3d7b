#include "common/TouchManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/UiOverlay.h"
#include "engine/gfx/UiRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiMesh.h"
#include "platform/sdl/SdlWindow.h"
#include "ui/GDPRPopup.h"
#include "ui/ScreenType.h"
#include "ui/UiManager.h"
#include "ui/UiScreens.h"
#include "ui/UiSettings.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int WIDTH = 720;
constexpr int HEIGHT = 1280;

// Pixels the mesh's triangles cover, in screens (all of them, or only the textured ones): every one
// is blended, so this is the overlay's fill cost when nothing is kept as pixels.
double BlendedScreens(const engine::ui::UiMesh& mesh, bool texturedOnly) {
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    double area = 0.0;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        if (texturedOnly && v[idx[i]].uv.x < 0.0f) {
            continue;
        }
        const engine::Vector2 a = v[idx[i]].position;
        const engine::Vector2 b = v[idx[i + 1]].position;
        const engine::Vector2 c = v[idx[i + 2]].position;
        area += std::fabs(double((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y))) * 0.5;
    }
    return area / double(WIDTH * HEIGHT);
}

// The game's screens on a 720 x 1280 GL surface (Mesa's software renderer where there is no GPU),
// with the consent popup open over the menu as on a fresh save, or the game screen as during play.
// A frame is the engine's: the UI's animations, layout, triangles, drawing and the wait for the
// pixels; nothing 3D is drawn but the clear.
struct OverlayScene {
    explicit OverlayScene(bool popup) {
        engine::Log::SetConsole(false);
        auto window = platform::SdlWindow::Create(Options());
        if (!window) {
            return;
        }
        gfx = &eng.AddSystem<engine::gfx::GfxSystem>(std::move(window));
        gfx->SetQualityOverrides(0, 1.0f);
        overlay = &eng.AddSystem<engine::gfx::UiOverlay>(*gfx);
        engine::Screen::SetSize(WIDTH, HEIGHT);
        auto& events = eng.AddSystem<engine::ui::EventSystem>();
        engine::GameObject::Create("TouchManager").AddComponent<TouchManager>().SetMainEventSystem(&events);
        settings = Ui::UiSettings::LoadOrDefault();
        Ui::UiManager& manager = Ui::UiScreens::CreateUi(0, &settings);
        eng.RunFrames(2);
        if (popup) {
            engine::ui::Canvas& canvas = engine::ui::Canvas::Create("PopupCanvas", 10);
            Ui::GDPRPopup::Create(canvas.GetTransform()).Show({});
        } else {
            manager.SHOW_TEST_SCREEN(Ui::ScreenType::Game);
        }
        // Past every show animation, so the frames measured are the steady ones.
        for (int i = 0; i < 90; ++i) {
            Frame();
        }
    }
    ~OverlayScene() { engine::Log::SetConsole(true); }

    static platform::WindowOptions Options() {
        platform::WindowOptions o = platform::WindowOptions::OffscreenCapture();
        o.width = WIDTH;
        o.height = HEIGHT;
        return o;
    }

    void Frame() { eng.Tick(1.0f / 60.0f); }

    void Report(benchmark::State& state) {
        engine::ui::Canvas::BuildAll(mesh);
        const engine::gfx::UiRenderer& renderer = *overlay->GetRenderer();
        state.counters["vertices"] = double(mesh.Vertices().size());
        state.counters["draws"] = renderer.DrawCount();
        state.counters["kept_layers"] = renderer.KeptLayerCount();
        state.counters["blended_screens"] = BlendedScreens(mesh, false);
        state.counters["textured_screens"] = BlendedScreens(mesh, true);
    }

    engine::Engine eng;
    engine::gfx::GfxSystem* gfx = nullptr;
    engine::gfx::UiOverlay* overlay = nullptr;
    Ui::UiSettings settings;
    engine::ui::UiMesh mesh;
};

void DrawOverlay(benchmark::State& state, bool popup) {
    OverlayScene scene(popup);
    if (!scene.overlay || !scene.overlay->GetRenderer() || !scene.overlay->GetRenderer()->Ready()) {
        state.SkipWithError("no OpenGL 3.3 context can be made here");
        return;
    }
    for (auto _ : state) {
        scene.Frame();
    }
    scene.Report(state);
}

// The consent popup over the menu: the overlay of a fresh save's first minute. Run it as the game
// runs on a weak machine: LP_NUM_THREADS=2 taskset -c 2,3 bench_ui --benchmark_filter=Overlay
void BM_UiOverlayDraw_PopupOverMenu(benchmark::State& state) {
    DrawOverlay(state, true);
}
BENCHMARK(BM_UiOverlayDraw_PopupOverMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

// The heads-up counters and stage bar over play.
void BM_UiOverlayDraw_GameScreen(benchmark::State& state) {
    DrawOverlay(state, false);
}
BENCHMARK(BM_UiOverlayDraw_GameScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}
