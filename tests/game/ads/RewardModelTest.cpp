/*
 * Checks the prizes of the key chests and of the gift: which coin amounts and skins can come up,
 * how a win reaches the store, and which offer events are logged. A chest popup starts with Begin,
 * which fills the pool of nine rewards. Each Open then uses a key, CheckOnAvailable reports spent
 * keys and logs the offer, and MoreKeysGranted or Next answers it. The shop harness supplies the
 * shop, model, catalogue and store that the chest and the gift share, so a skin won in one step
 * counts as owned in the next.
 */
#include "ads/GameKeyChest.h"
#include "ads/GameKeyReward.h"
#include "ads/GiftPrize.h"

#include "engine/core/Random.h"
#include "game/shop/ShopHarness.h"
#include "profile/KeyCurrency.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using testing_shop::ShopHarness;
using Ui::GameKeyChest;
using Ui::GameKeyReward;
using Ui::GiftPrize;

class RewardModelTest : public ::testing::Test {
protected:
    RewardModelTest() {
        h.shop.Open();
        // Keeps the event names and drops their parameters; the tests compare names and their
        // order.
        chest.SetEventLog([this](const std::string& name, std::vector<Integration::CustomParameter>) {
            events.push_back(name);
        });
    }
    ~RewardModelTest() override { h.shop.Close(); }

    // Coin prizes run from 10 to 50 in steps of 20, which gives 10, 30 and 50; the skin chance is
    // left to the caller.
    static GameKeyReward Reward(float chance) {
        GameKeyReward r;
        r.newHumanChance = chance;
        r.beginCoinsValue = 10.0f;
        r.endCoinsValue = 50.0f;
        r.step = 20.0f;
        return r;
    }
    // Opens the next closed chest; fails the test when nothing is won.
    Ui::RewardInfo OpenNext() {
        // The caller must have a key and a closed chest left, since front() on an empty list is
        // undefined. The check below is an EXPECT because ASSERT cannot return from a non-void
        // function, hence the default prize as a fallback.
        auto prize = chest.Open(chest.ActiveChests().front());
        EXPECT_TRUE(prize.has_value());
        return prize.value_or(Ui::RewardInfo{});
    }

    // Declared before chest, which is built from its shop, model, catalogue and store and must be
    // destroyed first.
    ShopHarness h;
    GameKeyChest chest{h.shop, h.model, h.catalogue, Reward(0.0f), &h.store};
    std::vector<std::string> events;
};

TEST(RewardValues, ChestAndGiftCoinPrizesAreTheirStepsOnly) {
    // The seed matters at the end of the test, where the first shared draw after all the coin
    // rolls is compared with the first draw after seeding again with 7.
    engine::Random::InitState(7);
    GameKeyReward chest;
    chest.beginCoinsValue = 10.0f;
    chest.endCoinsValue = 50.0f;
    chest.step = 20.0f;
    std::set<int> chestPrizes;
    for (int i = 0; i < 300; ++i) {
        chestPrizes.insert(chest.RandomCoinPrize());
    }
    EXPECT_EQ(chestPrizes, (std::set<int>{10, 30, 50}));

    ShopHarness h;
    h.shop.Open();
    // A skin chance of 0 leaves coins only: 50 to 100 in steps of 25, so 50, 75 and 100.
    GiftPrize gift(h.shop, h.catalogue, GiftPrize::Settings{0.0f, 50, 100, 25});
    std::set<int> giftPrizes;
    for (int i = 0; i < 300; ++i) {
        const Ui::RewardInfo prize = gift.Roll();
        ASSERT_FALSE(prize.isHuman);
        giftPrizes.insert(prize.coinsCount);
    }
    EXPECT_EQ(giftPrizes, (std::set<int>{50, 75, 100}));
    const float afterPrizes = engine::Random::Value();
    engine::Random::InitState(7);
    EXPECT_EQ(engine::Random::Value(), afterPrizes) << "prizes move no other draw of a seeded run";
    // A chance of 1 makes the roll a skin as long as an unowned one exists.
    GiftPrize sure(h.shop, h.catalogue, GiftPrize::Settings{1.0f, 50, 100, 25});
    const Ui::RewardInfo skin = sure.Roll();
    ASSERT_TRUE(skin.isHuman);
    EXPECT_EQ(skin.shopItem->InventoryId(), "alien") << "the one skin of the video group";
    // Once it is owned the gift would give nothing with it: it pays coins instead.
    h.model.AddItem(skin.shopItem);
    for (int i = 0; i < 20; ++i) {
        const Ui::RewardInfo prize = sure.Roll();
        ASSERT_FALSE(prize.isHuman) << "an owned skin rolled";
        EXPECT_GE(prize.coinsCount, 50);
    }
    h.shop.Close();
}

TEST(RewardValues, BadTuningIsReportedByFieldAndValue) {
    std::vector<std::string> errors;
    GameKeyReward chest;
    // Two fields are spoiled and the rest keep their defaults, so exactly two errors are expected,
    // with the chance reported before the step.
    chest.step = 0.0f;
    chest.newHumanChance = 1.5f;
    EXPECT_FALSE(chest.Check("tuning/chest.json", errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("\"newHumanChance\" is 1.5"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("tuning/chest.json: \"step\" is 0"), std::string::npos) << errors[1];
    // The range is reversed, from 100 down to 50. The extra parentheses keep the macro from
    // splitting its argument at the commas inside the braces.
    EXPECT_FALSE((GiftPrize::Settings{0.5f, 100, 50, 25}.Check("gift", errors)));
    EXPECT_TRUE((GiftPrize::Settings{0.5f, 50, 100, 25}.Check("gift", errors)));
}

TEST_F(RewardModelTest, TheFirstChestPopupWinsTheKeySkinByTheThirdKeyAndWearsIt) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        // Clears the stored first-popup mark, so the chest built below starts as a first popup for
        // this seed too.
        h.store.DeleteKey(GameKeyChest::IS_FIRST_KEY_REWARD);
        h.model.UpdateWallet<Profile::KeyCurrency>(3.0f);
        GameKeyChest first(h.shop, h.model, h.catalogue, Reward(0.0f), &h.store);
        first.Begin();
        EXPECT_EQ(h.model.GetWallet<Profile::KeyCurrency>()->Amount(), 0.0f) << "the keys open the popup";
        ASSERT_EQ(first.AllRewards().size(), 9u);
        int skins = 0;
        for (const auto& r : first.AllRewards()) {
            skins += r.isHuman ? 1 : 0;
        }
        ASSERT_EQ(skins, 1) << "the unowned key skin is in the pool";
        bool won = false;
        for (int key = 0; key < 3; ++key) {
            // Open stands left of the || so that it runs for every key; with won first, a win
            // would short-circuit the remaining openings and leave keys unspent.
            won = first.Open(first.ActiveChests().front())->isHuman || won;
        }
        EXPECT_TRUE(won);
        EXPECT_EQ(h.model.CurrentSkinId(), "santa");
        // Six chests are still closed, so the refusal comes from the lack of keys.
        EXPECT_FALSE(first.Open(first.ActiveChests().front()).has_value()) << "no key left";
        EXPECT_TRUE(first.CheckOnAvailable().keysSpent);
        EXPECT_FALSE(first.IsFirstKeyReward());

        // Undo the win for the next seed.
        h.store.DeleteAll();
        h.model.Bind();
    }
}

TEST_F(RewardModelTest, LaterPopupsWithNoSkinChanceHoldNineCoinPrizes) {
    // Must come before Begin, which fills the pool; otherwise the first-popup rule would put a
    // skin in despite the chance of 0.
    chest.SetIsFirstKeyReward(false);
    chest.Begin();
    ASSERT_EQ(chest.AllRewards().size(), 9u);
    for (const auto& r : chest.AllRewards()) {
        EXPECT_FALSE(r.isHuman);
        EXPECT_TRUE(r.coinsCount == 10 || r.coinsCount == 30 || r.coinsCount == 50) << r.coinsCount;
    }
    const auto dealt = chest.Deal();
    EXPECT_EQ(std::count_if(dealt.begin(), dealt.end(), [](const auto& r) { return r.has_value(); }), 9);
}

TEST_F(RewardModelTest, AWonSkinIsOneCommitWithItsWearing) {
    chest.Begin();
    // Taken after Begin, so the difference counts the commits of the three openings alone. A total
    // of 1 means the skin's opening wrote once and the two coin openings wrote nothing.
    const int before = h.store.Commits();
    for (int key = 0; key < 3; ++key) {
        const int was = h.store.Commits();
        if (OpenNext().isHuman) {
            EXPECT_EQ(h.store.Commits() - was, 1);
        }
    }
    EXPECT_EQ(h.store.Commits() - before, 1) << "coin prizes are paid later, by the coin flight";
    EXPECT_EQ(h.StoredString("player_inventory_items"), "santa");
    EXPECT_EQ(h.StoredString("current_skin"), "santa");
}

// Three sets of keys open all nine chests; the offers and their answers are logged by how many are
// left, and the ninth leaves no more-keys button and logs neither offer nor skip.
TEST_F(RewardModelTest, TheNinthChestLeavesNoMoreKeysButton) {
    chest.SetIsFirstKeyReward(false);
    chest.Begin();
    // The first offer is due with six chests closed, the second with three.
    const std::vector<std::pair<std::string, std::string>> sets{
        {"offer_extra_3_keys_show", "extra_3_keys"},
        {"offer_extra_second_3_keys_show", "extra_second_3_keys"}};
    for (const auto& [offer, placement] : sets) {
        for (int key = 0; key < 3; ++key) {
            OpenNext();
        }
        const auto spent = chest.CheckOnAvailable();
        EXPECT_TRUE(spent.keysSpent);
        EXPECT_TRUE(spent.showMoreKeys);
        EXPECT_EQ(events.back(), offer);
        EXPECT_EQ(chest.MoreKeysPlacement(), placement);
        chest.MoreKeysGranted();
        EXPECT_EQ(chest.KeysCount(), 3);
        // With keys in hand the check logs no offer; the exact event list below would show an
        // extra one.
        EXPECT_FALSE(chest.CheckOnAvailable().keysSpent);
    }
    EXPECT_EQ(events,
              (std::vector<std::string>{"offer_extra_3_keys_show", "offer_extra_3_keys_done",
                                        "offer_extra_second_3_keys_show", "offer_extra_second_3_keys_done"}));
    for (int key = 0; key < 3; ++key) {
        OpenNext();
    }
    const auto last = chest.CheckOnAvailable();
    EXPECT_TRUE(last.keysSpent);
    EXPECT_FALSE(last.showMoreKeys);
    chest.Next();
    EXPECT_EQ(events.size(), 4u) << "no offer and no skip with no chest left";
    EXPECT_TRUE(chest.AllRewards().empty());
}

TEST_F(RewardModelTest, SkippingTheOfferIsLoggedByTheChestsLeft) {
    chest.SetIsFirstKeyReward(false);
    chest.Begin();
    for (int key = 0; key < 3; ++key) {
        OpenNext();
    }
    // Declines the offer: the skip is logged, no key is added, and the six closed chests still pay
    // out once keys are granted.
    chest.Next();
    EXPECT_EQ(events.back(), "offer_extra_3_keys_skip");
    EXPECT_FALSE(chest.Open(chest.ActiveChests().front()).has_value());
    chest.MoreKeysGranted();
    for (int key = 0; key < 3; ++key) {
        OpenNext();
    }
    chest.Next();
    EXPECT_EQ(events.back(), "offer_extra_second_3_keys_skip");
    EXPECT_FALSE(chest.Open(99).has_value()) << "no such chest";
}

}
