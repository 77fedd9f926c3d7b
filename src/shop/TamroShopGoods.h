#pragma once

#include "shop/TamroShopGood.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Shop {

/// The skin catalogue; its order is the order of the shop items everywhere. Loaded from
/// content/tuning/shop_goods.json and immutable afterwards.
///
/// File format: {"goods": [{"inventoryId": "default_skin_id", "name": "Striker", "humanType": "Human",
///   "icon": "Human", "skinPrefab": "Skins/Human", "category": "BuyWithCoins" or 0..2,
///   "price": 0, "currency": "Coin" / "Ad" / "Key" or an integer}, ...]}
class TamroShopGoods {
public:
    using Currency = TamroShopGoodsCurrency;

    /// The catalogue file under the content folder.
    static constexpr const char* FILE = "tuning/shop_goods.json";

    TamroShopGoods() = default;
    explicit TamroShopGoods(std::vector<TamroShopGood> goods) : Goods(std::move(goods)) {}

    /// Reads `path`. Every problem is logged as one error line naming the file, the entry and the field;
    /// a broken entry is left out, a missing or unreadable file gives an empty catalogue.
    static std::shared_ptr<TamroShopGoods> LoadFile(const std::string& path);
    /// Reads the catalogue from `root`, appending each problem to `errors` (lines start with `file`).
    static std::shared_ptr<TamroShopGoods> FromJson(const nlohmann::json& root, const std::string& file,
                                                    std::vector<std::string>& errors);
    /// The catalogue file of the build's content folder.
    static std::string DefaultPath();

    /// The first entry with `inventoryId`, or nullptr.
    const TamroShopGood* Find(const std::string& inventoryId) const;

    /// The entries in catalogue order.
    std::vector<TamroShopGood> Goods;
};

}
