#pragma once

#include "common/ServiceLocator.h"

#include <memory>

namespace Shop {
class TamroShopGoods;
}

/// What the game's service registry holds: the remote configuration, the profile storage layers and
/// model, the unlock services and manager, the catalogue, the goods inventory, the shop, the
/// highlight manager and the analytics facts, built once and in that order when the locator wakes.
class GameServices {
public:
    /// The registration for `ServiceLocator`. `shopGoods` is the skin catalogue; without one the
    /// content's catalogue file is loaded when the locator wakes.
    static ServiceLocator::Registration
    Registration(std::shared_ptr<Shop::TamroShopGoods> shopGoods = nullptr);
};
