#pragma once

#include <string>

namespace Profile {

/// The identity of an owned thing. Items are compared by `InventoryId` only (ordinal, case-sensitive).
class IInventoryItem {
public:
    virtual ~IInventoryItem() = default;

    /// The item's id; never contains a comma (the stored item list is joined with commas).
    virtual const std::string& InventoryId() const = 0;
};

}
