#pragma once

#include "engine/input/Input.h"

#include <optional>
#include <vector>

struct _SDL_GameController;
union SDL_Event;

namespace platform {

/// The game controllers of the machine, opened so that SDL reports their buttons: every one attached
/// when this is made and each one plugged in later; one that is unplugged is closed. Their buttons
/// become the desktop keys of `engine::Input` (B and Back go back, A and Start confirm), so every screen
/// and popup answers them through the same path as the keyboard. Main thread only.
class SdlGameControllers {
public:
    /// Starts SDL's game-controller subsystem and opens what is attached; with no subsystem (one log
    /// line) it stays empty and ignores every event.
    SdlGameControllers();
    /// Closes every open controller and releases the subsystem.
    ~SdlGameControllers();
    SdlGameControllers(const SdlGameControllers&) = delete;
    SdlGameControllers& operator=(const SdlGameControllers&) = delete;

    /// Takes one polled event: a controller plugged in is opened, one unplugged is closed, a button
    /// press is fed to `engine::Input`. Answers true when the event was a controller event.
    bool HandleEvent(const SDL_Event& event);
    /// Number of controllers open now.
    int Count() const { return static_cast<int>(open.size()); }
    /// The key a controller button (an `SDL_GameControllerButton`) stands for, if any.
    static std::optional<engine::Key> KeyFor(int button);

private:
    void Open(int deviceIndex);
    void Close(int instanceId);

    struct Pad {
        int instanceId = -1;
        _SDL_GameController* controller = nullptr;
    };
    std::vector<Pad> open;
    bool initialized = false;
};

}
