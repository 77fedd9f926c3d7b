#pragma once

#include "profile/ICurrency.h"
#include "profile/IInventoryItem.h"

#include <memory>

namespace Shop {

/// A catalogue entry as the unlock services see it: its group, its price and whether it is locked.
class IGood : public virtual Profile::IInventoryItem {
public:
    /// The `TamroShopCategory` as an integer.
    virtual int CategoryId() const = 0;
    /// The price; its kind picks the unlock service. Null for an item that only carries an id.
    virtual std::shared_ptr<Profile::ICurrency> Value() const = 0;
    /// Locked when the profile does not own it at the moment the good was built.
    virtual bool IsLocked() const = 0;
};

}
