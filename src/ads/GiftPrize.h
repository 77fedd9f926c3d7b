#pragma once

#include "ads/RewardInfo.h"

#include <string>
#include <vector>

namespace Shop {
class IShop;
class TamroShopGoods;
}

namespace Ui {

/// What the gift popup's roll decides, without drawing it: a skin of the video group the player does
/// not own yet (with the tuned chance, when there is one) or coins from `firstCoinValue` to
/// `secondsCoinValue` in steps of `coinStep`. The popup then buys the skin (through the shop's video unlock)
/// or asks for the gift video before it pays the coins. The shop (opened by the popup) and the catalogue must
/// outlive it. Main thread only.
class GiftPrize {
public:
    /// The popup's tuned values.
    struct Settings {
        /// Probability, 0 to 1, that a roll gives a skin.
        float humanPrizeChance = 0.1f;
        int firstCoinValue = 50;
        int secondsCoinValue = 100;
        /// Spacing of the coin prizes; above 0.
        int coinStep = 25;

        /// True when the values can be used; otherwise appends one line per problem to `errors`,
        /// each naming `source`, the field and the value.
        bool Check(const std::string& source, std::vector<std::string>& errors) const;
    };

    GiftPrize(Shop::IShop& shop, const Shop::TamroShopGoods& catalogue, Settings settings);

    /// One press of the gift: a new prize each time.
    RewardInfo Roll() const;
    /// The coin prize of step `k` (0 to `CoinSteps()`).
    int CoinPrize(int k) const { return settings.firstCoinValue + settings.coinStep * k; }
    /// The largest step: (`secondsCoinValue` - `firstCoinValue`) / `coinStep` (0 for a step of 0 or less).
    int CoinSteps() const;

private:
    Shop::IShop& shop;
    const Shop::TamroShopGoods& catalogue;
    Settings settings;
};

}
