/*
 * Turns the tuned range into evenly spaced whole-coin prizes and validates the tuning. A random
 * step from 0 to `CoinSteps` is mapped to an amount by `CoinPrize`.
 */
#include "ads/GameKeyReward.h"

#include "engine/core/RandomStream.h"

#include <cmath>
#include <fmt/format.h>

namespace Ui {

namespace {

// Prizes draw from a sequence of their own: taking or declining an offer moves no other draw of a
// seeded run (the level's play, the bot), and nothing else moves the prizes.
engine::RandomStream prizeRandom("key chest coins");

}

int GameKeyReward::CoinSteps() const {
    // Written as a negation so that NaN is caught along with 0 and negatives. The only prize is
    // then `beginCoinsValue`.
    if (!(step > 0.0f)) {
        return 0;
    }
    // From 10 to 50 by 20 gives 2, so the prizes are 10, 30 and 50. With an end of 45, 1.75
    // truncates to 1 and the top prize is 30, never past the end.
    const float steps = std::trunc((endCoinsValue - beginCoinsValue) / step);
    return steps > 0.0f ? static_cast<int>(steps) : 0;
}

int GameKeyReward::CoinPrize(int k) const {
    return static_cast<int>(std::trunc(beginCoinsValue + step * static_cast<float>(k)));
}

int GameKeyReward::RandomCoinPrize() const {
    return CoinPrize(prizeRandom.RangeInclusive(0, CoinSteps()));
}

bool GameKeyReward::Check(const std::string& source, std::vector<std::string>& errors) const {
    const std::size_t before = errors.size();
    if (!(newHumanChance >= 0.0f && newHumanChance <= 1.0f)) {
        errors.push_back(fmt::format("{}: \"newHumanChance\" is {}, not a probability from 0 to 1", source,
                                     newHumanChance));
    }
    if (!(step > 0.0f) || !std::isfinite(step)) {
        errors.push_back(fmt::format("{}: \"step\" is {}, not above 0", source, step));
    }
    if (!(beginCoinsValue >= 0.0f) || !std::isfinite(beginCoinsValue)) {
        errors.push_back(fmt::format("{}: \"beginCoinsValue\" is {}, below 0", source, beginCoinsValue));
    }
    if (!(endCoinsValue >= beginCoinsValue) || !std::isfinite(endCoinsValue)) {
        errors.push_back(fmt::format("{}: \"endCoinsValue\" is {}, below \"beginCoinsValue\" {}", source,
                                     endCoinsValue, beginCoinsValue));
    }
    // Compares counts because `errors` may already hold entries from earlier checks.
    return errors.size() == before;
}

}
