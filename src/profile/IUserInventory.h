#pragma once

#include "profile/ICurrency.h"
#include "profile/IInventoryItem.h"

#include <memory>
#include <vector>

namespace Profile {

/// The wallet and the owned items. The lists are live: callers may change them in place.
class IUserInventory {
public:
    virtual ~IUserInventory() = default;

    /// The wallet entries; a lookup by kind takes the first entry of that kind.
    virtual std::vector<std::shared_ptr<ICurrency>>& Currencies() = 0;
    virtual const std::vector<std::shared_ptr<ICurrency>>& Currencies() const = 0;
    /// The owned items in the order they were added.
    virtual std::vector<std::shared_ptr<IInventoryItem>>& Items() = 0;
    virtual const std::vector<std::shared_ptr<IInventoryItem>>& Items() const = 0;
};

}
