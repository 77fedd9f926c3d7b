#pragma once

#include "shop/BaseUnlockService.h"

namespace Shop::Impl {

/// An unlock service whose owned item is the good itself.
class TamroUnlockService : public BaseUnlockService {
public:
    using BaseUnlockService::BaseUnlockService;

    std::shared_ptr<Profile::IInventoryItem>
    ConvertGoodToInventory(const std::shared_ptr<IGood>& good) override {
        return good;
    }
};

}
