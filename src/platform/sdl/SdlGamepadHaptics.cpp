/*
 * Turns haptic requests into SDL controller rumbles. Init has to succeed before anything is felt;
 * Play and Vibrate then check the on/off switch and look up the controller on each call, so no
 * device events are needed to follow plugging and unplugging. The open handle is kept between
 * calls and closed when its device is gone.
 */
#include "platform/sdl/SdlGamepadHaptics.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace platform {

SdlGamepadHaptics::~SdlGamepadHaptics() {
    if (controller) {
        SDL_GameControllerClose(controller);
    }
    if (initialized) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void SdlGamepadHaptics::Init() {
    // SDL counts subsystem starts and the destructor gives back one, so a second call must not
    // start it again.
    if (initialized) {
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine::Log::Error("Haptics are off: SDL game controllers could not start: {}", SDL_GetError());
        return;
    }
    initialized = true;
}

SdlGamepadHaptics::Rumble SdlGamepadHaptics::RumbleFor(HapticKind kind) {
    // Ticks are short and light, notifications longer, impacts grow in strength.
    switch (kind) {
    case HapticKind::Selection:
        // The order is low motor, high motor, milliseconds: 0x1000 is 4096 of 65535, about 6
        // percent.
        return {0x1000, 0x3000, 20};
    case HapticKind::Success:
        return {0x3000, 0x6000, 80};
    case HapticKind::Warning:
        return {0x5000, 0x5000, 110};
    case HapticKind::Failure:
        return {0x8000, 0x6000, 160};
    case HapticKind::LightImpact:
        return {0x2000, 0x4000, 30};
    case HapticKind::MediumImpact:
        return {0x5000, 0x7000, 45};
    case HapticKind::HeavyImpact:
        return {0xA000, 0xC000, 60};
    case HapticKind::None:
        break;
    }
    return {};
}

_SDL_GameController* SdlGamepadHaptics::FindController() {
    if (controller && SDL_GameControllerGetAttached(controller)) {
        return controller;
    }
    // The handle left here belongs to a detached controller and is closed before the search may
    // overwrite it.
    if (controller) {
        SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (SDL_IsGameController(i)) {
            controller = SDL_GameControllerOpen(i);
            // Opening can fail; the search then goes on to the next controller.
            if (controller) {
                break;
            }
        }
    }
    return controller;
}

void SdlGamepadHaptics::Play(HapticKind kind) {
    if (!enabled || !initialized || kind == HapticKind::None) {
        return;
    }
    SDL_GameController* pad = FindController();
    if (!pad) {
        return;
    }
    const Rumble r = RumbleFor(kind);
    // A controller without motors answers -1; that is not worth a log line per tap.
    SDL_GameControllerRumble(pad, r.low, r.high, r.milliseconds);
}

void SdlGamepadHaptics::Vibrate(int milliseconds) {
    if (!enabled || !initialized || milliseconds <= 0) {
        return;
    }
    if (SDL_GameController* pad = FindController()) {
        SDL_GameControllerRumble(pad, 0x4000, 0x4000, static_cast<std::uint32_t>(milliseconds));
    }
}

void SdlGamepadHaptics::SetEnabled(bool on) {
    enabled = on;
    if (!on && controller) {
        // A rumble of zero strength replaces the one in progress.
        SDL_GameControllerRumble(controller, 0, 0, 0);
    }
}

}
