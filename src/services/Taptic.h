#pragma once

#include "services/TapticSettings.h"

/// A small static facade over the platform's vibration primitives, beside the event-driven `Taptics`
/// (the game's own flow uses that one). Without haptics on the platform every call does nothing and
/// `IsEnabled` reads false. Main thread only.
class Taptic {
public:
    Taptic() = delete;

    /// The vibration service's global on/off switch.
    static bool IsEnabled();
    static void SetEnabled(bool enabled);
    /// A plain vibration of `settings.androidMilliseconds`; the other fields are not used.
    static void Vibrate(const TapticSettings& settings);
    /// A selection tick.
    static void Selection();
};
