/*
 * Checks that a purchase reaches storage as one commit and that a kill in the middle of buying
 * leaves coins and skins in agreement. The first two tests count the commits of the harness store
 * around a coin purchase and a watched video. The last one forks a child that opens the shop over
 * an SQLite file, reports through a pipe and buys skins in order until the parent kills it. The
 * parent then reopens the file and checks the sum and the order.
 */
#include "game/shop/ShopHarness.h"
#include "platform/SqliteKeyValueStore.h"
#include "profile/CoinCurrency.h"
#include "profile/CoinManager.h"
#include "profile/PlayerPrefsStorage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testing_shop::Entry;
using testing_shop::FakeRewardedVideoSource;
using testing_shop::ShopHarness;

namespace {

constexpr int SKINS = 400;
constexpr int PRICE = 7;
// 400 * 7 + 13 = 2813 coins, so the child can afford every skin and still ends with 13.
constexpr int START_COINS = SKINS * PRICE + 13;

std::vector<Shop::TamroShopGood> CoinSkins() {
    std::vector<Shop::TamroShopGood> goods{Entry("default_skin_id",
                                                 Shop::TamroShop::TamroShopCategory::BuyWithCoins, 0.0f,
                                                 Shop::TamroShopGoodsCurrency::Coin)};
    for (int i = 0; i < SKINS; ++i) {
        goods.push_back(Entry("skin" + std::to_string(i), Shop::TamroShop::TamroShopCategory::BuyWithCoins,
                              static_cast<float>(PRICE), Shop::TamroShopGoodsCurrency::Coin));
    }
    return goods;
}

// The profile and the shop over an SQLite file, as the game builds them, buying every skin in turn.
[[noreturn]] void BuyEverythingThenWait(const std::string& file, int readyFd) {
    engine::Log::SetConsole(false);
    platform::SqliteKeyValueStore store(file);
    platform::PlatformServices::Current().store = &store;
    if (!store.HasKey(Managers::CoinManager::PLAYER_COINS_COUNT)) {
        store.SetInt(Managers::CoinManager::PLAYER_COINS_COUNT, START_COINS);
    }
    Profile::Impl::PlayerPrefsStorage prefs([](std::string id) -> std::shared_ptr<Profile::IInventoryItem> {
        return Shop::Impl::TamroShopItem::Builder().SetInventoryId(std::move(id)).Build();
    });
    Profile::Impl::UserProfileStorage storage(prefs);
    Profile::Impl::UserProfileRepository repository(storage);
    Profile::Impl::UserProfileModel model(repository);
    model.Bind();
    Shop::TamroShopGoods catalogue(CoinSkins());
    std::vector<std::shared_ptr<Shop::IUnlockService>> services{
        std::make_shared<Shop::Impl::UnlockWithCoinsService>(model),
        std::make_shared<Shop::Impl::UnlockWithAdsService>(model),
        std::make_shared<Shop::Impl::UnlockWithKeysService>(model)};
    Shop::Impl::UnlockManager unlockManager(model, services);
    Shop::Impl::TamroGoodsInventory goodsInventory(model, catalogue);
    Shop::Impl::TamroShop shop(goodsInventory, unlockManager, catalogue);
    shop.Open();
    // Sent once the starting coins are stored and the shop is open, so a kill cannot land before
    // there is a balance to check.
    const char ready = 1;
    if (write(readyFd, &ready, 1) != 1) {
        _exit(2);
    }
    for (int i = 0; i < SKINS; ++i) {
        const std::string id = "skin" + std::to_string(i);
        for (const auto& item : shop.Goods()) {
            if (item->InventoryId() == id && item->IsLocked()) {
                shop.Purchase(item, nullptr);
                // A purchase rebuilds the shop's goods, so the walk over them stops at once and
                // the next skin is looked up afresh.
                break;
            }
        }
    }
    // Keeps a child that has bought everything alive, so that the parent still sees it end by
    // SIGKILL.
    pause();
    _exit(0);
}

}

TEST(PurchaseDurability, ACoinPurchaseIsOneCommitOfWalletAndSkin) {
    ShopHarness h;
    h.shop.Open();
    h.model.UpdateWallet<Profile::CoinCurrency>(150.0f);
    // Read after the top-up, so the difference below counts the purchase alone.
    const int before = h.store.Commits();
    bool bought = false;
    h.shop.Purchase(h.Item("pirate"), [&](bool ok) {
        bought = ok;
        // Wearing the skin from inside the callback has to fall into the same commit, so the
        // callback must run before the purchase is written out.
        h.model.SetCurrentSkinId("pirate");
    });
    EXPECT_TRUE(bought);
    EXPECT_EQ(h.store.Commits() - before, 1) << "coins, skin and the skin worn together";
    EXPECT_EQ(h.StoredInt("player_coins_count"), 50);
    EXPECT_EQ(h.StoredString("player_inventory_items"), "pirate");
    EXPECT_EQ(h.StoredString("current_skin"), "pirate");
    h.shop.Close();
}

TEST(PurchaseDurability, AVideoUnlockSavesTheSkinWithWhatItsRequesterDoes) {
    ShopHarness h;
    FakeRewardedVideoSource ads;
    h.shop.Open();
    h.shop.Purchase(h.Item("alien"), [&](bool ok) {
        // A video purchase first answers false, while the video is still to be watched, so the
        // skin is put on only at the later true.
        if (ok) {
            h.model.SetCurrentSkinId("alien");
        }
    });
    const int before = h.store.Commits();
    ads.Finish(true);
    EXPECT_EQ(h.store.Commits() - before, 1);
    EXPECT_EQ(h.StoredString("current_skin"), "alien");
    h.shop.Close();
}

// A process killed at any moment of a run of purchases leaves coins and skins that add up: the coins
// of every skin it owns are gone, and no coins are gone for a skin it does not own.
TEST(PurchaseDurability, KilledDuringPurchasesCoinsAndSkinsAlwaysAddUp) {
    const std::string folder = testing::TempDir() + "purchase-kill-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The fixed seed repeats the same delays on each run, though where a kill lands still depends
    // on the machine's speed.
    std::mt19937 random(20261225);
    constexpr int ROUNDS = 24;
    int killedMidway = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE(round);
        const std::string file = folder + "/round" + std::to_string(round) + ".db";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            BuyEverythingThenWait(file, fds[1]);
        }
        // The parent gives up its copy of the write end; otherwise, if the child died before
        // reporting, the read below would block instead of returning 0.
        close(fds[1]);
        char ready = 0;
        ASSERT_EQ(read(fds[0], &ready, 1), 1);
        close(fds[0]);
        usleep(std::uniform_int_distribution<useconds_t>(0, 40000)(random));
        // SIGKILL cannot be caught, so the child gets no chance to finish a write or clean up.
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure that the child is gone, along with its locks on the file, before the
        // store is opened again.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        platform::SqliteKeyValueStore store(file);
        const int coins = store.GetInt(Managers::CoinManager::PLAYER_COINS_COUNT, -1);
        const std::vector<std::string> owned = Profile::Impl::PlayerPrefsStorage::SplitInventoryIds(
            store.GetString(Profile::Impl::PlayerPrefsStorage::PLAYER_INVENTORY_ITEMS));
        // Three skins owned must leave 2813 - 21 = 2792 coins. A skin saved without its payment
        // raises the sum by 7, and a payment without its skin lowers it by 7.
        ASSERT_EQ(coins + PRICE * static_cast<int>(owned.size()), START_COINS)
            << coins << " coins with " << owned.size() << " skins";
        for (std::size_t i = 0; i < owned.size(); ++i) {
            ASSERT_EQ(owned[i], "skin" + std::to_string(i)) << "bought in order, each once";
        }
        if (!owned.empty() && owned.size() < static_cast<std::size_t>(SKINS)) {
            ++killedMidway;
        }
    }
    // Rounds killed before the first purchase or after the last prove little, so at least 7 of the
    // 24 have to stop in between.
    EXPECT_GT(killedMidway, ROUNDS / 4) << "the kills should land in the middle of the purchases";
    std::filesystem::remove_all(folder);
}
