#pragma once

#include "engine/core/Event.h"
#include "shop/IShopItem.h"
#include "shop/IUnlockService.h"

#include <memory>
#include <vector>

namespace Shop {

/// The skin shop. Consumers call `Open()` when they start using it and `Close()` when they stop; calls
/// nest, and while at least one consumer has it open the goods follow the profile's items.
class IShop {
public:
    virtual ~IShop() = default;

    /// Raised after `Goods` was rebuilt.
    engine::Event<> OnShowRoomUpdated;

    /// The displayable items in catalogue order; the same list object for the shop's whole life.
    virtual const std::vector<std::shared_ptr<IShopItem>>& Goods() const = 0;
    virtual void Open() = 0;
    /// Unlocks `item` by its price; `callback` (may be empty) gets the outcome, possibly more than once
    /// for a video price (false at once, then the video's outcome). Act on true only.
    virtual void Purchase(const std::shared_ptr<IShopItem>& item, UnlockCallback callback) = 0;
    virtual void Close() = 0;
    /// A new list of the items of `categoryId`, in `Goods` order.
    virtual std::vector<std::shared_ptr<IShopItem>> GetCategoryGoods(int categoryId) const = 0;
};

}
