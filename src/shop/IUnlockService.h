#pragma once

#include "shop/IGood.h"

#include <functional>
#include <memory>

namespace Shop {

/// Outcome callback of an unlock: true when the good is now owned. May be empty.
using UnlockCallback = std::function<void(bool)>;

/// Unlocks goods of one price kind.
class IUnlockService {
public:
    virtual ~IUnlockService() = default;

    /// True when this service handled `good` (not that it is now unlocked).
    virtual bool Unlock(const std::shared_ptr<IGood>& good, UnlockCallback callback) = 0;
};

}
