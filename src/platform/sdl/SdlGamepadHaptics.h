#pragma once

#include "platform/IHaptics.h"

#include <cstdint>

struct _SDL_GameController;

namespace platform {

/// Desktop haptics: rumbles the first attached game controller through SDL, with a strength and length
/// per kind; with no controller nothing is felt. Controllers plugged in later are picked up at the
/// next play.
class SdlGamepadHaptics : public IHaptics {
public:
    /// Motor strengths (0..65535) and length of one kind.
    struct Rumble {
        std::uint16_t low = 0;
        std::uint16_t high = 0;
        std::uint32_t milliseconds = 0;
    };

    SdlGamepadHaptics() = default;
    /// Closes the controller and releases SDL's game-controller subsystem if `Init` took it.
    ~SdlGamepadHaptics() override;
    SdlGamepadHaptics(const SdlGamepadHaptics&) = delete;
    SdlGamepadHaptics& operator=(const SdlGamepadHaptics&) = delete;

    /// Starts SDL's game-controller subsystem (logs and stays silent when that fails).
    void Init() override;
    void Play(HapticKind kind) override;
    /// Switching off also stops a rumble in progress.
    /// A rumble of both motors at a middle strength for `milliseconds`.
    void Vibrate(int milliseconds) override;
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return enabled; }

    /// The rumble played for `kind` (all zero for `None`).
    static Rumble RumbleFor(HapticKind kind);
    /// True while a controller is open.
    bool HasController() const { return controller != nullptr; }

private:
    _SDL_GameController* FindController();

    _SDL_GameController* controller = nullptr;
    bool initialized = false;
    bool enabled = true;
};

}
