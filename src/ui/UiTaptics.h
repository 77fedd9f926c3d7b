#pragma once

class Taptics;

namespace Ui {

/// Connects the screens' events to the haptics: a coin landing in the coin bar and the watched skip
/// video.
class UiTaptics {
public:
    /// Subscribes `taptics` to `UiManager::OnCoinEndFlying` (the coin kind) and `UiManager::OnSkip` (the
    /// button kind); the subscriptions end with `taptics`.
    static void Connect(Taptics& taptics);
};

}
