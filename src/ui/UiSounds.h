#pragma once

class SoundManager;

namespace Ui {

/// Connects the screens' events to the sounds: each coin of a payout landing in the coin bar chimes,
/// and the skip video's button clicks like any other (it carries no button marker of its own). The
/// connections end when `sounds` is destroyed.
class UiSounds {
public:
    /// Subscribes `sounds` to `UiManager::OnCoinEndFlying` and `UiManager::OnSkip`; call once, right
    /// after creating it.
    static void Connect(SoundManager& sounds);
};

}
