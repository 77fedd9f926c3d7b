/*
 * Opens an SDL window with an OpenGL 3.3 core context, feeds its events to the engine's input and
 * paces its frames. Create either returns a window with a working context or null. After that,
 * PollEvents starts each input frame and translates the waiting events, and SwapBuffers shows the
 * picture and sleeps when vsync does not hold the rate. The two are tied by a flag: the first swap
 * lets the next poll open the game controllers. The drawable size is kept here and passed to the
 * engine's screen on each refresh, and pointer positions are converted with it.
 */
#include "platform/sdl/SdlWindow.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "platform/sdl/SdlGameControllers.h"

#include <SDL.h>
#include <cstdlib>
#include <epoxy/gl.h>

namespace platform {

namespace {

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (wl && *wl);
}

int FingerIndex(SDL_FingerID id) {
    // Finger 0 is the mouse; touch fingers follow from 1.
    return 1 + static_cast<int>(static_cast<unsigned long long>(id) % 1000000ull);
}

}

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& options) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    bool offscreen = driver && std::string(driver) == "offscreen";
    if (!HasDisplay() && !offscreen) {
        if (!options.allowOffscreen) {
            engine::Log::Info("No display found: running without a window");
            return nullptr;
        }
        // SDL picks its video driver while starting, so the hint has to come before
        // SDL_InitSubSystem.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        offscreen = true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::Log::Error("Cannot start SDL video: {}", SDL_GetError());
        return nullptr;
    }
    // From here on the object owns the video subsystem, so each early return below cleans up
    // through the destructor.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->offscreen = offscreen;

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= options.resizable ? Uint32(SDL_WINDOW_RESIZABLE) : 0u;
    flags |= options.highDpi ? Uint32(SDL_WINDOW_ALLOW_HIGHDPI) : 0u;
    flags |= options.hidden ? Uint32(SDL_WINDOW_HIDDEN) : Uint32(SDL_WINDOW_SHOWN);
    flags |= options.fullscreen ? Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u;
    // Tries the wanted multisampling first and then none: with 4 samples the passes are 4 and 0.
    // When 0 was asked for, the loop ends after one pass, as the second would be the same.
    for (int samples : {options.samples, 0}) {
        // These attributes are read when the window and context are created, so they are set
        // afresh before each try.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
        w->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
        if (w->window) {
            w->context = SDL_GL_CreateContext(w->window);
            if (w->context) {
                break;
            }
            // The window's pixel format is fixed at creation, so another sample count needs a new
            // window.
            SDL_DestroyWindow(w->window);
            w->window = nullptr;
        }
        if (samples == 0) {
            break;
        }
    }
    if (!w->window || !w->context) {
        engine::Log::Error("Cannot open a window with an OpenGL 3.3 context: {}", SDL_GetError());
        return nullptr;
    }
    // Epoxy gives the version as ten times the major number plus the minor, so 3.3 is 33. It asks
    // the current context, which SDL_GL_CreateContext has just set.
    if (epoxy_gl_version() < 33) {
        engine::Log::Error("OpenGL 3.3 needed, the driver offers {}.{}", epoxy_gl_version() / 10,
                           epoxy_gl_version() % 10);
        return nullptr;
    }
    w->fullscreen = options.fullscreen;
    w->hidden = options.hidden;
    // True only when the driver accepted the swap interval; otherwise SwapBuffers does the waiting
    // itself.
    w->vsyncActive = options.vsync && !offscreen && SDL_GL_SetSwapInterval(1) == 0;
    if (!w->vsyncActive) {
        SDL_GL_SetSwapInterval(0);
    }
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    w->rendererName = name ? name : "unknown";
    w->RefreshSize();
    engine::Log::Info("Window {}x{} on {}{}", w->drawableWidth, w->drawableHeight, w->rendererName,
                      offscreen ? " (off screen)" : "");
    return w;
}

SdlWindow::~SdlWindow() {
    // Members are destroyed after this body, so the controllers are closed by hand before the
    // window and SDL video go.
    controllers.reset();
    if (context) {
        SDL_GL_DeleteContext(context);
    }
    if (window) {
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlWindow::ControllerCount() const {
    return controllers ? controllers->Count() : 0;
}

void SdlWindow::RefreshSize() {
    int pw = 0;
    int ph = 0;
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    // At least 1 each way, so the engine is never given an empty screen, whatever SDL reports.
    drawableWidth = pw > 0 ? pw : 1;
    drawableHeight = ph > 0 ? ph : 1;
    engine::Screen::SetSize(drawableWidth, drawableHeight);
    // Pixels per window unit: 2560 pixels across a window 1280 wide give 2.
    engine::Screen::SetDpiScale(ww > 0 ? float(drawableWidth) / float(ww) : 1.0f);
}

void SdlWindow::SetFullscreen(bool value) {
    if (SDL_SetWindowFullscreen(window, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        engine::Log::Error("Cannot switch fullscreen: {}", SDL_GetError());
        return;
    }
    // Set only after SDL agreed, so a failed switch leaves the old state in place.
    fullscreen = value;
    RefreshSize();
}

bool SdlWindow::PollEvents() {
    engine::Input::BeginFrame();
    // Opening the controllers (SDL scans the input devices and reads its mapping table) waits for
    // the first frame to be shown: nobody can press a button before there is something to see. A
    // controller's buttons are reported only once it is open.
    if (!controllers && frameShown) {
        controllers = std::make_unique<SdlGameControllers>();
    }
    bool open = true;
    const float scale = engine::Screen::DpiScale();
    auto toPixels = [&](int x, int y) {
        // SDL counts window units from the top, the engine pixels from the bottom: at scale 2 and
        // height 1200, a click at (100, 50) becomes (200, 1100).
        return engine::Vector2(float(x) * scale, float(drawableHeight) - float(y) * scale);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            // The loop still drains the events that are left before the caller hears of the quit.
            open = false;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                RefreshSize();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !paused) {
                paused = true;
                // The release of a held button or finger may go to another window, so presses are
                // dropped before the pause is announced. The `paused` flag keeps repeated focus
                // events from raising it twice.
                engine::Input::CancelAll();
                OnApplicationPause.Raise(true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && paused) {
                paused = false;
                OnApplicationPause.Raise(false);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches; skipping those keeps one touch from
            // counting as both mouse and finger.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                engine::Input::PointerDown(0, toPixels(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // Moves count only while the left button is held, so plain hovering is not reported.
            if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK)) {
                engine::Input::PointerMove(0, toPixels(e.motion.x, e.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                engine::Input::PointerUp(0, toPixels(e.button.x, e.button.y));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions run from 0 to 1 across the window, so they need no DPI scale: y
            // 0.25 at height 1200 becomes 900.
            const engine::Vector2 p(e.tfinger.x * float(drawableWidth),
                                    (1.0f - e.tfinger.y) * float(drawableHeight));
            const int id = FingerIndex(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                engine::Input::PointerDown(id, p);
            } else if (e.type == SDL_FINGERMOTION) {
                engine::Input::PointerMove(id, p);
            } else {
                engine::Input::PointerUp(id, p);
            }
            break;
        }
        case SDL_TEXTINPUT:
            engine::Input::AddTypedText(e.text.text);
            break;
        case SDL_KEYDOWN:
            // A key held down counts as one press.
            if (e.key.repeat) {
                break;
            }
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                engine::Input::PressKey(engine::Key::Back);
            } else if (e.key.keysym.sym == SDLK_BACKSPACE) {
                engine::Input::PressKey(engine::Key::Backspace);
            } else if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER ||
                        e.key.keysym.sym == SDLK_SPACE) &&
                       !(e.key.keysym.mod & KMOD_ALT)) {
                // Alt is kept out of this branch so that Alt+Return reaches the fullscreen test
                // below.
                engine::Input::PressKey(engine::Key::Enter);
            } else if (e.key.keysym.sym == SDLK_F12) {
                engine::Input::PressKey(engine::Key::Screenshot);
            } else if (e.key.keysym.sym == SDLK_F11 ||
                       (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                engine::Input::PressKey(engine::Key::Fullscreen);
                ToggleFullscreen();
            }
            break;
        default:
            // Before the first swap there is nothing to take these events; controllers attached by
            // then are found by the scan when the object is made.
            if (controllers) {
                controllers->HandleEvent(e);
            }
            break;
        }
    }
    return open;
}

void SdlWindow::SwapBuffers() {
    SDL_GL_SwapWindow(window);
    frameShown = true;
    // Reset first, so the early return below leaves 0 and not the wait of an earlier frame.
    lastWaitSeconds = 0.0;
    const int fps = engine::Time::TargetFrameRate();
    if (vsyncActive || fps <= 0 || offscreen) {
        return;
    }
    const double freq = double(SDL_GetPerformanceFrequency());
    const double now = double(SDL_GetPerformanceCounter()) / freq;
    const double wait = pacer.Wait(now, 1.0 / double(fps));
    if (wait > 0.0) {
        // The cast drops the part below a millisecond, so 16.67 ms sleeps for 16. The pacer's due
        // time keeps that fraction, and the next wait makes up for it.
        SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        // Measured after the sleep, since SDL_Delay can take longer than asked.
        lastWaitSeconds = double(SDL_GetPerformanceCounter()) / freq - now;
    }
}

}
