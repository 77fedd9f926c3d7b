#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/ui/UiMesh.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine::gfx {

class GfxSystem;
class UiRenderer;

/// Draws every canvas over the 3D scene each frame: hooks into the window's overlay pass, runs the
/// UI layout, builds each canvas's triangles and hands them to a `UiRenderer` (made on the first
/// frame, inside the GL context) as one layer per canvas, telling it which canvases look exactly as
/// they did in the last frame. Add it to the engine after the `GfxSystem` it draws for.
class UiOverlay final : public EngineSystem {
public:
    explicit UiOverlay(GfxSystem& gfx);
    ~UiOverlay() override;

    /// The renderer, or nullptr before the first frame.
    UiRenderer* GetRenderer() const { return renderer.get(); }

private:
    struct Layer {
        ui::UiMesh mesh;
        std::uint64_t lastFrame = 0;
    };

    void Draw(int width, int height);

    Connection connection;
    std::unique_ptr<UiRenderer> renderer;
    std::unordered_map<const void*, Layer> layers;
    ui::UiMesh building;
    std::uint64_t frame = 0;
};

}
