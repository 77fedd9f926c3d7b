#pragma once

#include <SDL.h>

namespace platform::test {

/// Plugs in one of SDL's virtual game controllers with every standard axis and button, whose rumbles
/// go to `onRumble` when given; answers its device index, or -1 (SDL_GetError says why).
inline int AttachVirtualController(int(SDLCALL* onRumble)(void*, Uint16, Uint16) = nullptr) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual test pad";
    desc.Rumble = onRumble;
    return SDL_JoystickAttachVirtualEx(&desc);
}

}
