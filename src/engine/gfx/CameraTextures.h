#pragma once

#include "engine/render/DrawList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {
class RenderTexture;
struct RenderSettings;
}

namespace engine::gfx {

class Renderer;

/// The texture passes of a frame: every active, enabled camera with a target texture is drawn into
/// that texture (clearing to the camera's background colour, no sky), ahead of the screen's view.
/// Each live `RenderTexture` gets one framebuffer (a colour texture, linear filtered, and a depth
/// buffer), made on its first pass and remade when its size changes; the framebuffer of a texture
/// nobody refers to any more is released at the next `Draw`. With no such camera a frame costs one
/// look over the cameras. Needs a current GL context while it lives.
class CameraTextures {
public:
    CameraTextures() = default;
    ~CameraTextures();
    CameraTextures(const CameraTextures&) = delete;
    CameraTextures& operator=(const CameraTextures&) = delete;

    /// Draws the cameras with `renderer` under `settings`, each texture at `scale` (0..1] of its
    /// pixels (the 3D pass's render quality). Leaves framebuffer 0 bound.
    void Draw(Renderer& renderer, const RenderSettings& settings, float scale);

    /// Cameras drawn by the last `Draw`.
    int PassCount() const { return passes; }
    /// Framebuffers held now, one per texture drawn and still referred to.
    std::size_t TargetCount() const { return targets.size(); }
    /// The draw list of the last camera drawn.
    const DrawList& LastDrawList() const { return drawList; }

private:
    struct Target {
        std::weak_ptr<RenderTexture> texture;
        unsigned framebuffer = 0;
        unsigned color = 0;
        unsigned depth = 0;
        int width = 0;
        int height = 0;
        bool failed = false;
    };

    bool Bind(Target& target, int width, int height);
    static void Release(Target& target);
    void ReleaseUnreferenced();

    std::unordered_map<std::uint64_t, Target> targets;
    DrawList drawList;
    int passes = 0;
};

}
