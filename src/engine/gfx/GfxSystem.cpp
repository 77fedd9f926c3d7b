#include "engine/gfx/GfxSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/Image.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

#include <chrono>
#include <epoxy/gl.h>

namespace engine::gfx {

GfxSystem::GfxSystem(std::unique_ptr<Surface> ownedWindow) : window(std::move(ownedWindow)) {
    if (window) {
        renderer = std::make_unique<Renderer>();
    }
}

GfxSystem::~GfxSystem() {
    // GL objects go while the context still exists.
    if (framebuffer) {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colorBuffer);
        glDeleteRenderbuffers(1, &depthBuffer);
    }
    renderer.reset();
    window.reset();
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
}

void GfxSystem::OnRender() {
    if (!window) {
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const int w = window->DrawableWidth();
    const int h = window->DrawableHeight();
    BindTarget(w, h);
    if (Camera* camera = Camera::Main()) {
        drawList.Prepare(*camera);
        renderer->Render(drawList, RenderSettings::Current(), w, h);
    } else {
        const Color c = RenderSettings::Current().clearColor;
        glViewport(0, 0, w, h);
        glClearColor(c.x, c.y, c.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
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
        // Nothing paces an off-screen surface, so without this the driver queues frame after frame
        // (a software renderer keeps each one's commands and buffers) and memory grows without bound.
        glFinish();
    }
    const Clock::time_point shown = Clock::now();
    lastSubmitSeconds = std::chrono::duration<double>(submitted - start).count();
    lastPresentSeconds = std::chrono::duration<double>(shown - submitted).count();
}

}
