#pragma once

#include "shop/IUnlockService.h"

namespace Shop {

/// Unlocks a good through the first unlock service that handles its price.
class IUnlockManager : public IUnlockService {
public:
    /// True when the profile does not own `good`.
    virtual bool IsLocked(const IGood& good) const = 0;
};

}
