#pragma once

#include <string>
#include <vector>

namespace Ui {

/// The tuned prizes of the key chest: the chance of a new skin and the coin prizes from
/// `beginCoinsValue` to `endCoinsValue` in steps of `step`.
struct GameKeyReward {
    /// Probability, 0 to 1, that a chest popup holds a skin not yet owned (always on the first one).
    float newHumanChance = 0.3f;
    float beginCoinsValue = 10.0f;
    float endCoinsValue = 50.0f;
    /// Spacing of the coin prizes; above 0.
    float step = 20.0f;

    /// The largest k of the coin prizes `beginCoinsValue + step * k`: (end - begin) / step, truncated.
    int CoinSteps() const;
    /// The coin prize of step `k` (0 to `CoinSteps()`), truncated to whole coins.
    int CoinPrize(int k) const;
    /// A uniformly drawn coin prize.
    int RandomCoinPrize() const;
    /// True when the values can be used; otherwise appends one line per problem to `errors`, each
    /// naming `source`, the field and the value.
    bool Check(const std::string& source, std::vector<std::string>& errors) const;
};

}
