#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/RenderQuality.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Surface.h"
#include "engine/render/DrawList.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace engine::gfx {

class CameraTextures;

/// The engine's drawing service on a window (any `Surface`). `OnInput` polls the window into `engine::Input`
/// (a close request asks the engine to quit; F12 saves a screenshot); `OnRender` draws the cameras that
/// target textures (`CameraTextures`), prepares the main camera's draw list, draws it, runs the overlays
/// and shows the frame. Built without a window it runs headless: input
/// is only cleared per frame and nothing is drawn. A hidden window draws into an off-screen framebuffer, so
/// captures and screenshots read real pixels. A shown window on a software rasteriser, whose swap
/// waits for the whole frame, gets the 3D pass in parts, so the rasteriser starts while the rest is
/// still being issued.
class GfxSystem : public engine::EngineSystem {
public:
    /// Takes the window (nullptr for headless).
    explicit GfxSystem(std::unique_ptr<Surface> ownedWindow);
    ~GfxSystem() override;

    void OnInput() override;
    void OnRender() override;

    /// True when frames are drawn.
    bool HasWindow() const { return window != nullptr; }
    Surface* GetWindow() const { return window.get(); }
    /// The 3D renderer, made on first use (the first frame with a camera, or this call) in the
    /// window's GL context; nullptr without a window.
    Renderer* GetRenderer();
    /// The texture passes; nullptr without a window.
    CameraTextures* GetCameraTextures() const { return cameraTextures.get(); }
    /// The draw list of the last frame.
    const engine::DrawList& LastDrawList() const { return drawList; }

    /// Overlay hook: listeners run after the 3D pass of each frame with the drawable width and
    /// height in pixels, the GL context current, depth test and blending off; the UI draws here.
    engine::Event<int, int>& Overlays() { return overlays; }

    /// Saves the next drawn frame to `path`; with `afterFrames` > 0 the frame that many frames later.
    void RequestScreenshot(const std::string& path, int afterFrames = 0);
    /// Folder F12 screenshots go to (the working directory by default).
    void SetScreenshotFolder(std::string folder) { screenshotFolder = std::move(folder); }
    /// Path of the last screenshot written, empty before the first.
    const std::string& LastScreenshot() const { return lastScreenshot; }
    /// Keeps a copy of every drawn frame (read before it is shown) in `CapturedFrame()`.
    void SetCaptureFrames(bool value) { captureFrames = value; }
    const Image& CapturedFrame() const { return captured; }
    /// When set, the engine is asked to quit right after the requested screenshot was written.
    void SetQuitAfterScreenshot(bool value) { quitAfterScreenshot = value; }
    /// Pins the multisample count (>= 0) and the render scale (> 0) instead of choosing them (-1 and
    /// 0 choose); the choice starts afresh from the next frame.
    void SetQualityOverrides(int samples, float scale) {
        pinnedSamples = samples;
        pinnedScale = scale;
        quality.reset();
    }
    /// The drawing quality in use; nullptr before the first drawn frame or without a window.
    const RenderQuality* Quality() const { return quality ? &*quality : nullptr; }
    /// Seconds the last frame spent building and issuing its drawing (3D pass, overlays, captures).
    double LastSubmitSeconds() const { return lastSubmitSeconds; }
    /// Seconds the last frame spent being shown: the swap, the frame limiter's wait and, off screen,
    /// the wait for the driver to finish the frame.
    double LastPresentSeconds() const { return lastPresentSeconds; }

private:
    void BindTarget(int width, int height);
    void DrawScene(int width, int height, bool covered);
    bool BindSceneTarget(int width, int height, int samples);
    void DeleteSceneTargets();
    void PaceOffscreen();

    std::unique_ptr<Surface> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<CameraTextures> cameraTextures;
    engine::DrawList drawList;
    engine::Event<int, int> overlays;
    std::string pendingScreenshot;
    int screenshotCountdown = -1;
    std::string screenshotFolder = ".";
    std::string lastScreenshot;
    bool quitAfterScreenshot = false;
    bool captureFrames = false;
    Image captured;
    // A hidden window's own pixels may not exist, so it draws into this framebuffer instead.
    unsigned framebuffer = 0;
    unsigned colorBuffer = 0;
    unsigned depthBuffer = 0;
    int targetWidth = 0;
    int targetHeight = 0;
    bool targetFailed = false;
    int screenshotNumber = 0;
    // The 3D pass's own targets: multisampled, and single-sampled (the resolve and the scaled copy).
    unsigned sceneFramebuffer = 0;
    unsigned sceneColor = 0;
    unsigned sceneDepth = 0;
    unsigned multisampleFramebuffer = 0;
    unsigned multisampleColor = 0;
    unsigned multisampleDepth = 0;
    int sceneWidth = 0;
    int sceneHeight = 0;
    int sceneSamples = -1;
    bool sceneFailed = false;
    unsigned outputFramebuffer = 0;
    int pinnedSamples = -1;
    float pinnedScale = 0.0f;
    std::optional<RenderQuality> quality;
    std::optional<std::chrono::steady_clock::time_point> lastFrameStart;
    bool lastFrameCovered = false;
    // A shown window on a software rasteriser: its swap waits for the whole frame, so the 3D pass
    // is handed to the rasteriser in parts (see `Renderer::SetFlushTriangles`).
    bool swapWaitsForFrame = false;
    double lastSubmitSeconds = 0.0;
    double lastPresentSeconds = 0.0;
    // The fence of the last shown off-screen frame (a GLsync), waited for after the next one.
    void* frameFence = nullptr;
};

}
