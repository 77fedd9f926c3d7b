#pragma once

#include "profile/ICurrency.h"
#include "shop/ITamroShopItem.h"
#include "shop/TamroShopCategory.h"

#include <memory>
#include <string>

namespace Shop::Impl {

/// An immutable shop entry, made only through `TamroShopItem::Builder`. An item built with only its
/// id (as the stored inventory is read) has no price: only `InventoryId` means anything.
class TamroShopItem final : public ITamroShopItem {
public:
    /// Collects the seven fields (empty, false or 0 at first) and builds items from them.
    class Builder final : public ITamroShopItem {
    public:
        /// Setters of the seven fields; each returns the builder.
        Builder& SetInventoryId(std::string value);
        Builder& SetName(std::string value);
        Builder& SetCategory(::Shop::TamroShop::TamroShopCategory value);
        Builder& SetValue(std::shared_ptr<Profile::ICurrency> value);
        Builder& SetIsLocked(bool value);
        Builder& SetIcon(std::string value);
        Builder& SetSkinPrefab(std::string value);
        /// A new item holding the fields as set so far.
        std::shared_ptr<TamroShopItem> Build() const;

        const std::string& InventoryId() const override { return inventoryId; }
        const std::string& Name() const override { return name; }
        ::Shop::TamroShop::TamroShopCategory Category() const { return category; }
        std::shared_ptr<Profile::ICurrency> Value() const override { return value; }
        bool IsLocked() const override { return isLocked; }
        const std::string& Icon() const override { return icon; }
        const std::string& SkinPrefab() const override { return skinPrefab; }
        int CategoryId() const override { return static_cast<int>(category); }
        float Cost() const override { return value ? value->Amount() : 0.0f; }

    private:
        friend class TamroShopItem;
        std::string inventoryId;
        std::string name;
        ::Shop::TamroShop::TamroShopCategory category = ::Shop::TamroShop::TamroShopCategory::BuyWithCoins;
        std::shared_ptr<Profile::ICurrency> value;
        bool isLocked = false;
        std::string icon;
        std::string skinPrefab;
    };

    const std::string& InventoryId() const override { return fields.InventoryId(); }
    const std::string& Name() const override { return fields.Name(); }
    /// The window group.
    ::Shop::TamroShop::TamroShopCategory Category() const { return fields.Category(); }
    std::shared_ptr<Profile::ICurrency> Value() const override { return fields.Value(); }
    bool IsLocked() const override { return fields.IsLocked(); }
    const std::string& Icon() const override { return fields.Icon(); }
    const std::string& SkinPrefab() const override { return fields.SkinPrefab(); }
    int CategoryId() const override { return fields.CategoryId(); }
    /// `Value().Amount()`, or 0 without a price.
    float Cost() const override { return fields.Cost(); }

    /// Use `Builder::Build`.
    explicit TamroShopItem(const Builder& from) : fields(from) {}

private:
    Builder fields;
};

}
