#include "engine/gfx/GfxSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/CameraTextures.h"
#include "engine/gfx/Image.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <chrono>
#include <epoxy/gl.h>

namespace engine::gfx {

namespace {

// The bars beside a portrait view on a landscape screen.
const Color BAR_COLOR(0.05f, 0.06f, 0.08f, 1.0f);

// A shown window's swap on a software rasteriser waits for the whole frame, so its threads idle
// while the 3D pass is issued unless the pass goes to them in parts. Measured with llvmpipe on 2
// cores in a 720x1280 window on the played three-stage level: parts of 12000 triangles (4 to 7 a
// frame) took the 95th-percentile frame from about 29 to 23 ms. Off screen, where one frame is
// rasterised while the next is issued, the same parts cost 3 to 4 ms a frame, so they are not cut.
constexpr std::size_t SWAPPED_PASS_TRIANGLES = 12000;

}

// The renderer is made with the first frame that has a camera to draw: its shaders are not needed
// for the splash, whose first frame should show as soon as it can.
GfxSystem::GfxSystem(std::unique_ptr<Surface> ownedWindow) : window(std::move(ownedWindow)) {
    if (window) {
        cameraTextures = std::make_unique<CameraTextures>();
    }
}

GfxSystem::~GfxSystem() {
    // GL objects go while the context still exists.
    if (framebuffer) {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colorBuffer);
        glDeleteRenderbuffers(1, &depthBuffer);
    }
    DeleteSceneTargets();
    if (frameFence) {
        glDeleteSync(static_cast<GLsync>(frameFence));
    }
    cameraTextures.reset();
    renderer.reset();
    window.reset();
}

Renderer* GfxSystem::GetRenderer() {
    if (!renderer && window) {
        renderer = std::make_unique<Renderer>();
        renderer->SetFlushTriangles(swapWaitsForFrame ? SWAPPED_PASS_TRIANGLES : 0);
    }
    return renderer.get();
}

void GfxSystem::OnInput() {
    if (!window) {
        Input::BeginFrame();
        return;
    }
    if (!window->PollEvents()) {
        if (Engine* e = Engine::Current()) {
            e->RequestQuit();
        }
    }
    if (Input::GetKeyDown(Key::Screenshot)) {
        ++screenshotNumber;
        RequestScreenshot(screenshotFolder + "/screenshot-" + std::to_string(Time::FrameCount()) + "-" +
                          std::to_string(screenshotNumber) + ".png");
    }
}

void GfxSystem::RequestScreenshot(const std::string& path, int afterFrames) {
    pendingScreenshot = path;
    screenshotCountdown = afterFrames > 0 ? afterFrames : 0;
}

void GfxSystem::BindTarget(int width, int height) {
    outputFramebuffer = 0;
    if (!window->Hidden() || targetFailed) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    if (!framebuffer) {
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colorBuffer);
        glGenRenderbuffers(1, &depthBuffer);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (width != targetWidth || height != targetHeight) {
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
        targetWidth = width;
        targetHeight = height;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("Off-screen framebuffer of {}x{} is incomplete; drawing to the window", width, height);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            targetFailed = true;
        }
    }
    if (!targetFailed) {
        outputFramebuffer = framebuffer;
    }
}

void GfxSystem::DeleteSceneTargets() {
    for (unsigned* fb : {&sceneFramebuffer, &multisampleFramebuffer}) {
        if (*fb) {
            glDeleteFramebuffers(1, fb);
            *fb = 0;
        }
    }
    for (unsigned* rb : {&sceneColor, &sceneDepth, &multisampleColor, &multisampleDepth}) {
        if (*rb) {
            glDeleteRenderbuffers(1, rb);
            *rb = 0;
        }
    }
    sceneWidth = 0;
    sceneHeight = 0;
    sceneSamples = -1;
}

bool GfxSystem::BindSceneTarget(int width, int height, int samples) {
    if (sceneFailed) {
        return false;
    }
    if (width != sceneWidth || height != sceneHeight || samples != sceneSamples) {
        DeleteSceneTargets();
        auto make = [&](unsigned& fb, unsigned& color, unsigned& depth, int count) {
            glGenFramebuffers(1, &fb);
            glGenRenderbuffers(1, &color);
            glGenRenderbuffers(1, &depth);
            glBindFramebuffer(GL_FRAMEBUFFER, fb);
            glBindRenderbuffer(GL_RENDERBUFFER, color);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_RGBA8, width, height);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
            return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        };
        bool complete = make(sceneFramebuffer, sceneColor, sceneDepth, 0);
        if (complete && samples > 0) {
            complete = make(multisampleFramebuffer, multisampleColor, multisampleDepth, samples);
        }
        if (!complete) {
            Log::Error(
                "Scene framebuffer of {}x{} with {} samples is incomplete; drawing at full size without",
                width, height, samples);
            DeleteSceneTargets();
            sceneFailed = true;
            glBindFramebuffer(GL_FRAMEBUFFER, outputFramebuffer);
            return false;
        }
        sceneWidth = width;
        sceneHeight = height;
        sceneSamples = samples;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, samples > 0 ? multisampleFramebuffer : sceneFramebuffer);
    return true;
}

void GfxSystem::DrawScene(int width, int height, bool covered) {
    // The 3D view fills the screen's view area: all of it, or the portrait column of a landscape
    // screen, where the bars either side are cleared to a plain dark colour.
    int vx = 0;
    int vy = 0;
    int vw = width;
    int vh = height;
    if (Screen::Width() == width && Screen::Height() == height) {
        vx = Screen::ViewX();
        vy = Screen::ViewY();
        vw = Screen::ViewWidth();
        vh = Screen::ViewHeight();
    }
    const bool part = vw < width || vh < height;
    Camera* camera = Camera::Main();
    if (!camera || part) {
        const Color c = camera ? BAR_COLOR : RenderSettings::Current().clearColor;
        glViewport(0, 0, width, height);
        glClearColor(c.x, c.y, c.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!camera) {
            return;
        }
    }
    drawList.Prepare(*camera);
    GetRenderer();
    const int samples = quality->Samples();
    const int sw = std::max(1, int(float(vw) * quality->Scale() + 0.5f));
    const int sh = std::max(1, int(float(vh) * quality->Scale() + 0.5f));
    const bool direct = samples == 0 && sw == vw && sh == vh;
    if (covered) {
        // Hidden under a loading canvas the pass still runs, into a single pixel of its usual
        // target: the driver compiles its shaders and takes its meshes while nobody can see, and
        // the frame that reveals the scene does not stall on them.
        if (!direct) {
            BindSceneTarget(sw, sh, samples);
        }
        // The renderer sets its own viewport and scissor to the size it is given, so the pixel is
        // the size: every draw is still issued and set up, but rasterises one pixel at most.
        renderer->Render(drawList, RenderSettings::Current(), 1, 1);
        glBindFramebuffer(GL_FRAMEBUFFER, outputFramebuffer);
        glViewport(0, 0, width, height);
        return;
    }
    if (direct || !BindSceneTarget(sw, sh, samples)) {
        renderer->Render(drawList, RenderSettings::Current(), vw, vh, vx, vy);
        glViewport(0, 0, width, height);
        return;
    }
    renderer->Render(drawList, RenderSettings::Current(), sw, sh);
    if (samples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampleFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFramebuffer);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // A nearest stretch: a software renderer does it in about half the time of a filtered one, and
    // the flat-coloured low-poly faces keep crisp edges rather than a blur.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, outputFramebuffer);
    glBlitFramebuffer(0, 0, sw, sh, vx, vy, vx + vw, vy + vh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, outputFramebuffer);
    glViewport(0, 0, width, height);
}

void GfxSystem::PaceOffscreen() {
    // Nothing paces an off-screen surface: left alone, the driver queues frame after frame (a
    // software renderer keeps each one's commands and buffers) and memory grows without bound.
    // Waiting for the frame before this one keeps at most two in flight, and lets the driver finish
    // one frame while the next is being built.
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    if (frameFence) {
        auto* previous = static_cast<GLsync>(frameFence);
        glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(10) * 1000 * 1000 * 1000);
        glDeleteSync(previous);
    }
    frameFence = fence;
}

void GfxSystem::OnRender() {
    if (!window) {
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // A frame under a loading canvas says nothing about what the 3D pass costs.
    const bool covered = ui::Canvas::ScreenCovered();
    if (!quality) {
        quality.emplace(window->RendererName(), pinnedSamples, pinnedScale);
        Log::Info("{}", quality->Describe());
        swapWaitsForFrame = !window->Hidden() && !window->Offscreen() &&
                            RenderQuality::IsSoftwareRenderer(window->RendererName());
        if (renderer) {
            renderer->SetFlushTriangles(swapWaitsForFrame ? SWAPPED_PASS_TRIANGLES : 0);
        }
        if (swapWaitsForFrame) {
            Log::Info("Drawing: the 3D pass goes to the rasteriser in parts of {} triangles, as the "
                      "window's swap waits for whole frames",
                      SWAPPED_PASS_TRIANGLES);
        }
    } else if (lastFrameStart && !lastFrameCovered) {
        const int fps = Time::TargetFrameRate();
        const double budget = fps > 0 ? 1.0 / double(fps) : 1.0 / 60.0;
        const double busy =
            std::chrono::duration<double>(start - *lastFrameStart).count() - window->LastWaitSeconds();
        if (quality->AddFrame(std::max(busy, 0.0), budget)) {
            Log::Info("{}", quality->Describe());
        }
    }
    lastFrameStart = start;
    lastFrameCovered = covered;
    const int w = window->DrawableWidth();
    const int h = window->DrawableHeight();
    // Before the main view, so its textures are current when the overlays show them.
    // (With no camera and no texture left to release there is nothing for them, and the splash's
    // first frame makes no renderer for them.)
    if (!Camera::All().empty() || cameraTextures->TargetCount() > 0) {
        cameraTextures->Draw(*GetRenderer(), RenderSettings::Current(), quality->Scale());
    }
    BindTarget(w, h);
    DrawScene(w, h, covered);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    overlays.Raise(w, h);
    if (captureFrames) {
        captured = ReadFramebuffer(w, h);
    }
    if (!pendingScreenshot.empty()) {
        if (screenshotCountdown == 0) {
            if (SaveScreenshot(pendingScreenshot)) {
                lastScreenshot = pendingScreenshot;
            }
            pendingScreenshot.clear();
            screenshotCountdown = -1;
            if (quitAfterScreenshot) {
                if (Engine* e = Engine::Current()) {
                    e->RequestQuit();
                }
            }
        } else {
            --screenshotCountdown;
        }
    }
    const Clock::time_point submitted = Clock::now();
    window->SwapBuffers();
    if (window->Hidden() || window->Offscreen()) {
        PaceOffscreen();
    }
    const Clock::time_point shown = Clock::now();
    lastSubmitSeconds = std::chrono::duration<double>(submitted - start).count();
    lastPresentSeconds = std::chrono::duration<double>(shown - submitted).count();
}

}
