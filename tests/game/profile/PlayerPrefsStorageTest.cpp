/*
 * Checks how the player's profile is read from and written to a key-value store: coins, keys, skin
 * and the comma-separated item list. Tests put raw entries into the harness's store, read them
 * through the storage or the model, and look at the resulting profile, the stored entries and the
 * error log. Reads and writes are finished when the call returns, so results are used at once.
 */
#include "game/profile/ProfileHarness.h"
#include "profile/CoinCurrency.h"
#include "profile/KeyCurrency.h"
#include "profile/TamroUserProfile.h"
#include "shop/TamroShopItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Profile::CoinCurrency;
using Profile::KeyCurrency;
using Profile::Impl::TamroUserProfile;
using testing_profile::ProfileHarness;

namespace {

// Keeps the ids in inventory order, including empty ones, so the cases below can compare the list
// exactly.
std::vector<std::string> LoadedIds(ProfileHarness& h) {
    auto read = h.prefs.Read();
    std::vector<std::string> ids;
    for (const auto& item : read->Result()->Inventory()->Items()) {
        ids.push_back(item->InventoryId());
    }
    return ids;
}

// Holds the stored text, the ids it loads as and the text that writing that same profile produces.
struct ItemListCase {
    std::string stored;
    std::vector<std::string> loaded;
    std::string written;
};

class ItemListTest : public ::testing::TestWithParam<ItemListCase> {};

}

TEST_P(ItemListTest, LoadsAndWritesBack) {
    ProfileHarness h;
    h.store.Put("player_inventory_items", GetParam().stored);
    EXPECT_EQ(LoadedIds(h), GetParam().loaded);
    auto profile = h.prefs.Read()->Result();
    ASSERT_TRUE(h.prefs.Write(profile)->Error().empty());
    EXPECT_EQ(h.StoredString("player_inventory_items"), GetParam().written);
}

// Commas at the front are dropped, while gaps in the middle or at the end load as empty ids. So
// ",,a,," loses its first two commas, loads as "a", "" and "", and is written back as "a,,". Text
// made of commas alone loads as no items.
INSTANTIATE_TEST_SUITE_P(StoredForms, ItemListTest,
                         ::testing::Values(ItemListCase{"", {}, ""}, ItemListCase{",a,b", {"a", "b"}, "a,b"},
                                           ItemListCase{"a,,b", {"a", "", "b"}, "a,,b"},
                                           ItemListCase{",,,", {}, ""}, ItemListCase{"a,", {"a", ""}, "a,"},
                                           ItemListCase{",,a,,", {"a", "", ""}, "a,,"}));

TEST(PlayerPrefsStorageTest, ReadGivesTheWalletInItsFixedOrderAndTheTextForm) {
    ProfileHarness h;
    h.store.Put("player_coins_count", 120);
    h.store.Put("current_keys_count", 2);
    h.store.Put("current_skin", std::string("pirate"));
    h.store.Put("player_inventory_items", std::string("pirate,alien"));
    auto read = h.prefs.Read();
    ASSERT_TRUE(read->IsDone());
    const auto& profile = dynamic_cast<const TamroUserProfile&>(*read->Result());
    EXPECT_EQ(profile.Data()->Name(), "Player");
    EXPECT_EQ(profile.Stats()->TotalScore(), 0);
    // The wallets come as coins, ads, keys, whatever order the entries were stored in. Nothing is
    // stored for ads here, so that wallet reads 0. A comma follows every wallet and item, the last
    // one included.
    EXPECT_EQ(profile.ToString(),
              "SkinId: pirate, Inventory: (Type: CoinCurrency, Amount: 120),(Type: AdCurrency, "
              "Amount: 0),(Type: KeyCurrency, Amount: 2),pirate,alien,");
}

TEST(PlayerPrefsStorageTest, AFailedStepKeepsEarlierEntriesAndSkipsTheRest) {
    ProfileHarness h;
    auto profile = h.prefs.Read()->Result();
    auto& currencies = profile->Inventory()->Currencies();
    // Removing the key wallet makes the write fail halfway. It works on a reference to the
    // profile's own list, so the write below sees the gap.
    std::erase_if(currencies, [](const auto& c) { return dynamic_cast<KeyCurrency*>(c.get()) != nullptr; });
    currencies.front()->SetAmount(9.0f);
    profile->Data()->SetSkinId("pirate");

    auto write = h.prefs.Write(profile);
    ASSERT_TRUE(write->IsDone());
    EXPECT_NE(write->Error().find("KeyCurrency"), std::string::npos);
    // The steps run in the order coins, keys, skin, items. Coins were saved before the failure and
    // are not rolled back; the later entries are absent from the store.
    EXPECT_EQ(h.StoredInt("player_coins_count"), 9);
    EXPECT_FALSE(h.store.HasKey("current_keys_count"));
    EXPECT_FALSE(h.store.HasKey("current_skin"));
    EXPECT_FALSE(h.store.HasKey("player_inventory_items"));

    // The repository turns the same failure into a log entry instead of handing an error back to
    // the caller.
    h.repository.SaveInventory(profile->Inventory());
    EXPECT_TRUE(h.log.HasError("Cant write profile data to disk "));
}

TEST(PlayerPrefsStorageTest, HugeAndBrokenAmountsAreClampedWhenStored) {
    // The fraction is cut towards zero, so -3.7 gives -3 and not -4. Converting a float that is
    // NaN or too large to int is undefined in C++, so those values need handling first: 1e20
    // becomes the largest 32-bit int and NaN becomes 0.
    EXPECT_EQ(Profile::Impl::PlayerPrefsStorage::TruncateAmount(-3.7f), -3);
    EXPECT_EQ(Profile::Impl::PlayerPrefsStorage::TruncateAmount(1e20f), 2147483647);
    EXPECT_EQ(Profile::Impl::PlayerPrefsStorage::TruncateAmount(std::nanf("")), 0);
}

TEST(PlayerPrefsStorageTest, MalformedEntriesAreNamedAndReadAsDefaultsWhileTheOthersLoad) {
    ProfileHarness h;
    h.store.Put("player_coins_count", std::string("lots"));
    // The type is right here but the value is negative, which counts as malformed just like the
    // text for coins and the number for the skin.
    h.store.Put("current_keys_count", -4);
    h.store.Put("current_skin", 7);
    h.store.Put("player_inventory_items", std::string("pirate"));
    h.model.Bind();
    EXPECT_EQ(h.model.GetWallet<CoinCurrency>()->Amount(), 0.0f);
    EXPECT_EQ(h.model.GetWallet<KeyCurrency>()->Amount(), 0.0f);
    EXPECT_EQ(h.model.CurrentSkinId(), "default_skin_id");
    EXPECT_TRUE(h.model.HasItem(*Shop::Impl::TamroShopItem::Builder().SetInventoryId("pirate").Build()));
    EXPECT_TRUE(h.log.HasError("\"player_coins_count\""));
    EXPECT_TRUE(h.log.HasError("\"current_keys_count\""));
    EXPECT_TRUE(h.log.HasError("\"current_skin\""));
    EXPECT_EQ(h.StoredString("player_coins_count"), "lots") << "loading leaves the stored entry alone";
}

TEST(PlayerPrefsStorageTest, WithoutAStoreTheProfileReadsAsFirstRunAndWritesFail) {
    ProfileHarness h;
    // The store is taken away after the harness is built and before Bind, so both loading and
    // saving have to do without it.
    platform::PlatformServices::Current().store = nullptr;
    h.model.Bind();
    EXPECT_EQ(h.model.CurrentSkinId(), "default_skin_id");
    // The update succeeds in memory even though saving fails; the failure shows up in the log
    // alone.
    EXPECT_TRUE(h.model.UpdateWallet<CoinCurrency>(1.0f));
    EXPECT_TRUE(h.log.HasError("Cant write profile data to disk "));
}

TEST(PlayerPrefsStorageTest, StoredItemsAreMadeByTheGivenFactoryAndWithoutOneAreLeftOut) {
    ProfileHarness h;
    h.store.Put("player_coins_count", 5);
    h.store.Put("player_inventory_items", std::string("pirate,alien"));
    auto items = h.prefs.Read()->Result()->Inventory()->Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<Shop::Impl::TamroShopItem>(items[0]), nullptr);

    // This second storage has no item factory but reads the same entries, so the difference in
    // items comes from the factory alone.
    Profile::Impl::PlayerPrefsStorage without(nullptr);
    auto read = without.Read();
    ASSERT_TRUE(read->IsDone());
    EXPECT_TRUE(read->Result()->Inventory()->Items().empty());
    EXPECT_EQ(read->Result()->Inventory()->Currencies()[0]->Amount(), 5.0f) << "the wallets still load";
    EXPECT_TRUE(h.log.HasError("no way to make items"));
}
