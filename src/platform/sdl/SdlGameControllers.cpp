/*
 * Keeps a list of open controllers in step with SDL's device events and turns button presses into
 * key presses. Controllers arrive from the scan at construction and from added events; both go
 * through Open, which skips those already in the list. Removed events take them out again, and the
 * destructor closes what is left before it gives the subsystem back.
 */
#include "platform/sdl/SdlGameControllers.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

SdlGameControllers::SdlGameControllers() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine::Log::Error("Game controllers are off: SDL could not start them: {}", SDL_GetError());
        return;
    }
    initialized = true;
    // SDL also announces the controllers attached now as added devices; those find them open already.
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        Open(i);
    }
}

SdlGameControllers::~SdlGameControllers() {
    for (const Pad& pad : open) {
        SDL_GameControllerClose(pad.controller);
    }
    open.clear();
    if (initialized) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

std::optional<engine::Key> SdlGameControllers::KeyFor(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START:
        return engine::Key::Enter;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
        return engine::Key::Back;
    default:
        return std::nullopt;
    }
}

void SdlGameControllers::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        return;
    }
    // A device index is just a place in SDL's current list and can shift as devices come and go;
    // the instance id stays with one connection, so the list is keyed by it.
    const int id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 ||
        std::any_of(open.begin(), open.end(), [id](const Pad& pad) { return pad.instanceId == id; })) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        engine::Log::Error("Cannot open game controller {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    open.push_back({id, controller});
    const char* name = SDL_GameControllerName(controller);
    engine::Log::Info("Game controller connected: {}", name ? name : "unnamed");
}

void SdlGameControllers::Close(int instanceId) {
    const auto found = std::find_if(open.begin(), open.end(),
                                    [instanceId](const Pad& pad) { return pad.instanceId == instanceId; });
    // A device that was never opened, or failed to open, has no entry here.
    if (found == open.end()) {
        return;
    }
    SDL_GameControllerClose(found->controller);
    open.erase(found);
    engine::Log::Info("Game controller disconnected");
}

bool SdlGameControllers::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        if (initialized) {
            Open(event.cdevice.which);
        }
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        // In a removed event `which` is the instance id, while in an added event it is the device
        // index.
        Close(event.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
        if (const std::optional<engine::Key> key = KeyFor(event.cbutton.button)) {
            engine::Input::PressKey(*key);
        }
        return true;
    // Nothing to do for these, but they still count as controller events for the caller.
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERDEVICEREMAPPED:
        return true;
    default:
        return false;
    }
}

}
