#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/ui/UiMesh.h"

#include <memory>

namespace engine::gfx {

class GfxSystem;
class UiRenderer;

/// Draws every canvas over the 3D scene each frame: hooks into the window's overlay pass, runs the
/// UI layout, builds the frame's triangles and hands them to a `UiRenderer` (made on the first
/// frame, inside the GL context). Add it to the engine after the `GfxSystem` it draws for.
class UiOverlay final : public EngineSystem {
public:
    explicit UiOverlay(GfxSystem& gfx);
    ~UiOverlay() override;

    /// Triangles of the last drawn frame.
    const ui::UiMesh& LastMesh() const { return mesh; }
    /// The renderer, or nullptr before the first frame.
    UiRenderer* GetRenderer() const { return renderer.get(); }

private:
    void Draw(int width, int height);

    Connection connection;
    std::unique_ptr<UiRenderer> renderer;
    ui::UiMesh mesh;
};

}
