#pragma once

#include "engine/core/Event.h"
#include "profile/IUserProfileModel.h"
#include "shop/IGoodsInventory.h"
#include "shop/TamroShopGoods.h"

#include <memory>
#include <vector>

namespace Shop::Impl {

/// The catalogue as priced goods locked by the profile's ownership. The model and the catalogue must
/// outlive it.
class TamroGoodsInventory final : public IGoodsInventory {
public:
    /// Over the profile and the catalogue; empty until `Initialize()`.
    TamroGoodsInventory(Profile::IUserProfileModel& userProfileModel, const TamroShopGoods& shopGoods);

    const std::vector<std::shared_ptr<IGood>>& Inventory() const override { return inventory; }
    void Initialize() override;
    void Dispose() override;

private:
    void Rebuild();

    Profile::IUserProfileModel& _userProfileModel;
    const TamroShopGoods& _shopGoods;
    std::vector<std::shared_ptr<IGood>> inventory;
    std::vector<engine::Connection> subscriptions;
};

}
