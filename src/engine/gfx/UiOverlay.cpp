#include "engine/gfx/UiOverlay.h"

#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/UiRenderer.h"
#include "engine/ui/Canvas.h"

#include <utility>

namespace engine::gfx {

UiOverlay::UiOverlay(GfxSystem& gfx) {
    connection = gfx.Overlays().Subscribe([this](int w, int h) { Draw(w, h); });
}

UiOverlay::~UiOverlay() = default;

void UiOverlay::Draw(int width, int height) {
    if (!renderer) {
        renderer = std::make_unique<UiRenderer>();
    }
    ++frame;
    renderer->BeginFrame();
    std::uint64_t key = 0;
    for (ui::Canvas* canvas : ui::Canvas::All()) {
        canvas->UpdateLayout();
        building.Clear();
        canvas->BuildMesh(building);
        // A canvas drawn last frame at the same place in the order, with the same triangles, can
        // be drawn from the pixels the renderer kept of it.
        Layer& layer = layers[canvas];
        const bool unchanged = layer.lastFrame + 1 == frame && layer.mesh.SameAs(building);
        std::swap(layer.mesh, building);
        layer.lastFrame = frame;
        renderer->DrawLayer(std::uint64_t(reinterpret_cast<std::uintptr_t>(canvas)) ^ (++key << 48),
                            layer.mesh, unchanged, width, height);
    }
    renderer->EndFrame();
    for (auto it = layers.begin(); it != layers.end();) {
        it = it->second.lastFrame == frame ? std::next(it) : layers.erase(it);
    }
}

}
