/*
 * Owns the service graph from waking to destruction. Awake publishes the instance, makes sure
 * there is a catalogue and calls Register, which builds each service from references to earlier
 * ones while Add records the order. OnDestroy and the destructor both go through Release, which
 * walks that order backwards.
 */
#include "shell/ServiceLocator.h"

#include "profile/PlayerPrefsStorage.h"
#include "profile/UserProfileModel.h"
#include "profile/UserProfileRepository.h"
#include "profile/UserProfileStorage.h"
#include "services/RemoteConfigManager.h"
#include "shell/AvailableItemsHighlightManager.h"
#include "shop/TamroGoodsInventory.h"
#include "shop/TamroShop.h"
#include "shop/TamroShopGoods.h"
#include "shop/UnlockManager.h"
#include "shop/UnlockWithAdsService.h"
#include "shop/UnlockWithCoinsService.h"
#include "shop/UnlockWithKeysService.h"

ServiceLocator::ServiceLocator(std::shared_ptr<Shop::TamroShopGoods> shopGoods)
    : _shopGoods(std::move(shopGoods)) {}

ServiceLocator::~ServiceLocator() {
    // Repeats the teardown for a locator destroyed without OnDestroy. After OnDestroy it does
    // nothing, since the order list is already empty.
    Release();
    // Only its own entry is cleared: if locator B woke after A, destroying A leaves B as the
    // instance.
    if (_instance == this) {
        _instance = nullptr;
    }
}

void ServiceLocator::Awake() {
    // Set before the services are built, so a constructor that asks for the instance gets this
    // locator, holding whatever is registered so far.
    _instance = this;
    if (!_shopGoods) {
        _shopGoods = Shop::TamroShopGoods::LoadFile(Shop::TamroShopGoods::DefaultPath());
    }
    Register();
}

void ServiceLocator::OnDestroy() {
    Release();
    if (_instance == this) {
        _instance = nullptr;
    }
}

void ServiceLocator::Register() {
    using namespace Profile;
    using namespace Profile::Impl;
    using namespace Shop;
    using namespace Shop::Impl;

    // The explicit type is the lookup key: consumers must ask for exactly that type, usually the
    // interface, not the concrete class.
    Add<Managers::RemoteConfigManager>(std::make_shared<Managers::RemoteConfigManager>());
    auto persistent = std::make_shared<PlayerPrefsStorage>();
    Add<IPersistentStorage<std::shared_ptr<IUserProfile>>>(persistent);
    auto storage = std::make_shared<UserProfileStorage>(*persistent);
    Add<IUserProfileStorage>(storage);
    auto repository = std::make_shared<UserProfileRepository>(*storage);
    Add<IUserProfileRepository>(repository);
    auto model = std::make_shared<UserProfileModel>(*repository);
    Add<IUserProfileModel>(model);
    auto services = std::make_shared<std::vector<std::shared_ptr<IUnlockService>>>();
    services->push_back(std::make_shared<UnlockWithCoinsService>(*model));
    services->push_back(std::make_shared<UnlockWithAdsService>(*model));
    services->push_back(std::make_shared<UnlockWithKeysService>(*model));
    Add<std::vector<std::shared_ptr<IUnlockService>>>(services);
    auto unlockManager = std::make_shared<UnlockManager>(*model, *services);
    Add<IUnlockManager>(unlockManager);
    // The locator's own member also holds the catalogue, so releasing the registry entry alone
    // does not destroy it.
    Add<TamroShopGoods>(_shopGoods);
    auto inventory = std::make_shared<TamroGoodsInventory>(*model, *_shopGoods);
    Add<IGoodsInventory>(inventory);
    Add<IShop>(std::make_shared<Shop::Impl::TamroShop>(*inventory, *unlockManager, *_shopGoods));
    Add<Managers::AvailableItemsHighlightManager>(
        std::make_shared<Managers::AvailableItemsHighlightManager>(*model));
}

void ServiceLocator::Release() {
    // Later services refer to earlier ones, so they go first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        // The map itself has no order, hence the separate list. Walking it backwards drops the
        // shop before the inventory and the model before the repository, so no registered service
        // loses an object it still refers to.
        _dependencies.erase(*it);
    }
    order.clear();
}
