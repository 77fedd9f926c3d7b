#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/RenderSettings.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine::gfx {

/// Draws a prepared `DrawList` with OpenGL 3.3 core (shaders written to also build as GLES 3.0):
/// sky or clear colour, opaque batches front to back with optional outlines, blob shadows,
/// transparent batches back to front, trails and particles. Needs a current GL context for its
/// whole life.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// True when every shader compiled; a renderer that failed draws nothing.
    bool Ready() const { return ready; }
    /// Draws one frame into the `width` × `height` pixels of the current framebuffer whose
    /// bottom-left corner is at (`x`, `y`); nothing outside them is touched.
    void Render(const engine::DrawList& list, const engine::RenderSettings& settings, int width, int height,
                int x = 0, int y = 0);

    /// Draw calls and triangles of the last frame.
    int DrawCount() const { return draws; }
    std::size_t TriangleCount() const { return triangles; }

    /// Hands the batches issued so far to the driver (a flush) each time another `count` of their
    /// triangles has been issued; 0 (the default) never does. A software rasteriser's threads then
    /// start on the first part of a frame while the rest is still being issued: worth it only
    /// where the frame is shown by a swap that waits for the whole of it, since every part adds
    /// a pass over the picture's tiles.
    void SetFlushTriangles(std::size_t count) { flushTriangles = count; }
    std::size_t FlushTriangles() const { return flushTriangles; }
    /// Flushes made by the last frame's batches.
    int FlushCount() const { return flushes; }

private:
    struct GpuMesh;
    struct Programs;
    GpuMesh& Upload(const engine::Mesh& mesh);
    void DrawBatches(const engine::DrawList& list, const std::vector<engine::DrawBatch>& batches);
    void CountTriangles(std::size_t count);
    void PointInstances(std::uint32_t firstInstance);
    void DrawSky(const engine::DrawList& list, const engine::RenderSettings& settings);
    void DrawShadows(const engine::DrawList& list);
    void DrawTrails(const engine::DrawList& list);
    void DrawParticles(const engine::DrawList& list, const std::vector<engine::Billboard>& particles);
    void EvictUnused();

    bool ready = false;
    std::unique_ptr<Programs> programs;
    std::unordered_map<const engine::Mesh*, std::unique_ptr<GpuMesh>> meshes;
    unsigned instanceBuffer = 0;
    unsigned quadVao = 0;
    unsigned quadBuffer = 0;
    unsigned spriteBuffer = 0;
    unsigned trailVao = 0;
    unsigned trailVertexBuffer = 0;
    unsigned trailIndexBuffer = 0;
    unsigned skyVao = 0;
    std::uint64_t frame = 0;
    int draws = 0;
    std::size_t triangles = 0;
    std::size_t flushTriangles = 0;
    std::size_t trianglesSinceFlush = 0;
    int flushes = 0;
};

}
