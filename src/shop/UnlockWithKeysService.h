#pragma once

#include "shop/TamroUnlockService.h"

namespace Shop::Impl {

/// Unlocks key-priced goods for free: the chest that hands them out counts and resets the keys itself.
class UnlockWithKeysService final : public TamroUnlockService {
public:
    using TamroUnlockService::TamroUnlockService;

    /// False for other prices. Otherwise adds the good and returns true without calling `callback`.
    bool Unlock(const std::shared_ptr<IGood>& good, UnlockCallback callback) override;
};

}
