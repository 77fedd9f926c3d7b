/*
 * Turns each catalogue entry into a good with a price and a locked flag read from the profile.
 * Initialize builds the list and then subscribes, so a later change to the profile's items
 * rebuilds it before listeners are told. Each Dispose undoes one Initialize, and the last built
 * list stays readable after the final one.
 */
#include "shop/TamroGoodsInventory.h"

#include "engine/core/Log.h"
#include "profile/AdCurrency.h"
#include "profile/CoinCurrency.h"
#include "profile/KeyCurrency.h"
#include "shop/TamroShopItem.h"

namespace Shop::Impl {

namespace {

// Makes a new price object per call, so goods never share an amount; a kind other than key or ad
// is priced in coins.
std::shared_ptr<Profile::ICurrency> PriceOf(const TamroShopGood& entry) {
    std::shared_ptr<Profile::ICurrency> price;
    switch (entry.Currency) {
    case TamroShopGoodsCurrency::Key:
        price = std::make_shared<Profile::KeyCurrency>();
        break;
    case TamroShopGoodsCurrency::Ad:
        price = std::make_shared<Profile::AdCurrency>();
        break;
    default:
        price = std::make_shared<Profile::CoinCurrency>();
        break;
    }
    price->SetAmount(entry.Price);
    return price;
}

}

TamroGoodsInventory::TamroGoodsInventory(Profile::IUserProfileModel& userProfileModel,
                                         const TamroShopGoods& shopGoods)
    : _userProfileModel(userProfileModel), _shopGoods(shopGoods) {}

void TamroGoodsInventory::Rebuild() {
    std::vector<std::shared_ptr<IGood>> built;
    built.reserve(_shopGoods.Goods.size());
    for (const auto& entry : _shopGoods.Goods) {
        built.push_back(TamroShopItem::Builder()
                            .SetInventoryId(entry._inventoryId)
                            .SetCategory(entry.Category)
                            .SetValue(PriceOf(entry))
                            .SetIsLocked(!_userProfileModel.HasItem(entry))
                            .Build());
    }
    // Goods already handed out keep the locked state they were built with.
    inventory = std::move(built);
}

void TamroGoodsInventory::Initialize() {
    Rebuild();
    // Two Initialize calls give two rebuilds and two raises per profile change.
    subscriptions.push_back(_userProfileModel.OnInventoryUpdated.Subscribe([this] {
        Rebuild();
        OnInventoryUpdated.Raise();
    }));
}

void TamroGoodsInventory::Dispose() {
    if (subscriptions.empty()) {
        engine::Log::Error("Goods inventory disposed more often than initialised");
        return;
    }
    subscriptions.pop_back();
}

}
