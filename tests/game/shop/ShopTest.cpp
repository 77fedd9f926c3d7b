/*
 * Checks the shop from the outside: the goods it lists, how each kind of price unlocks, which
 * signals and callbacks follow, and what reaches storage. A purchase goes from the shop through
 * the unlock manager to the service for the good's currency, which changes the shared model; an
 * open shop then rebuilds its goods. The tests therefore fetch an item again after a purchase to
 * see its new state. Video unlocks also need a FakeRewardedVideoSource alive during the request.
 */
#include "game/shop/ShopHarness.h"
#include "profile/AdCurrency.h"
#include "profile/CoinCurrency.h"
#include "profile/KeyCurrency.h"
#include "shop/TamroShopItem.h"
#include "shop/UnlockManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Profile::CoinCurrency;
using testing_shop::FakeRewardedVideoSource;
using testing_shop::ShopHarness;

namespace {

// Opens the shop once around each test, so a test that opens or closes it itself has to leave
// exactly one open for TearDown to close.
class ShopTest : public ::testing::Test {
protected:
    void SetUp() override { h.shop.Open(); }
    void TearDown() override { h.shop.Close(); }

    ShopHarness h;
};

}

TEST_F(ShopTest, GoodsFollowTheCatalogueWithPricesByCurrencyAndDisplayFields) {
    ASSERT_EQ(h.shop.Goods().size(), 6u);
    EXPECT_EQ(h.shop.Goods()[1]->InventoryId(), "pirate");
    EXPECT_EQ(h.shop.Goods()[1]->Name(), "Name of pirate");
    EXPECT_EQ(h.shop.Goods()[1]->SkinPrefab(), "Skins/pirate");
    EXPECT_EQ(h.shop.Goods()[1]->Cost(), 100.0f);
    EXPECT_FALSE(h.shop.Goods()[0]->IsLocked()) << "ids containing \"default\" are owned by everyone";
    EXPECT_TRUE(h.shop.Goods()[1]->IsLocked());
    const auto valueOf = [&](const std::string& id) {
        // Dereferencing first makes typeid report the currency's dynamic type, not the type of the
        // pointer.
        const auto& v = *std::dynamic_pointer_cast<Shop::IGood>(h.Item(id))->Value();
        return std::string(typeid(v).name());
    };
    EXPECT_EQ(valueOf("santa"), typeid(Profile::KeyCurrency).name());
    EXPECT_EQ(valueOf("alien"), typeid(Profile::AdCurrency).name());
    EXPECT_EQ(valueOf("odd"), typeid(CoinCurrency).name()) << "an unknown price kind is coins";
}

TEST_F(ShopTest, CoinPurchaseNeedsTheWholePrice) {
    // Half a coin short of the price of 100, so a check that rounded the balance would wrongly let
    // the purchase through.
    ASSERT_TRUE(h.model.UpdateWallet<CoinCurrency>(99.5f));
    // Wipes what the top-up saved, so a count of zero below shows that the refusal wrote nothing.
    // The model keeps its 99.5 coins, which is why 0.5 more is enough for the second try.
    h.store.Clear();
    int wallet = 0;
    auto c = h.model.OnWalletUpdated.Subscribe([&] { ++wallet; });
    std::vector<bool> outcomes;
    h.shop.Purchase(h.Item("pirate"), [&](bool ok) { outcomes.push_back(ok); });
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_TRUE(h.Item("pirate")->IsLocked());
    EXPECT_EQ(wallet, 0);
    EXPECT_EQ(h.store.Count(), 0u) << "nothing saved";

    ASSERT_TRUE(h.model.UpdateWallet<CoinCurrency>(0.5f));
    outcomes.clear();
    h.shop.Purchase(h.Item("pirate"), [&](bool ok) { outcomes.push_back(ok); });
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(h.model.GetWallet<CoinCurrency>()->Amount(), 0.0f);
    EXPECT_FALSE(h.Item("pirate")->IsLocked());
    EXPECT_EQ(h.StoredString("player_inventory_items"), "pirate");
}

TEST_F(ShopTest, SuccessfulPurchaseRaisesWalletThenShowRoomThenCallbackAndOldItemsStayLocked) {
    ASSERT_TRUE(h.model.UpdateWallet<CoinCurrency>(150.0f));
    // Kept from before the purchase to show that an item is a snapshot: the rebuild puts a new
    // object in the goods and leaves this one locked.
    const auto before = h.Item("pirate");
    std::vector<std::string> order;
    auto w = h.model.OnWalletUpdated.Subscribe([&] { order.push_back("wallet"); });
    auto s = h.shop.OnShowRoomUpdated.Subscribe([&] { order.push_back("showroom"); });
    h.shop.Purchase(before, [&](bool ok) { order.push_back(ok ? "true" : "false"); });
    // The goods are already rebuilt when the callback runs, so a requester may read the new state
    // from there.
    EXPECT_EQ(order, (std::vector<std::string>{"wallet", "showroom", "true"}));
    EXPECT_TRUE(before->IsLocked()) << "items are rebuilt, never updated";
    EXPECT_FALSE(h.Item("pirate")->IsLocked());
}

TEST_F(ShopTest, OwnedItemsAreGrantedAtOnceWithoutChanges) {
    std::vector<bool> outcomes;
    h.shop.Purchase(h.Item("default_skin_id"), [&](bool ok) { outcomes.push_back(ok); });
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    // Nothing is charged or granted, so nothing is written to storage either.
    EXPECT_EQ(h.store.Count(), 0u);
}

TEST_F(ShopTest, KeyPricedGoodsAreFreeAndSilentWhateverTheirCategory) {
    std::vector<bool> outcomes;
    // The currency picks the service, not the category, so this coin-category good goes to the
    // keys service. Its price of 50 is not taken: the key wallet is at 0 and stays there.
    h.shop.Purchase(h.Item("stray"), [&](bool ok) { outcomes.push_back(ok); });
    EXPECT_TRUE(outcomes.empty()) << "the keys service never answers the callback";
    EXPECT_FALSE(h.Item("stray")->IsLocked());
    EXPECT_EQ(h.model.GetWallet<Profile::KeyCurrency>()->Amount(), 0.0f);
    // Category 0 holds the coin goods in catalogue order: default_skin_id, pirate, stray, odd.
    // That puts "stray" at index 2 although it is priced in keys.
    const auto coinsGroup = h.shop.GetCategoryGoods(0);
    EXPECT_EQ(coinsGroup.size(), 4u);
    EXPECT_EQ(coinsGroup[2]->InventoryId(), "stray");
}

TEST_F(ShopTest, CategoryListsAreNewListsAndMayBeEmpty) {
    // No good is in category 7, and that gives an empty list, not an error.
    EXPECT_TRUE(h.shop.GetCategoryGoods(7).empty());
    auto keys = h.shop.GetCategoryGoods(2);
    ASSERT_EQ(keys.size(), 1u);
    // Emptying the returned list must leave the shop's own goods alone.
    keys.clear();
    EXPECT_EQ(h.shop.Goods().size(), 6u);
}

TEST_F(ShopTest, VideoPurchaseAnswersFalseAtOnceThenTheVideosOutcome) {
    FakeRewardedVideoSource ads;
    std::vector<bool> outcomes;
    const auto alien = h.Item("alien");
    h.shop.Purchase(alien, [&](bool ok) { outcomes.push_back(ok); });
    EXPECT_EQ(ads.placements, std::vector<std::string>{"shop_unlock_for_ads"});
    EXPECT_EQ(ads.requester, Shop::RewardedRequester::Good("alien"));
    // The first answer comes when the request returns with the video still unwatched. Finish
    // brings a second one, so a requester has to expect its callback twice.
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_TRUE(h.Item("alien")->IsLocked());
    ads.Finish(true);
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
    EXPECT_FALSE(h.Item("alien")->IsLocked());
}

TEST_F(ShopTest, VideoOutcomesDecideTheUnlock) {
    FakeRewardedVideoSource ads;
    ads.immediate = true;
    // Goes straight to the unlock manager to read its return value, and with a null callback,
    // which must be accepted.
    EXPECT_TRUE(h.unlockManager.Unlock(std::dynamic_pointer_cast<Shop::IGood>(h.Item("alien")), nullptr))
        << "a success before the request returns is handled";
    EXPECT_FALSE(h.Item("alien")->IsLocked());

    h.catalogue.Goods.push_back(
        testing_shop::Entry("rick", ShopHarness::Category::BuyWithAds, 1.0f, ShopHarness::Currency::Ad));
    // The catalogue was changed behind the shop's back; closing and opening again makes it rebuild
    // its goods with "rick" among them.
    h.shop.Close();
    h.shop.Open();
    ads.immediate = false;
    std::vector<bool> outcomes;
    h.shop.Purchase(h.Item("rick"), [&](bool ok) { outcomes.push_back(ok); });
    // One false is the video's outcome, given during the request, and the other is the purchase's
    // own answer.
    EXPECT_EQ(outcomes, (std::vector<bool>{false, false}));
    EXPECT_TRUE(h.Item("rick")->IsLocked());
}

TEST_F(ShopTest, OnlyAGoodPaidForInCoinsOrByAWatchedVideoIsAPurchase) {
    FakeRewardedVideoSource ads;
    h.catalogue.Goods.push_back(
        testing_shop::Entry("rick", ShopHarness::Category::BuyWithAds, 1.0f, ShopHarness::Currency::Ad));
    h.shop.Close();
    h.shop.Open();
    int purchases = 0;
    engine::Connection counted = Shop::Impl::UnlockManager::OnPurchased.Subscribe([&] { ++purchases; });
    const auto buy = [&](const std::string& id) { h.shop.Purchase(h.Item(id), nullptr); };
    // The cases share one shop and run in order, so they build on each other: "pirate" is refused
    // with an empty wallet, then paid for, then already owned, and "alien" stays locked after the
    // failed video so that it can be watched next.
    const struct {
        const char* what;
        std::function<void()> act;
        int purchases;
    } cases[] = {
        {"coins short", [&] { buy("pirate"); }, 0},
        {"coins paid",
         [&] {
             ASSERT_TRUE(h.model.UpdateWallet<CoinCurrency>(100.0f));
             buy("pirate");
         },
         1},
        {"already owned", [&] { buy("pirate"); }, 0},
        {"key priced (won in a chest)", [&] { buy("stray"); }, 0},
        {"video failed",
         [&] {
             buy("alien");
             ads.Finish(false);
         },
         0},
        {"video watched later",
         [&] {
             buy("alien");
             ads.Finish(true);
         },
         1},
        {"video watched at once",
         [&] {
             ads.immediate = true;
             buy("rick");
         },
         1},
        {"outside the goods",
         [&] {
             h.shop.Purchase(Shop::Impl::TamroShopItem::Builder().SetInventoryId("ghost").Build(), nullptr);
         },
         0},
    };
    for (const auto& c : cases) {
        // Reset for each case, so the expected numbers are per case and not running totals.
        purchases = 0;
        c.act();
        EXPECT_EQ(purchases, c.purchases) << c.what;
    }
}

TEST_F(ShopTest, WithoutAVideoSourceTheVideoUnlockIsRefusedAndLogged) {
    std::vector<bool> outcomes;
    h.shop.Purchase(h.Item("alien"), [&](bool ok) { outcomes.push_back(ok); });
    // Accepts any number of answers, even none, as long as none of them is true.
    for (bool outcome : outcomes) {
        EXPECT_FALSE(outcome);
    }
    EXPECT_TRUE(h.log.HasError("No rewarded video source"));
    EXPECT_TRUE(h.Item("alien")->IsLocked());
}

TEST_F(ShopTest, AnItemOutsideTheGoodsIsRefused) {
    std::vector<bool> outcomes;
    // Built by hand, so its id matches nothing in the catalogue; the refusal must still answer the
    // callback, once and with false.
    h.shop.Purchase(Shop::Impl::TamroShopItem::Builder().SetInventoryId("ghost").Build(),
                    [&](bool ok) { outcomes.push_back(ok); });
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_TRUE(h.log.HasError("not in the shop's goods"));
}

TEST_F(ShopTest, NestedOpensFollowChangesAndClosedShopsDoNot) {
    // The second open on top of the one in SetUp, which is why two closes are needed below before
    // the shop lets go of the model.
    h.shop.Open();
    int rebuilt = 0;
    auto s = h.shop.OnShowRoomUpdated.Subscribe([&] { ++rebuilt; });
    h.model.AddItem(Shop::Impl::TamroShopItem::Builder().SetInventoryId("pirate").Build());
    EXPECT_GT(rebuilt, 0);
    EXPECT_FALSE(h.Item("pirate")->IsLocked());
    h.shop.Close();
    h.shop.Close();
    EXPECT_FALSE(h.model.OnInventoryUpdated.HasListeners());
    rebuilt = 0;
    h.model.AddItem(Shop::Impl::TamroShopItem::Builder().SetInventoryId("santa").Build());
    EXPECT_EQ(rebuilt, 0);
    // The model already owns "santa", but a closed shop does not listen, so its goods still show
    // the old state.
    EXPECT_TRUE(h.Item("santa")->IsLocked()) << "stale until the next open";
    // Opening rebuilds the goods from the model, and also gives TearDown the open that it will
    // close.
    h.shop.Open();
    EXPECT_FALSE(h.Item("santa")->IsLocked());
}
