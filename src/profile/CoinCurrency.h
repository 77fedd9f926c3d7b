#pragma once

#include "profile/BaseCurrency.h"

namespace Profile {

/// Coins: earned by levels, pickups and videos, spent in the shop.
class CoinCurrency final : public BaseCurrency<CoinCurrency> {
public:
    static constexpr const char* KIND_NAME = "CoinCurrency";
};

}
