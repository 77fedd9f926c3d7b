#pragma once

class SoundManager;

namespace Ui {

/// Connects the screens', popups' and shop's events to the sounds: each coin of a payout landing in
/// the coin bar chimes, the skip video's button clicks like any other (it carries no button marker of
/// its own), a popup opening, a chest opening, the gift opening, a purchase and each second of the
/// dead screen's countdown play theirs, and every showing of the menu brings the menu tune back. The
/// connections end when `sounds` is destroyed.
class UiSounds {
public:
    /// Subscribes `sounds` to `UiManager::OnCoinEndFlying`, `UiManager::OnSkip`,
    /// `PopupManager::OnPopupShow`, `GameKeyPopup::OnChestButton`, `PrizePopup::OnOpenPrize`,
    /// `UnlockManager::OnPurchased`, `DeadScreen::OnCountdownSecond` and `MenuScreen::OnMenuShown`;
    /// call once, right after creating it.
    static void Connect(SoundManager& sounds);
};

}
