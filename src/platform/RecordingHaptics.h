#pragma once

#include "platform/IHaptics.h"

#include <vector>

namespace platform {

/// The test fake of the haptics: keeps what would have been felt (nothing while switched off, nothing
/// for `None`) and every requested kind.
class RecordingHaptics : public IHaptics {
public:
    void Init() override { ++inits; }
    void Play(HapticKind kind) override {
        requested.push_back(kind);
        if (enabled && kind != HapticKind::None) {
            played.push_back(kind);
        }
    }
    void Vibrate(int milliseconds) override {
        if (enabled && milliseconds > 0) {
            vibrations.push_back(milliseconds);
        }
    }
    void SetEnabled(bool on) override { enabled = on; }
    bool IsEnabled() const override { return enabled; }

    /// Kinds actually played, in order.
    const std::vector<HapticKind>& Played() const { return played; }
    /// Every kind asked for, switched off or not.
    const std::vector<HapticKind>& Requested() const { return requested; }
    /// Lengths of the plain vibrations felt, in order.
    const std::vector<int>& Vibrations() const { return vibrations; }
    int Inits() const { return inits; }
    /// Forgets what was recorded.
    void Clear() {
        played.clear();
        requested.clear();
        vibrations.clear();
    }

private:
    std::vector<HapticKind> played;
    std::vector<HapticKind> requested;
    std::vector<int> vibrations;
    bool enabled = true;
    int inits = 0;
};

}
