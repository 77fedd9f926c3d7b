/*
 * Sets up the shop over the profile layers, with a small fixed catalogue and a fake video source,
 * for the shop tests. ShopHarness builds the unlock services, the unlock manager, the inventory
 * and the shop around the one model it inherits; it binds the model but leaves opening the shop to
 * the test. FakeRewardedVideoSource makes itself the current source while it lives, so a video
 * unlock reaches it without being handed a reference.
 */
#pragma once

#include "game/profile/ProfileHarness.h"
#include "shop/IRewardedVideoSource.h"
#include "shop/TamroGoodsInventory.h"
#include "shop/TamroShop.h"
#include "shop/TamroShopGoods.h"
#include "shop/UnlockManager.h"
#include "shop/UnlockWithAdsService.h"
#include "shop/UnlockWithCoinsService.h"
#include "shop/UnlockWithKeysService.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_shop {

/// A rewarded-video source that answers at once with `immediate`, or holds the request until `Finish`.
class FakeRewardedVideoSource : public Shop::IRewardedVideoSource {
public:
    FakeRewardedVideoSource() { SetCurrent(this); }
    // Leaves no current source instead of restoring an earlier one, so tests keep one fake alive
    // at a time.
    ~FakeRewardedVideoSource() override { SetCurrent(nullptr); }

    void ShowRewardedVideo(const std::string& placement, const Shop::RewardedRequester& who,
                           std::function<void(bool)> callback) override {
        placements.push_back(placement);
        requester = who;
        if (immediate.has_value()) {
            // The outcome arrives before this call returns, so the caller has to cope with its
            // callback running in the middle of its own request.
            callback(*immediate);
        } else {
            pending = std::move(callback);
        }
    }
    /// Delivers the held request's outcome.
    void Finish(bool success) {
        // Needs a held request, since calling an empty std::function throws
        // std::bad_function_call. The callback is moved out and the slot cleared first, so a
        // callback that asks for another video can store a new one.
        auto callback = std::move(pending);
        pending = nullptr;
        callback(success);
    }

    // Empty means that the request is held for Finish; a value is the outcome given at once.
    std::optional<bool> immediate;
    std::function<void(bool)> pending;
    std::vector<std::string> placements;
    Shop::RewardedRequester requester;
};

/// One catalogue entry.
inline Shop::TamroShopGood Entry(std::string id, Shop::TamroShop::TamroShopCategory category, float price,
                                 Shop::TamroShopGoodsCurrency currency) {
    Shop::TamroShopGood good;
    good._inventoryId = std::move(id);
    good.Name = "Name of " + good._inventoryId;
    good.Icon = "Icon of " + good._inventoryId;
    good.SkinPrefab = "Skins/" + good._inventoryId;
    good.Category = category;
    good.Price = price;
    good.Currency = currency;
    return good;
}

/// The profile layers plus the shop over a small catalogue, wired like the service registry does.
class ShopHarness : public testing_profile::ProfileHarness {
public:
    using Category = Shop::TamroShop::TamroShopCategory;
    using Currency = Shop::TamroShopGoodsCurrency;

    // Tests rely on this order and on the last two entries: "stray" sits in the coin category with
    // a key price, and "odd" has currency 7 to reach the fallback for unknown kinds.
    ShopHarness()
        : catalogue({Entry("default_skin_id", Category::BuyWithCoins, 0.0f, Currency::Coin),
                     Entry("pirate", Category::BuyWithCoins, 100.0f, Currency::Coin),
                     Entry("santa", Category::BuyWithKeys, 3.0f, Currency::Key),
                     Entry("alien", Category::BuyWithAds, 1.0f, Currency::Ad),
                     Entry("stray", Category::BuyWithCoins, 50.0f, Currency::Key),
                     Entry("odd", Category::BuyWithCoins, 40.0f, static_cast<Currency>(7))}) {
        model.Bind();
    }

    /// The shop item of `id`, or nullptr.
    std::shared_ptr<Shop::IShopItem> Item(const std::string& id) const {
        for (const auto& item : shop.Goods()) {
            if (item->InventoryId() == id) {
                return item;
            }
        }
        return nullptr;
    }

    // Members are built in this order and each takes references to those above it, so moving one
    // up would hand it something not yet constructed.
    Shop::TamroShopGoods catalogue;
    std::vector<std::shared_ptr<Shop::IUnlockService>> services{
        std::make_shared<Shop::Impl::UnlockWithCoinsService>(model),
        std::make_shared<Shop::Impl::UnlockWithAdsService>(model),
        std::make_shared<Shop::Impl::UnlockWithKeysService>(model)};
    Shop::Impl::UnlockManager unlockManager{model, services};
    Shop::Impl::TamroGoodsInventory goodsInventory{model, catalogue};
    Shop::Impl::TamroShop shop{goodsInventory, unlockManager, catalogue};
};

}
