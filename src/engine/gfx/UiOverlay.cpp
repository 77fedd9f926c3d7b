#include "engine/gfx/UiOverlay.h"

#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/UiRenderer.h"
#include "engine/ui/Canvas.h"

namespace engine::gfx {

UiOverlay::UiOverlay(GfxSystem& gfx) {
    connection = gfx.Overlays().Subscribe([this](int w, int h) { Draw(w, h); });
}

UiOverlay::~UiOverlay() = default;

void UiOverlay::Draw(int width, int height) {
    if (!renderer) {
        renderer = std::make_unique<UiRenderer>();
    }
    ui::Canvas::BuildAll(mesh);
    renderer->Render(mesh, width, height);
}

}
