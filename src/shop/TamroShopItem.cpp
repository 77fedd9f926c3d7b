/*
 * Implements the builder's setters, which chain by returning the builder, and the step that turns
 * the collected fields into an item.
 */
#include "shop/TamroShopItem.h"

#include <utility>

namespace Shop::Impl {

TamroShopItem::Builder& TamroShopItem::Builder::SetInventoryId(std::string v) {
    inventoryId = std::move(v);
    return *this;
}

TamroShopItem::Builder& TamroShopItem::Builder::SetName(std::string v) {
    name = std::move(v);
    return *this;
}

TamroShopItem::Builder& TamroShopItem::Builder::SetCategory(::Shop::TamroShop::TamroShopCategory v) {
    category = v;
    return *this;
}

TamroShopItem::Builder& TamroShopItem::Builder::SetValue(std::shared_ptr<Profile::ICurrency> v) {
    value = std::move(v);
    return *this;
}

TamroShopItem::Builder& TamroShopItem::Builder::SetIsLocked(bool v) {
    isLocked = v;
    return *this;
}

TamroShopItem::Builder& TamroShopItem::Builder::SetIcon(std::string v) {
    icon = std::move(v);
    return *this;
}

TamroShopItem::Builder& TamroShopItem::Builder::SetSkinPrefab(std::string v) {
    skinPrefab = std::move(v);
    return *this;
}

// The item copies the whole builder, so the builder can be changed and used again without altering
// items already built. The copy shares the price object, though: items built without a new
// `SetValue` point to the same currency.
std::shared_ptr<TamroShopItem> TamroShopItem::Builder::Build() const {
    return std::make_shared<TamroShopItem>(*this);
}

}
