#pragma once

#include "profile/IInventoryItem.h"

#include <string>

namespace Shop {

/// A displayable shop entry. Immutable: `IsLocked` is the state when the item was built, so consumers
/// re-read the shop's goods after `OnShowRoomUpdated`.
class IShopItem : public virtual Profile::IInventoryItem {
public:
    /// Name of the picture shown in the shop list.
    virtual const std::string& Icon() const = 0;
    /// Resource path of the skin's character template.
    virtual const std::string& SkinPrefab() const = 0;
    virtual bool IsLocked() const = 0;
    /// The `TamroShopCategory` as an integer.
    virtual int CategoryId() const = 0;
    /// The price amount (0 for an item without a price).
    virtual float Cost() const = 0;
    /// Display and analytics name.
    virtual const std::string& Name() const = 0;
};

}
