/*
 * Checks how the shop catalogue and the shop settings are read from JSON. The shipped files go
 * through LoadFile with the log captured, while hand-built documents go through FromJson, which
 * puts its messages into a vector the test reads. Most catalogue cases take one small valid
 * document, damage it and look at both what survives and what is reported. Messages are matched by
 * substring, so the document name, entry index and field name in them are part of what is tested.
 */
#include "shop/TamroShopGoods.h"
#include "game/profile/ProfileHarness.h"
#include "shop/TamroShopSettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

using Shop::TamroShopGoods;
using Shop::TamroShop::TamroShopCategory;

namespace {

// Fills every field from four values: the id doubles as the name, and the type as the icon and the
// end of the prefab path, so "Alien" gives "Skins/Alien". The price is 10 whatever the currency.
nlohmann::json Good(const std::string& id, const std::string& type, const std::string& category,
                    const std::string& currency) {
    return {{"inventoryId", id},
            {"name", id},
            {"humanType", type},
            {"icon", type},
            {"skinPrefab", "Skins/" + type},
            {"category", category},
            {"price", 10},
            {"currency", currency}};
}

// Tests depend on the order: entry 0 holds the id and type that the repeat cases copy, entry 1 is
// the one they damage, and entry 2 is the sole BuyWithKeys good.
nlohmann::json ValidCatalogue() {
    return {{"goods",
             {Good("default_skin_id", "Human", "BuyWithCoins", "Coin"),
              Good("alien", "Alien", "BuyWithAds", "Ad"), Good("santa", "Santa", "BuyWithKeys", "Key")}}};
}

struct BadEntryCase {
    std::string field;
    // Null means the field is erased, not set to null.
    nlohmann::json value;
    std::string expected;
};

class BadEntryTest : public ::testing::TestWithParam<BadEntryCase> {};

}

TEST(TamroShopGoodsTest, ShippedCatalogueHasOneSkinPerCharacterTypeAndEveryGroup) {
    testing_profile::LogCapture log;
    const auto catalogue = TamroShopGoods::LoadFile(TamroShopGoods::DefaultPath());
    // The streamed front() is evaluated only when the check fails, that is when there is an error
    // to show, so an empty list is not read.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    ASSERT_EQ(catalogue->Goods.size(), 23u);
    EXPECT_EQ(catalogue->Goods.front()._inventoryId, "default_skin_id");
    std::set<HumanType> types;
    for (const auto& good : catalogue->Goods) {
        types.insert(good.humanType);
        if (good._inventoryId != "default_skin_id") {
            // This looks for the substring, so an id that merely contains "default" fails as well.
            EXPECT_EQ(good._inventoryId.find("default"), std::string::npos)
                << good._inventoryId << " would be free";
        }
        if (good.Currency == TamroShopGoods::Currency::Key) {
            EXPECT_EQ(good.Category, TamroShopCategory::BuyWithKeys) << good._inventoryId;
        }
        if (good.Currency == TamroShopGoods::Currency::Ad) {
            EXPECT_EQ(good.Category, TamroShopCategory::BuyWithAds) << good._inventoryId;
        }
    }
    // A set drops duplicates, so 23 types from 23 goods means that no type is used twice.
    EXPECT_EQ(types.size(), 23u);
    EXPECT_FALSE(types.contains(HumanType::None));
}

TEST_P(BadEntryTest, IsLeftOutWithAnErrorNamingFileEntryAndField) {
    auto root = ValidCatalogue();
    if (GetParam().value.is_null()) {
        root["goods"][1].erase(GetParam().field);
    } else {
        root["goods"][1][GetParam().field] = GetParam().value;
    }
    std::vector<std::string> errors;
    const auto catalogue = TamroShopGoods::FromJson(root, "shop_goods.json", errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("shop_goods.json: goods[1]"), std::string::npos) << errors[0];
    // The quotes keep a short field name from matching inside another word.
    EXPECT_NE(errors[0].find("\"" + GetParam().field + "\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().expected), std::string::npos) << errors[0];
    // One bad entry costs only itself; its two neighbours stay.
    EXPECT_EQ(catalogue->Goods.size(), 2u);
}

// "Human" and "default_skin_id" already belong to goods[0], so goods[1] is the repeat. The number
// 5 is refused as a category, whereas the next test keeps 7 as a currency.
INSTANTIATE_TEST_SUITE_P(Fields, BadEntryTest,
                         ::testing::Values(BadEntryCase{"price", nullptr, "missing field"},
                                           BadEntryCase{"price", -5, "got -5"},
                                           BadEntryCase{"price", "cheap", "got \"cheap\""},
                                           BadEntryCase{"category", 5, "got 5"},
                                           BadEntryCase{"currency", "Gold", "got \"Gold\""},
                                           BadEntryCase{"humanType", "None", "other than None"},
                                           BadEntryCase{"humanType", "Human", "repeats"},
                                           BadEntryCase{"inventoryId", "default_skin_id", "repeats"},
                                           BadEntryCase{"inventoryId", "a,b", "comma"},
                                           BadEntryCase{"name", 3, "must be a non-empty string"}));

TEST(TamroShopGoodsTest, IntegerCurrencyOutsideTheKindsIsKeptAndMissingRequirementsAreReported) {
    auto root = ValidCatalogue();
    root["goods"][1]["currency"] = 7;
    // This removes the last BuyWithKeys good, which accounts for the single message expected
    // below; the currency 7 adds none.
    root["goods"].erase(2);
    std::vector<std::string> errors;
    const auto catalogue = TamroShopGoods::FromJson(root, "f.json", errors);
    ASSERT_EQ(catalogue->Goods.size(), 2u);
    EXPECT_EQ(static_cast<int>(catalogue->Goods[1].Currency), 7);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("BuyWithKeys"), std::string::npos);
}

TEST(TamroShopGoodsTest, UnreadableFilesGiveAnEmptyCatalogueAndAnError) {
    testing_profile::LogCapture log;
    EXPECT_TRUE(TamroShopGoods::LoadFile("/nonexistent/shop_goods.json")->Goods.empty());
    EXPECT_TRUE(log.HasError("/nonexistent/shop_goods.json"));
    std::vector<std::string> errors;
    EXPECT_TRUE(TamroShopGoods::FromJson(nlohmann::json::array(), "g.json", errors)->Goods.empty());
    // at(0) throws if no message was written, so the test fails cleanly instead of reading past
    // the end.
    EXPECT_NE(errors.at(0).find("g.json: field \"goods\""), std::string::npos);
}

TEST(TamroShopSettingsTest, ShippedSettingsNameEveryPageAndBrokenFieldsAreNamed) {
    testing_profile::LogCapture log;
    const auto shipped = Shop::TamroShopSettings::LoadFile(Shop::TamroShopSettings::DefaultPath());
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(shipped->Categories.size(), 3u);
    EXPECT_FALSE(shipped->CategoryName(TamroShopCategory::BuyWithKeys).empty());
    EXPECT_GT(shipped->CoinsForAds, 0.0f);

    std::vector<std::string> errors;
    // Type 0 and "BuyWithCoins" are the same category, so the third entry repeats the second and
    // the earlier name, "Coins", is kept. "Gems" is no category, and the negative coinsForAds
    // falls back to 0.
    const auto broken = Shop::TamroShopSettings::FromJson(
        nlohmann::json::parse(R"({"coinsForAds": -1, "categories": [{"type": "Gems", "name": "x"},
                                 {"type": 0, "name": "Coins"}, {"type": "BuyWithCoins", "name": "Again"}]})"),
        "s.json", errors);
    EXPECT_EQ(broken->CoinsForAds, 0.0f);
    EXPECT_EQ(broken->CategoryName(TamroShopCategory::BuyWithCoins), "Coins");
    // Three of the five messages are inspected below; the other two are just counted.
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_NE(errors[0].find("s.json: field \"coinsForAds\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("s.json: categories[0]: field \"type\""), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("repeats"), std::string::npos) << errors[2];
}
