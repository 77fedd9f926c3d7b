#pragma once

#include "engine/core/Event.h"
#include "shop/IGood.h"

#include <memory>
#include <vector>

namespace Shop {

/// The catalogue as goods with their locked state, following the profile's items while initialised.
class IGoodsInventory {
public:
    virtual ~IGoodsInventory() = default;

    /// Raised after the goods were rebuilt because the profile's items changed.
    engine::Event<> OnInventoryUpdated;

    /// The goods in catalogue order; empty until the first `Initialize()`.
    virtual const std::vector<std::shared_ptr<IGood>>& Inventory() const = 0;
    /// Rebuilds the goods and adds one subscription to the profile's item changes.
    virtual void Initialize() = 0;
    /// Removes one subscription added by `Initialize()`.
    virtual void Dispose() = 0;
};

}
