#pragma once

namespace Ui {

/// What the end screens are shown with: the coins won in the level.
struct EndScreenInfo {
    /// Coins to pay out.
    int coinsCount = 0;
};

}
