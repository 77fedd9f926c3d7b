#pragma once

namespace Ui {

/// The chest popup's prize tuning: the chance of a skin among the nine prizes, and the coin prizes
/// from `beginCoinsValue` to `endCoinsValue` in steps of `step` (above 0).
struct GameKeyReward {
    /// Probability, 0 to 1, that a new key skin is among the prizes.
    float newHumanChance = 0.3f;
    float beginCoinsValue = 10.0f;
    float endCoinsValue = 50.0f;
    float step = 20.0f;
};

}
