#pragma once

namespace platform {

/// The kinds of haptic feedback, with their stored values.
enum class HapticKind {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    None = 7
};

/// Haptic feedback with a global switch: while it is off every call plays nothing. Main thread only.
class IHaptics {
public:
    virtual ~IHaptics() = default;
    /// One-time start; later calls do nothing.
    virtual void Init() = 0;
    /// Plays `kind` once (`None` plays nothing).
    virtual void Play(HapticKind kind) = 0;
    /// A plain vibration of `milliseconds` (the phones' vibration primitive); nothing while switched
    /// off or for 0 or less.
    virtual void Vibrate(int milliseconds) = 0;
    /// The global switch; on at start.
    virtual void SetEnabled(bool enabled) = 0;
    /// The global switch's state.
    virtual bool IsEnabled() const = 0;
};

}
