#pragma once

#include "engine/core/StaticEvent.h"
#include "engine/gfx/Surface.h"
#include "platform/sdl/FramePacer.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace platform {

class SdlGameControllers;

/// How the window is opened.
struct WindowOptions {
    std::string title = "Swerve";
    /// Size in window points (portrait by default).
    int width = 720;
    int height = 1280;
    bool resizable = true;
    bool highDpi = true;
    bool fullscreen = false;
    /// Waits for the display's refresh; where that is unavailable, frames are limited to the
    /// engine's target frame rate.
    bool vsync = true;
    /// Keeps the window off screen (tests, screenshots).
    bool hidden = false;
    /// Multisample count of the window's own pixels; 0 for none (falls back to none when refused).
    /// The game leaves it at 0: the drawing layer multisamples the 3D pass in a framebuffer of its
    /// own, so it can choose the count after seeing the driver and change it while running.
    int samples = 0;
    /// With no display, draw into an off-screen GL surface (SDL's "offscreen" driver with EGL)
    /// instead of giving up. The game leaves this off and runs headless; tests turn it on.
    bool allowOffscreen = false;

    /// A hidden, exact-pixel window that falls back to an off-screen surface: what tests and
    /// screenshots without a display use (no vsync, no high-DPI scaling, no multisampling).
    static WindowOptions OffscreenCapture() {
        WindowOptions o;
        o.hidden = true;
        o.allowOffscreen = true;
        o.vsync = false;
        o.highDpi = false;
        o.samples = 0;
        return o;
    }
};

/// The SDL window with its OpenGL 3.3 core context. Polls input (pointers, keys and the buttons of
/// every attached game controller) into `engine::Input` and keeps `engine::Screen` at the drawable size.
class SdlWindow final : public engine::gfx::Surface {
public:
    /// Opens a window, or returns nullptr (with one log line saying why) when there is no display,
    /// SDL cannot start video, or no GL 3.3 context can be made.
    static std::unique_ptr<SdlWindow> Create(const WindowOptions& options = {});
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Reads every pending event: pointers, keys and controller buttons into `Input`, controllers
    /// plugged in or out, resizes into `Screen`, focus changes into `OnApplicationPause`. Returns false once
    /// the user asked to close the window. Game controllers are opened by the first call after the
    /// first frame was shown (those attached then are found open from that call on).
    bool PollEvents() override;
    /// Shows the drawn frame; without vsync, sleeps to hold the target frame rate.
    void SwapBuffers() override;
    double LastWaitSeconds() const override { return lastWaitSeconds; }

    /// Drawable size in pixels (larger than the window's points on high-DPI displays).
    int DrawableWidth() const override { return drawableWidth; }
    int DrawableHeight() const override { return drawableHeight; }
    bool Fullscreen() const { return fullscreen; }
    void SetFullscreen(bool value);
    void ToggleFullscreen() { SetFullscreen(!fullscreen); }
    /// True when swaps wait for the display.
    bool VsyncActive() const { return vsyncActive; }
    /// True when drawing goes to an off-screen surface.
    bool Offscreen() const override { return offscreen; }
    /// True when the window was opened hidden (its own pixels are then not guaranteed readable).
    bool Hidden() const override { return hidden; }
    /// Name of the GL renderer (e.g. the software rasteriser's).
    const std::string& RendererName() const override { return rendererName; }
    /// Number of game controllers open now (0 before they are opened, see `PollEvents`).
    int ControllerCount() const;

    /// Raised with true when the application loses focus (pause) and false when it regains it.
    static inline engine::StaticEvent<SdlWindow, bool> OnApplicationPause;

private:
    SdlWindow() = default;
    void RefreshSize();

    SDL_Window* window = nullptr;
    std::unique_ptr<SdlGameControllers> controllers;
    void* context = nullptr;
    int drawableWidth = 0;
    int drawableHeight = 0;
    bool fullscreen = false;
    bool vsyncActive = false;
    bool offscreen = false;
    bool hidden = false;
    bool paused = false;
    std::string rendererName;
    FramePacer pacer;
    double lastWaitSeconds = 0.0;
    bool frameShown = false;
};

}
