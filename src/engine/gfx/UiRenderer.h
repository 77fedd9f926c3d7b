#pragma once

#include <cstdint>
#include <unordered_map>

namespace engine::ui {
class UiMesh;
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
    /// Draws `mesh` over the current framebuffer of `width` x `height` pixels.
    void Render(const ui::UiMesh& mesh, int width, int height);
    /// Draw calls of the last `Render`.
    int DrawCount() const { return draws; }
    /// Batches (texture and scissor changes) of the last `Render`.
    int BatchCount() const { return batchesDrawn; }

private:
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
    std::uint64_t frame = 0;
    int draws = 0;
    int batchesDrawn = 0;
};

}
