#pragma once

#include "shop/TamroUnlockService.h"

namespace Shop::Impl {

/// Unlocks coin-priced goods by taking their price from the coin wallet.
class UnlockWithCoinsService final : public TamroUnlockService {
public:
    using TamroUnlockService::TamroUnlockService;

    /// False for other prices. Otherwise takes the coins (refused when too few), adds the good when they
    /// were taken, calls `callback` with whether they were, and returns true.
    bool Unlock(const std::shared_ptr<IGood>& good, UnlockCallback callback) override;
};

}
