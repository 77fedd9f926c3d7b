/*
 * Builds the game's object graph inside a closure that the service locator runs. Each layer takes
 * plain references to the ones below it: storage to the persistent store, repository to storage,
 * model to repository, then the unlock services, inventory and shop on top. Construction must
 * therefore keep this order, and each object must outlive those that refer to it.
 */
#include "shell/GameServices.h"

#include "profile/PlayerPrefsStorage.h"
#include "profile/UserProfileModel.h"
#include "profile/UserProfileRepository.h"
#include "profile/UserProfileStorage.h"
#include "services/RemoteConfigManager.h"
#include "shell/AnalyticsFacts.h"
#include "shell/AvailableItemsHighlightManager.h"
#include "shop/TamroGoodsInventory.h"
#include "shop/TamroShop.h"
#include "shop/TamroShopGoods.h"
#include "shop/TamroShopItem.h"
#include "shop/UnlockManager.h"
#include "shop/UnlockWithAdsService.h"
#include "shop/UnlockWithCoinsService.h"
#include "shop/UnlockWithKeysService.h"

ServiceLocator::Registration GameServices::Registration(std::shared_ptr<Shop::TamroShopGoods> shopGoods) {
    // The closure owns the catalogue pointer and is mutable because it may fill it in. The file is
    // read when the closure runs, not when Registration is called.
    return [shopGoods = std::move(shopGoods)](ServiceLocator& locator) mutable {
        using namespace Profile;
        using namespace Profile::Impl;
        using namespace Shop;
        using namespace Shop::Impl;

        if (!shopGoods) {
            shopGoods = TamroShopGoods::LoadFile(TamroShopGoods::DefaultPath());
        }

        locator.Add<Managers::RemoteConfigManager>(std::make_shared<Managers::RemoteConfigManager>());
        // The store knows only inventory ids, so this factory gives it a way to turn an id into an
        // item; nothing but the id is set on the builder.
        auto persistent =
            std::make_shared<PlayerPrefsStorage>([](std::string id) -> std::shared_ptr<IInventoryItem> {
                return TamroShopItem::Builder().SetInventoryId(std::move(id)).Build();
            });
        locator.Add<IPersistentStorage<std::shared_ptr<IUserProfile>>>(persistent);
        auto storage = std::make_shared<UserProfileStorage>(*persistent);
        locator.Add<IUserProfileStorage>(storage);
        auto repository = std::make_shared<UserProfileRepository>(*storage);
        locator.Add<IUserProfileRepository>(repository);
        auto model = std::make_shared<UserProfileModel>(*repository);
        locator.Add<IUserProfileModel>(model);
        // The unlock manager receives this same vector, not a separate one, so the three services
        // are put in before it is built.
        auto services = std::make_shared<std::vector<std::shared_ptr<IUnlockService>>>();
        services->push_back(std::make_shared<UnlockWithCoinsService>(*model));
        services->push_back(std::make_shared<UnlockWithAdsService>(*model));
        services->push_back(std::make_shared<UnlockWithKeysService>(*model));
        locator.Add<std::vector<std::shared_ptr<IUnlockService>>>(services);
        auto unlockManager = std::make_shared<UnlockManager>(*model, *services);
        locator.Add<IUnlockManager>(unlockManager);
        locator.Add<TamroShopGoods>(shopGoods);
        auto inventory = std::make_shared<TamroGoodsInventory>(*model, *shopGoods);
        locator.Add<IGoodsInventory>(inventory);
        // The shop ties together the inventory, unlock manager and catalogue made above, so it can
        // only come after them.
        locator.Add<IShop>(std::make_shared<Shop::Impl::TamroShop>(*inventory, *unlockManager, *shopGoods));
        locator.Add<Managers::AvailableItemsHighlightManager>(
            std::make_shared<Managers::AvailableItemsHighlightManager>(*model));
        // Takes no references: it looks up what it needs each time facts are asked for.
        locator.Add<Integration::IAnalyticsFacts>(std::make_shared<Managers::AnalyticsFacts>());
    };
}
