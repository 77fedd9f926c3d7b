/*
 * Presents the inventory's goods as displayable items and hands purchases to the unlock manager. A
 * profile change arrives through the inventory's event, which rebuilds the items and then notifies
 * the shop's own listeners. Each Open needs its own Close, since it adds a subscription both here
 * and in the inventory.
 */
#include "shop/TamroShop.h"

#include "engine/core/Log.h"
#include "shop/TamroShopItem.h"

namespace Shop::Impl {

TamroShop::TamroShop(IGoodsInventory& goodsInventory, IUnlockManager& unlockManager,
                     const TamroShopGoods& shopGoods)
    : _goodsInventory(goodsInventory), _unlockManager(unlockManager), _shopGoods(shopGoods) {}

void TamroShop::Rebuild() {
    // Refilled in place because Goods returns a reference to this list; iterators into it do not
    // survive a rebuild.
    goods.clear();
    for (const auto& good : _goodsInventory.Inventory()) {
        const TamroShopGood* entry = _shopGoods.Find(good->InventoryId());
        TamroShopItem::Builder builder;
        builder.SetCategory(static_cast<::Shop::TamroShop::TamroShopCategory>(good->CategoryId()))
            .SetValue(good->Value())
            .SetInventoryId(good->InventoryId())
            .SetIsLocked(good->IsLocked());
        if (entry) {
            builder.SetIcon(entry->Icon).SetSkinPrefab(entry->SkinPrefab).SetName(entry->Name);
        }
        goods.push_back(builder.Build());
    }
    OnShowRoomUpdated.Raise();
}

void TamroShop::Open() {
    _goodsInventory.Initialize();
    Rebuild();
    // Nested opens multiply: after two, the inventory raises twice per profile change and each
    // raise is heard twice, so the items are rebuilt four times.
    subscriptions.push_back(_goodsInventory.OnInventoryUpdated.Subscribe([this] { Rebuild(); }));
}

void TamroShop::Close() {
    if (subscriptions.empty()) {
        engine::Log::Error("Shop closed more often than opened");
        return;
    }
    _goodsInventory.Dispose();
    subscriptions.pop_back();
}

void TamroShop::Purchase(const std::shared_ptr<IShopItem>& item, UnlockCallback callback) {
    std::shared_ptr<IGood> good;
    if (item) {
        for (const auto& candidate : _goodsInventory.Inventory()) {
            if (candidate->InventoryId() == item->InventoryId()) {
                // Passes on the caller's own item, not the inventory's good; for a null item or an
                // unknown id the manager gets null.
                good = std::dynamic_pointer_cast<IGood>(item);
                break;
            }
        }
    }
    _unlockManager.Unlock(good, std::move(callback));
}

std::vector<std::shared_ptr<IShopItem>> TamroShop::GetCategoryGoods(int categoryId) const {
    std::vector<std::shared_ptr<IShopItem>> result;
    for (const auto& item : goods) {
        if (item->CategoryId() == categoryId) {
            result.push_back(item);
        }
    }
    return result;
}

}
