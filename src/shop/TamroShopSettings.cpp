/*
 * Reads the shop window's page titles and the coins per video from JSON, and looks titles up by
 * category. `LoadFile` parses the file and passes the root to `FromJson`, which stores the values
 * that pass and adds a line to the shared error list for those that do not. The result is never
 * null, so callers get defaults for whatever was broken.
 */
#include "shop/TamroShopSettings.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace Shop {

namespace {

constexpr const char* CATEGORY_NAMES[] = {"BuyWithCoins", "BuyWithAds", "BuyWithKeys"};

}

std::string TamroShopSettings::DefaultPath() {
    return engine::Paths::ContentFile(FILE);
}

// `FromJson` admits one entry per type, so for loaded settings the first match is the only one.
std::string TamroShopSettings::CategoryName(::Shop::TamroShop::TamroShopCategory type) const {
    for (const auto& category : Categories) {
        if (category.Type == type) {
            return category.Name;
        }
    }
    return {};
}

std::shared_ptr<TamroShopSettings> TamroShopSettings::FromJson(const nlohmann::json& root,
                                                               const std::string& file,
                                                               std::vector<std::string>& errors) {
    auto settings = std::make_shared<TamroShopSettings>();
    if (!root.is_object()) {
        errors.push_back(file + ": the settings must be an object");
        return settings;
    }
    // Read before the list is checked, so a missing or malformed "categories" still leaves the
    // coins loaded.
    engine::DataReader(file, errors).Number(root, "", "coinsForAds", settings->CoinsForAds, true, 0.0f);
    const auto categories = root.find("categories");
    if (categories == root.end() || !categories->is_array()) {
        errors.push_back(file + ": field \"categories\" must be a list");
        return settings;
    }
    bool seen[3] = {false, false, false};
    for (std::size_t i = 0; i < categories->size(); ++i) {
        const auto& entry = (*categories)[i];
        const std::string place = file + ": categories[" + std::to_string(i) + "]";
        // -1 means no valid type was found. It must not get past the check below, since `type`
        // later indexes `seen` and the name table.
        int type = -1;
        const auto t = entry.is_object() ? entry.find("type") : entry.end();
        if (entry.is_object() && t != entry.end()) {
            for (int k = 0; k < 3 && t->is_string(); ++k) {
                // Keeps the earlier value when this name does not match, so a match at 0 survives
                // the passes for 1 and 2.
                type = t->get<std::string>() == CATEGORY_NAMES[k] ? k : type;
            }
            if (t->is_number_integer() && t->get<long long>() >= 0 && t->get<long long>() < 3) {
                type = static_cast<int>(t->get<long long>());
            }
        }
        if (type < 0) {
            errors.push_back(
                place + ": field \"type\" must be BuyWithCoins, BuyWithAds, BuyWithKeys or 0 to 2, got " +
                (entry.is_object() && t != entry.end() ? engine::DataReader::Shown(*t)
                                                       : std::string("nothing")));
            continue;
        }
        // The entry is known to be an object here, as `type` is set only for objects.
        const auto name = entry.find("name");
        if (name == entry.end() || !name->is_string() || name->get<std::string>().empty()) {
            errors.push_back(place + ": field \"name\" must be non-empty text");
            continue;
        }
        if (seen[type]) {
            errors.push_back(place + ": field \"type\" repeats " + CATEGORY_NAMES[type]);
            continue;
        }
        // Marked only after the name has passed. A nameless entry of type 0 therefore leaves that
        // type free for a later, complete one, and if none follows the type is also reported as
        // absent below.
        seen[type] = true;
        settings->Categories.push_back(
            {static_cast<::Shop::TamroShop::TamroShopCategory>(type), name->get<std::string>()});
    }
    for (int k = 0; k < 3; ++k) {
        if (!seen[k]) {
            errors.push_back(file + ": field \"categories\" has no entry of type " + CATEGORY_NAMES[k]);
        }
    }
    return settings;
}

std::shared_ptr<TamroShopSettings> TamroShopSettings::LoadFile(const std::string& path) {
    std::vector<std::string> errors;
    std::optional<nlohmann::json> root = engine::DataReader(path, errors).ReadFile();
    if (!root) {
        engine::DataReader::LogErrors(errors);
        engine::Log::Error("{}: the shop settings did not load; using no titles and 0 coins per video", path);
        return std::make_shared<TamroShopSettings>();
    }
    auto settings = FromJson(*root, path, errors);
    engine::DataReader::LogErrors(errors);
    return settings;
}

}
