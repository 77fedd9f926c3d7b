/*
 * Builds the service locator from the game's real registration and checks the wiring from end to
 * end. Services are looked up by type, the profile model becomes usable through a DataModelManager
 * component, and purchases and viewed skins are followed into the stored values. Other tests cover
 * refused registrations, lookups with no locator, and what is released when scene objects are
 * destroyed.
 */
#include "common/ServiceLocator.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/profile/ProfileHarness.h"
#include "game/shop/ShopHarness.h"
#include "profile/CoinCurrency.h"
#include "profile/IUserProfileModel.h"
#include "services/RemoteConfigManager.h"
#include "shell/AvailableItemsHighlightManager.h"
#include "shell/DataModelManager.h"
#include "shell/GameServices.h"
#include "shop/IGoodsInventory.h"
#include "shop/IShop.h"
#include "shop/IUnlockManager.h"
#include "shop/TamroShopGoods.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Managers::AvailableItemsHighlightManager;
using Profile::CoinCurrency;
using Profile::IUserProfileModel;

namespace {

using Category = Shop::TamroShop::TamroShopCategory;
using Currency = Shop::TamroShopGoodsCurrency;

// The harness is declared before the engine, so its store and log exist before any service is
// created and outlast all of them. The destructor removes the locator while both are still alive.
class ServiceLocatorTest : public ::testing::Test {
protected:
    ServiceLocatorTest() {
        // Order and prices matter to the tests: index 1 is the skin for 100 coins and index 2 the
        // one for 250. The last entry is priced in keys and so falls outside the coin group.
        auto catalogue = std::make_shared<Shop::TamroShopGoods>(std::vector<Shop::TamroShopGood>{
            testing_shop::Entry("default_skin_id", Category::BuyWithCoins, 0.0f, Currency::Coin),
            testing_shop::Entry("pirate", Category::BuyWithCoins, 100.0f, Currency::Coin),
            testing_shop::Entry("zombie", Category::BuyWithCoins, 250.0f, Currency::Coin),
            testing_shop::Entry("santa", Category::BuyWithKeys, 3.0f, Currency::Key)});
        locatorObject = &engine::GameObject::Create("Services");
        locator = &locatorObject->AddComponent<ServiceLocator>(GameServices::Registration(catalogue));
    }
    ~ServiceLocatorTest() override { engine::GameObject::DestroyImmediate(*locatorObject); }

    /// Binds the model through the data-model manager, as the scene does.
    IUserProfileModel& BindModel() {
        // The profile is loaded here, so a test that needs stored values must put them in the
        // store before calling this.
        dataModelObject = &engine::GameObject::Create("DataModel");
        dataModelObject->AddComponent<Managers::DataModelManager>();
        return *locator->Get<IUserProfileModel>();
    }

    testing_profile::ProfileHarness h;
    engine::Engine engine;
    engine::GameObject* locatorObject = nullptr;
    ServiceLocator* locator = nullptr;
    engine::GameObject* dataModelObject = nullptr;
};

}

TEST_F(ServiceLocatorTest, EveryServiceExistsOnceAndIsShared) {
    EXPECT_EQ(ServiceLocator::Instance(), locator);
    EXPECT_NE(locator->Get<Managers::RemoteConfigManager>(), nullptr);
    EXPECT_NE(locator->Get<Profile::IUserProfileStorage>(), nullptr);
    EXPECT_NE(locator->Get<Profile::IUserProfileRepository>(), nullptr);
    EXPECT_NE(locator->Get<Shop::IUnlockManager>(), nullptr);
    EXPECT_NE(locator->Get<Shop::IGoodsInventory>(), nullptr);
    EXPECT_NE(locator->Get<AvailableItemsHighlightManager>(), nullptr);
    // Fatal, because the next line dereferences the result.
    ASSERT_NE(locator->Get<std::vector<std::shared_ptr<Shop::IUnlockService>>>(), nullptr);
    EXPECT_EQ(locator->Get<std::vector<std::shared_ptr<Shop::IUnlockService>>>()->size(), 3u);
    EXPECT_EQ(locator->Get<Shop::TamroShopGoods>()->Goods.size(), 4u);
    // The lazy dependency finds the locator through its static instance, so equal pointers show
    // that both routes lead to one shared shop.
    Shop::IShop* first = ServiceLocator::LazyDependency<Shop::IShop>().Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, locator->Get<Shop::IShop>());
    EXPECT_TRUE(h.log.errors.empty());
}

TEST_F(ServiceLocatorTest, MissingAndRepeatedTypesAreRefusedAndLogged) {
    EXPECT_EQ(locator->Get<std::string>(), nullptr);
    EXPECT_TRUE(h.log.HasError("nothing is registered"));
    Shop::IShop* shop = locator->Get<Shop::IShop>();
    // A second, separately built shop is refused and the first stays in place, so pointers handed
    // out earlier remain valid.
    EXPECT_FALSE(
        locator->Add<Shop::IShop>(std::shared_ptr<Shop::IShop>(std::make_shared<Shop::Impl::TamroShop>(
            *locator->Get<Shop::IGoodsInventory>(), *locator->Get<Shop::IUnlockManager>(),
            *locator->Get<Shop::TamroShopGoods>()))));
    EXPECT_TRUE(h.log.HasError("already registered"));
    EXPECT_EQ(locator->Get<Shop::IShop>(), shop) << "the first registration stays";
    // No string is registered, so this refusal is due to the null pointer and not to a repeated
    // type.
    EXPECT_FALSE(locator->Add<std::string>(nullptr));
}

TEST_F(ServiceLocatorTest, DataModelManagerLoadsTheProfileAndTheWiredShopSpendsFromIt) {
    h.store.Put("player_coins_count", 120);
    IUserProfileModel& model = BindModel();
    EXPECT_EQ(model.GetWallet<CoinCurrency>()->Amount(), 120.0f);

    Shop::IShop& shop = *locator->Get<Shop::IShop>();
    shop.Open();
    std::vector<bool> outcomes;
    shop.Purchase(shop.Goods()[1], [&](bool ok) { outcomes.push_back(ok); });
    // The callback has already run when Purchase returns. The skin costs 100 of the 120 coins,
    // which leaves the 20 checked in the store.
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(h.StoredInt("player_coins_count"), 20);
    EXPECT_EQ(h.StoredString("player_inventory_items"), "pirate");
    shop.Close();
}

TEST_F(ServiceLocatorTest, DestroyingTheSceneDisposesTheModelAndClearsTheInstance) {
    BindModel();
    auto* repository = locator->Get<Profile::IUserProfileRepository>();
    // The repository belongs to the locator and outlives the data-model object, so a listener left
    // behind would be called after its owner is gone.
    EXPECT_TRUE(repository->onProfileUpdated.HasListeners());
    engine::GameObject::DestroyImmediate(*dataModelObject);
    EXPECT_FALSE(repository->onProfileUpdated.HasListeners());
}

TEST(ServiceLocatorLifetimeTest, WithoutALocatorLazyDependenciesAnswerNothingAndTheFileCatalogueIsUsed) {
    testing_profile::ProfileHarness h;
    EXPECT_EQ(ServiceLocator::LazyDependency<Shop::IShop>().Get(), nullptr);
    EXPECT_TRUE(h.log.HasError("No service locator"));
    // Created only after the lookup above, which needs a state with no locator at all.
    engine::Engine engine;
    auto& object = engine::GameObject::Create("Services");
    object.AddComponent<ServiceLocator>(GameServices::Registration());
    // Registration without a catalogue falls back to the game's own, so this count has to follow
    // any skin added or removed there.
    EXPECT_EQ(ServiceLocator::Instance()->Get<Shop::TamroShopGoods>()->Goods.size(), 23u);
    engine::GameObject::DestroyImmediate(object);
    EXPECT_EQ(ServiceLocator::Instance(), nullptr);
}

TEST_F(ServiceLocatorTest, HighlightFlagsOnlyNewAffordableLockedSkinsAndRemembersThem) {
    IUserProfileModel& model = BindModel();
    // Updates are differences, not totals. Here 100 coins just cover the skin priced at 100, so a
    // price equal to the balance counts as affordable.
    ASSERT_TRUE(model.UpdateWallet<CoinCurrency>(100.0f));
    Shop::IShop& shop = *locator->Get<Shop::IShop>();
    shop.Open();
    auto& highlight = *locator->Get<AvailableItemsHighlightManager>();
    // The coin-priced group, as the menu asks about it.
    const auto goods = shop.GetCategoryGoods(0);

    EXPECT_TRUE(highlight.HasAvailableItems(goods));
    EXPECT_FALSE(highlight.HasAvailableItems({goods[0], goods[2]})) << "owned or too expensive";
    highlight.CommitViewedItems(goods);
    EXPECT_FALSE(highlight.HasAvailableItems(goods));
    // Each id is written with a comma in front, the first one included, hence the leading comma.
    EXPECT_EQ(h.StoredString("viewed_available_items_inventory_ids"), ",pirate")
        << "the too expensive and the owned skins are not recorded";

    // A seen skin stays seen through a time it cannot be afforded.
    ASSERT_TRUE(model.UpdateWallet<CoinCurrency>(-60.0f));
    // The balance is now 40, too little for the skin already seen. Committing again must keep it
    // on record, not rebuild the list from what is affordable at the moment.
    highlight.CommitViewedItems(goods);
    // Brings the balance to 100 - 60 + 260 = 300, enough for the skin at 250. That is the only
    // unseen one, so it alone raises the flag.
    ASSERT_TRUE(model.UpdateWallet<CoinCurrency>(260.0f));
    EXPECT_TRUE(highlight.HasAvailableItems(goods)) << "zombie became affordable";
    highlight.CommitViewedItems(goods);
    EXPECT_EQ(h.StoredString("viewed_available_items_inventory_ids"), ",pirate,zombie");
    EXPECT_FALSE(highlight.HasAvailableItems(goods));
    shop.Close();
}
