/*
 * Checks the wallet, skin and inventory of the profile model, comparing what the model holds with
 * what reaches the in-memory store. Bind loads the stored profile and must come before any change,
 * so tests that need starting values put them in the store first. Wallet and inventory changes are
 * saved before their event is raised, but a skin change is saved after it. Callbacks therefore
 * record the stored value at the moment they run.
 */
#include "game/profile/ProfileHarness.h"
#include "profile/AdCurrency.h"
#include "profile/CoinCurrency.h"
#include "profile/KeyCurrency.h"
#include "profile/TamroUserProfile.h"
#include "shop/TamroShopItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Profile::AdCurrency;
using Profile::CoinCurrency;
using Profile::KeyCurrency;
using Shop::Impl::TamroShopItem;
using testing_profile::ProfileHarness;

namespace {

std::shared_ptr<TamroShopItem> Item(const std::string& id) {
    return TamroShopItem::Builder().SetInventoryId(id).Build();
}

// Keeps the model's order and any repeated ids, so a test can see duplicates that HasItem would
// hide.
std::vector<std::string> Ids(const Profile::IUserProfileModel& model) {
    std::vector<std::string> ids;
    for (const auto& item : model.InventoryItems()) {
        ids.push_back(item->InventoryId());
    }
    return ids;
}

class UserProfileModelTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts with an empty store, and
    // the harness puts the previous store back afterwards.
    ProfileHarness h;
};

}

// Default skins are owned through their id, not through the inventory, which stays empty. The text
// "default" may stand anywhere in the id, as in "xdefaulty".
TEST_F(UserProfileModelTest, FirstRunIsEmptyWalletDefaultSkinAndDefaultIdsOwned) {
    h.model.Bind();
    EXPECT_EQ(h.model.GetWallet<CoinCurrency>()->Amount(), 0.0f);
    EXPECT_EQ(h.model.GetWallet<KeyCurrency>()->Amount(), 0.0f);
    EXPECT_EQ(h.model.GetWallet<AdCurrency>()->Amount(), 0.0f);
    EXPECT_EQ(h.model.CurrentSkinId(), "default_skin_id");
    EXPECT_TRUE(h.model.InventoryItems().empty());
    EXPECT_TRUE(h.model.HasItem(*Item("default_skin_id")));
    EXPECT_TRUE(h.model.HasItem(*Item("xdefaulty")));
    EXPECT_FALSE(h.model.HasItem(*Item("Default_pirate"))) << "the check is case-sensitive";
    EXPECT_FALSE(h.model.HasItem(*Item("pirate")));
    EXPECT_EQ(h.store.Count(), 0u) << "loading writes nothing";
    EXPECT_TRUE(h.log.errors.empty());
}

TEST_F(UserProfileModelTest, AmountsAreStoredTruncatedAndReloadAsStored) {
    h.model.Bind();
    // The fractions tell truncation from rounding: 10.9 is stored as 10 and 2.99 as 2, where
    // rounding would give 11 and 3.
    ASSERT_TRUE(h.model.UpdateWallet<CoinCurrency>(10.9f));
    ASSERT_TRUE(h.model.UpdateWallet<KeyCurrency>(2.99f));
    EXPECT_EQ(h.StoredInt("player_coins_count"), 10);
    EXPECT_EQ(h.StoredInt("current_keys_count"), 2);
    // A wallet save writes the skin and the inventory too, though neither was changed.
    EXPECT_EQ(h.StoredString("current_skin"), "default_skin_id");
    EXPECT_EQ(h.StoredString("player_inventory_items"), "");
    EXPECT_FLOAT_EQ(h.model.GetWallet<CoinCurrency>()->Amount(), 10.9f) << "memory keeps the fraction";

    // No second Bind is needed: the bound model follows each load of the repository. The reload
    // replaces 10.9 with the stored 10.
    h.repository.LoadUserProfile();
    EXPECT_EQ(h.model.GetWallet<CoinCurrency>()->Amount(), 10.0f);
    EXPECT_EQ(h.model.GetWallet<KeyCurrency>()->Amount(), 2.0f);
}

TEST_F(UserProfileModelTest, WalletRefusesToGoBelowZeroWithoutWritingOrRaising) {
    h.store.Put("player_coins_count", 5);
    h.model.Bind();
    int raised = 0;
    int storedWhenRaised = -1;
    auto c = h.model.OnWalletUpdated.Subscribe([&] {
        ++raised;
        storedWhenRaised = h.StoredInt("player_coins_count");
    });

    // Taking 5 from 5 is allowed, because the lower limit of 0 is itself a valid amount.
    EXPECT_TRUE(h.model.UpdateWallet<CoinCurrency>(-5.0f));
    EXPECT_EQ(h.model.GetWallet<CoinCurrency>()->Amount(), 0.0f);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(storedWhenRaised, 0) << "saved before the event";

    ASSERT_TRUE(h.model.UpdateWallet<CoinCurrency>(4.5f));
    // With the key gone, any write during the refused update would bring it back. The update asks
    // for 4.5 - 5 = -0.5, which is below zero.
    h.store.Erase("player_coins_count");
    raised = 0;
    EXPECT_FALSE(h.model.UpdateWallet<CoinCurrency>(-5.0f));
    EXPECT_EQ(h.model.GetWallet<CoinCurrency>()->Amount(), 4.5f);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(h.store.HasKey("player_coins_count")) << "a refusal writes nothing";
}

// Both kinds start above zero, so a reset that touched the coins would show in memory and in the
// store.
TEST_F(UserProfileModelTest, ResetWalletEmptiesOnlyThatKind) {
    h.store.Put("player_coins_count", 30);
    h.store.Put("current_keys_count", 3);
    h.model.Bind();
    h.model.ResetWallet<KeyCurrency>();
    EXPECT_EQ(h.model.GetWallet<KeyCurrency>()->Amount(), 0.0f);
    EXPECT_EQ(h.model.GetWallet<CoinCurrency>()->Amount(), 30.0f);
    EXPECT_EQ(h.StoredInt("current_keys_count"), 0);
    EXPECT_EQ(h.StoredInt("player_coins_count"), 30);
}

TEST_F(UserProfileModelTest, SelectingTheSameSkinRaisesAgainAndRewritesAfterTheEvent) {
    h.model.Bind();
    std::vector<std::string> raised;
    std::string storedWhenRaised;
    auto c = h.model.OnSkinUpdated.Subscribe([&](const std::string& id) {
        raised.push_back(id);
        storedWhenRaised = h.StoredString("current_skin");
    });
    h.model.SetCurrentSkinId("pirate");
    EXPECT_EQ(storedWhenRaised, "<absent>") << "the skin is saved after its event";
    // Erasing the key between two equal selections proves that the second one writes again,
    // instead of being skipped as no change.
    h.store.Erase("current_skin");
    h.model.SetCurrentSkinId("pirate");
    EXPECT_EQ(raised, (std::vector<std::string>{"pirate", "pirate"}));
    EXPECT_EQ(h.StoredString("current_skin"), "pirate");
}

// The inventory is a list, not a set: it is stored as ids joined by commas, and adding an owned id
// appends it once more.
TEST_F(UserProfileModelTest, AddingAnOwnedItemStoresItTwiceAndSavesBeforeTheEvent) {
    h.model.Bind();
    std::string storedWhenRaised;
    auto c = h.model.OnInventoryUpdated.Subscribe(
        [&] { storedWhenRaised = h.StoredString("player_inventory_items"); });
    h.model.AddItem(Item("pirate"));
    EXPECT_EQ(storedWhenRaised, "pirate");
    h.model.AddItem(Item("pirate"));
    EXPECT_EQ(h.StoredString("player_inventory_items"), "pirate,pirate");
    EXPECT_TRUE(h.model.HasItem(*Item("pirate")));
    EXPECT_EQ(Ids(h.model), (std::vector<std::string>{"pirate", "pirate"}));
}

TEST_F(UserProfileModelTest, AllCharactersSwitchOpensEverythingUntilTurnedOff) {
    h.store.Put("player_inventory_items", std::string("pirate"));
    h.model.Bind();
    bool open = true;
    // The source is asked again at each check, so changing the local flag takes effect without
    // setting the source anew.
    Profile::Impl::UserProfileModel::SetAllCharacterOpenSource([&] { return open; });
    EXPECT_TRUE(h.model.HasItem(*Item("zombie")));
    open = false;
    EXPECT_FALSE(h.model.HasItem(*Item("zombie")));
    EXPECT_TRUE(h.model.HasItem(*Item("pirate")));
    // The source is static and outlives the test, while its lambda refers to a local variable. It
    // has to be removed before that variable goes out of scope.
    Profile::Impl::UserProfileModel::SetAllCharacterOpenSource(nullptr);
}

// Wallet and inventory are saved together from the model, and the skin is the other part. Saving
// the skin keeps the stored 77 coins. Adding an item keeps the stored "zombie" but writes the
// model's own 0 coins over the 77.
TEST_F(UserProfileModelTest, EachSaveRewritesTheOtherPartFromTheStore) {
    h.model.Bind();
    // Stored values changed behind the model survive a save of the other part.
    h.store.Put("player_coins_count", 77);
    h.model.SetCurrentSkinId("pirate");
    EXPECT_EQ(h.StoredInt("player_coins_count"), 77);
    h.store.Put("current_skin", std::string("zombie"));
    h.model.AddItem(Item("alien"));
    EXPECT_EQ(h.StoredString("current_skin"), "zombie");
    EXPECT_EQ(h.StoredInt("player_coins_count"), 0);
}

// A failed write does not undo or refuse the update: it returns true and raises its event, so
// memory holds 12 while the store holds nothing.
TEST_F(UserProfileModelTest, FailedWriteIsLoggedAndTheModelKeepsTheChange) {
    h.model.Bind();
    int raised = 0;
    auto c = h.model.OnWalletUpdated.Subscribe([&] { ++raised; });
    h.store.SetFailWrites(true);
    EXPECT_TRUE(h.model.UpdateWallet<CoinCurrency>(12.0f));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(h.model.GetWallet<CoinCurrency>()->Amount(), 12.0f);
    EXPECT_TRUE(h.log.HasError("Cant write profile data to disk "));
    EXPECT_FALSE(h.store.HasKey("player_coins_count"));
}

TEST_F(UserProfileModelTest, OperationsBeforeBindRefuseWithAnError) {
    EXPECT_FALSE(h.model.UpdateWallet<CoinCurrency>(5.0f));
    h.model.AddItem(Item("pirate"));
    h.model.SetCurrentSkinId("pirate");
    EXPECT_EQ(h.model.GetWallet<CoinCurrency>(), nullptr);
    EXPECT_TRUE(h.model.InventoryItems().empty());
    EXPECT_EQ(h.store.Count(), 0u);
    // Five calls give three errors, matching the three refused changes. Reading an unbound model
    // just returns null or an empty list.
    EXPECT_EQ(h.log.errors.size(), 3u);
}

// Dispose ends the subscription to the repository but leaves the wallet readable. The later load
// finds 40, while the model keeps its last amount, 0.
TEST_F(UserProfileModelTest, DisposeStopsFollowingLoads) {
    h.model.Bind();
    h.model.Dispose();
    h.store.Put("player_coins_count", 40);
    h.repository.LoadUserProfile();
    EXPECT_EQ(h.model.GetWallet<CoinCurrency>()->Amount(), 0.0f);
    EXPECT_FALSE(h.repository.onProfileUpdated.HasListeners());
}
