#include "ads/GiftPrize.h"

#include "engine/core/RandomStream.h"
#include "shop/IShop.h"
#include "shop/TamroShopGoods.h"

#include <fmt/format.h>

namespace Ui {

namespace {

// Prizes draw from a sequence of their own: taking or declining an offer moves no other draw of a
// seeded run (the level's play, the bot), and nothing else moves the prizes.
engine::RandomStream prizeRandom("gift prize");

}

bool GiftPrize::Settings::Check(const std::string& source, std::vector<std::string>& errors) const {
    const std::size_t before = errors.size();
    if (!(humanPrizeChance >= 0.0f && humanPrizeChance <= 1.0f)) {
        errors.push_back(fmt::format("{}: \"humanPrizeChance\" is {}, not a probability from 0 to 1", source,
                                     humanPrizeChance));
    }
    if (coinStep <= 0) {
        errors.push_back(fmt::format("{}: \"coinStep\" is {}, not above 0", source, coinStep));
    }
    if (firstCoinValue < 0) {
        errors.push_back(fmt::format("{}: \"firstCoinValue\" is {}, below 0", source, firstCoinValue));
    }
    if (secondsCoinValue < firstCoinValue) {
        errors.push_back(fmt::format("{}: \"secondsCoinValue\" is {}, below \"firstCoinValue\" {}", source,
                                     secondsCoinValue, firstCoinValue));
    }
    return errors.size() == before;
}

GiftPrize::GiftPrize(Shop::IShop& tamroShop, const Shop::TamroShopGoods& goods, Settings values)
    : shop(tamroShop), catalogue(goods), settings(values) {}

int GiftPrize::CoinSteps() const {
    if (settings.coinStep <= 0 || settings.secondsCoinValue < settings.firstCoinValue) {
        return 0;
    }
    return (settings.secondsCoinValue - settings.firstCoinValue) / settings.coinStep;
}

RewardInfo GiftPrize::Roll() const {
    // A skin the player owns already would be a gift of nothing: only the locked ones are offered, as
    // the chest offers only the key skins not yet won.
    std::vector<std::shared_ptr<Shop::IShopItem>> candidates;
    for (const Shop::TamroShopGood& entry : catalogue.Goods) {
        if (entry.Category != Shop::TamroShop::TamroShopCategory::BuyWithAds) {
            continue;
        }
        for (const auto& item : shop.Goods()) {
            if (item && item->InventoryId() == entry._inventoryId) {
                if (item->IsLocked()) {
                    candidates.push_back(item);
                }
                break;
            }
        }
    }
    std::shared_ptr<Shop::IShopItem> skin;
    if (!candidates.empty()) {
        skin =
            candidates[static_cast<std::size_t>(prizeRandom.Range(0, static_cast<int>(candidates.size())))];
    }
    const float r = prizeRandom.Value();
    if (r < settings.humanPrizeChance && skin) {
        return RewardInfo{true, std::move(skin), 0};
    }
    return RewardInfo{false, nullptr, CoinPrize(prizeRandom.RangeInclusive(0, CoinSteps()))};
}

}
