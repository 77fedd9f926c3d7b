#pragma once

namespace Profile {
class IUserProfileModel;
}

namespace Ui {

/// The player's coin and key wallets as the screens and counters see them, through the statistics
/// manager's profile model. Every call answers 0 or does nothing while there is no model.
class UiWallet {
public:
    /// The profile model, or nullptr.
    static Profile::IUserProfileModel* Model();
    /// Coins held, as a whole number.
    static int Coins();
    /// Keys held, as a whole number.
    static int Keys();
    /// Adds `amount` coins (negative takes them); false when no model took it.
    static bool AddCoins(float amount);
    /// Adds `amount` keys; false when no model took it.
    static bool AddKeys(float amount);
};

}
