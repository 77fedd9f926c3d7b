#pragma once

#include "shop/TamroShopCategory.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Shop {

/// The shop window's settings: the title of each category page and the coins one extra-coins video
/// grants. Loaded from content/tuning/shop_settings.json.
///
/// File format: {"categories": [{"type": "BuyWithCoins" or 0..2, "name": "Coins"}, ...],
///   "coinsForAds": 100}
class TamroShopSettings {
public:
    /// One category page: its group and its title.
    struct TamroShopCategory {
        ::Shop::TamroShop::TamroShopCategory Type = ::Shop::TamroShop::TamroShopCategory::BuyWithCoins;
        std::string Name;
    };

    /// The settings file under the content folder.
    static constexpr const char* FILE = "tuning/shop_settings.json";

    /// Reads `path`; each problem is logged naming the file and the field, and a broken field keeps its
    /// default (no categories, 0 coins).
    static std::shared_ptr<TamroShopSettings> LoadFile(const std::string& path);
    /// Reads the settings from `root`, appending each problem to `errors` (lines start with `file`).
    static std::shared_ptr<TamroShopSettings> FromJson(const nlohmann::json& root, const std::string& file,
                                                       std::vector<std::string>& errors);
    /// The settings file of the build's content folder.
    static std::string DefaultPath();

    /// The title of `type`'s page, or "" when it has none.
    std::string CategoryName(::Shop::TamroShop::TamroShopCategory type) const;

    std::vector<TamroShopCategory> Categories;
    /// Coins granted for one watched extra-coins video in the shop window.
    float CoinsForAds = 0.0f;
};

}
