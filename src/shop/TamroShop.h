#pragma once

#include "engine/core/Event.h"
#include "shop/IGoodsInventory.h"
#include "shop/IShop.h"
#include "shop/IUnlockManager.h"
#include "shop/TamroShopGoods.h"

#include <memory>
#include <vector>

namespace Shop::Impl {

/// The shop over the goods inventory, the unlock manager and the catalogue, all of which must outlive it.
/// Items are rebuilt, never updated.
class TamroShop final : public IShop {
public:
    /// Over the goods inventory, the unlock manager and the catalogue; empty until `Open()`.
    TamroShop(IGoodsInventory& goodsInventory, IUnlockManager& unlockManager,
              const TamroShopGoods& shopGoods);

    const std::vector<std::shared_ptr<IShopItem>>& Goods() const override { return goods; }
    /// Initialises the inventory, rebuilds `Goods` and follows the inventory's changes (one more
    /// subscription per call).
    void Open() override;
    void Purchase(const std::shared_ptr<IShopItem>& item, UnlockCallback callback) override;
    /// Disposes the inventory once and drops one subscription.
    void Close() override;
    std::vector<std::shared_ptr<IShopItem>> GetCategoryGoods(int categoryId) const override;

private:
    void Rebuild();

    IGoodsInventory& _goodsInventory;
    IUnlockManager& _unlockManager;
    const TamroShopGoods& _shopGoods;
    std::vector<std::shared_ptr<IShopItem>> goods;
    std::vector<engine::Connection> subscriptions;
};

}
