#pragma once

#include "engine/ui/UiTypes.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine::ui {
class UiMesh;
class UiTexture;
}

namespace engine::gfx {

/// Draws the UI's triangles (`ui::UiMesh`, screen pixels, origin bottom-left) with its own small
/// shaders (GLES 3.0-compatible): alpha blending, one draw per run of textured or untextured
/// triangles within a batch (untextured runs skip the texture read), scissor rectangles, textures
/// uploaded on first use and again when their pixels change. Needs a current GL context while it
/// lives; GL objects are released only if a context is still current when it goes.
class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// True when the shader compiled; a renderer that failed draws nothing.
    bool Ready() const { return program != 0 && plainProgram != 0 && alphaProgram != 0; }
    /// Draws `mesh` over the current framebuffer of `width` x `height` pixels (a frame of its own).
    void Render(const ui::UiMesh& mesh, int width, int height);

    /// Starts a frame drawn as layers, bottom first, with `DrawLayer`; `EndFrame` closes it.
    void BeginFrame();
    /// Draws `mesh` as the layer named `key` (stable from frame to frame, e.g. one per canvas).
    /// `unchanged` says the mesh is the same as at this key's call in the last frame: a layer whose
    /// shapes pile up is then drawn into a texture once and from there on as one quad, until it
    /// changes, the size changes or a frame passes without it.
    void DrawLayer(std::uint64_t key, const ui::UiMesh& mesh, bool unchanged, int width, int height);
    /// Ends the frame: layers not drawn in it and textures idle for long are released.
    void EndFrame();

    /// Draw calls of the last frame.
    int DrawCount() const { return draws; }
    /// Batches (texture and scissor changes) of the last frame.
    int BatchCount() const { return batchesDrawn; }
    /// Layers of the last frame drawn from their kept pixels.
    int KeptLayerCount() const { return layersKept; }

private:
    struct Layer {
        unsigned texture = 0;
        unsigned framebuffer = 0;
        int width = 0;
        int height = 0;
        bool valid = false;
        ui::Rect bounds;
        std::uint64_t lastFrame = 0;
    };

    void DrawMesh(const ui::UiMesh& mesh, int width, int height);
    // Hands the draws issued so far to the driver before a slow step (a texture's upload, a
    // program's first draw), so a software rasteriser's threads fill their pixels meanwhile.
    void HandOver();
    void Upload(const ui::UiTexture& texture);
    static ui::Rect Bounds(const ui::UiMesh& mesh, int width, int height);
    static float CoveredPixels(const ui::UiMesh& mesh);
    bool KeepPixels(Layer& layer, const ui::UiMesh& mesh, int width, int height);
    void DrawKept(const Layer& layer, int width, int height);
    static void ReleaseLayer(Layer& layer);

    struct GpuTexture {
        unsigned name = 0;
        std::uint64_t version = 0;
        std::uint64_t lastFrame = 0;
    };

    unsigned program = 0;
    unsigned plainProgram = 0;
    int plainScreenLocation = -1;
    unsigned alphaProgram = 0;
    int alphaScreenLocation = -1;
    int alphaTextureLocation = -1;
    int alphaReachLocation = -1;
    unsigned vao = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    int screenLocation = -1;
    int modeLocation = -1;
    int textureLocation = -1;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    std::unordered_map<std::uint64_t, Layer> layers;
    // Programs drawn with at least once: a program's first draw builds its pipeline in the driver.
    std::vector<unsigned> programsDrawn;
    int unflushedDraws = 0;
    std::uint64_t frame = 0;
    int draws = 0;
    int batchesDrawn = 0;
    int layersKept = 0;
};

}
