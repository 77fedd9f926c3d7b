#include "shop/TamroShopGoods.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace Shop {

namespace {

using TamroShop::TamroShopCategory;

constexpr const char* CATEGORY_NAMES[] = {"BuyWithCoins", "BuyWithAds", "BuyWithKeys"};
constexpr const char* CURRENCY_NAMES[] = {"Coin", "Ad", "Key"};

class EntryReader {
public:
    EntryReader(const nlohmann::json& e, std::string where, std::vector<std::string>& out)
        : entry(e), place(std::move(where)), errors(out) {}

    bool Fail(const std::string& field, const std::string& problem) {
        errors.push_back(place + ": field \"" + field + "\" " + problem);
        ok = false;
        return false;
    }
    const nlohmann::json* Field(const std::string& field) {
        auto it = entry.find(field);
        if (it == entry.end()) {
            Fail(field, "is missing");
            return nullptr;
        }
        return &*it;
    }
    std::string Text(const std::string& field, bool required) {
        auto it = entry.find(field);
        if (it == entry.end()) {
            if (required) {
                Fail(field, "is missing");
            }
            return {};
        }
        if (!it->is_string()) {
            Fail(field, "must be text, got " + it->dump());
            return {};
        }
        if (required && it->get<std::string>().empty()) {
            Fail(field, "must not be empty");
        }
        return it->get<std::string>();
    }
    // An enumeration given by name or by integer; `open` allows integers outside the names.
    int Enumerated(const std::string& field, const char* const* names, int count, bool open) {
        const nlohmann::json* v = Field(field);
        if (!v) {
            return 0;
        }
        if (v->is_string()) {
            for (int i = 0; i < count; ++i) {
                if (v->get<std::string>() == names[i]) {
                    return i;
                }
            }
        } else if (v->is_number_integer()) {
            const auto i = v->get<long long>();
            if (open ? (i >= INT32_MIN && i <= INT32_MAX) : (i >= 0 && i < count)) {
                return static_cast<int>(i);
            }
        }
        std::string allowed;
        for (int i = 0; i < count; ++i) {
            allowed += (i ? ", " : "") + std::string(names[i]);
        }
        Fail(field, "must be one of " + allowed +
                        (open ? " or an integer" : " or 0 to " + std::to_string(count - 1)) + ", got " +
                        v->dump());
        return 0;
    }

    const nlohmann::json& entry;
    std::string place;
    std::vector<std::string>& errors;
    bool ok = true;
};

}

std::string TamroShopGoods::DefaultPath() {
    return std::string(SWERVE_CONTENT_DIR) + "/" + FILE;
}

const TamroShopGood* TamroShopGoods::Find(const std::string& inventoryId) const {
    for (const auto& good : Goods) {
        if (good._inventoryId == inventoryId) {
            return &good;
        }
    }
    return nullptr;
}

std::shared_ptr<TamroShopGoods> TamroShopGoods::FromJson(const nlohmann::json& root, const std::string& file,
                                                         std::vector<std::string>& errors) {
    auto catalogue = std::make_shared<TamroShopGoods>();
    if (!root.is_object() || !root.contains("goods") || !root["goods"].is_array()) {
        errors.push_back(file + ": field \"goods\" must be a list of entries");
        return catalogue;
    }
    std::set<std::string> ids;
    std::set<HumanType> types;
    const auto& list = root["goods"];
    for (std::size_t index = 0; index < list.size(); ++index) {
        const auto& e = list[index];
        std::string place = file + ": goods[" + std::to_string(index) + "]";
        if (!e.is_object()) {
            errors.push_back(place + " must be an object, got " + e.dump());
            continue;
        }
        if (e.contains("inventoryId") && e["inventoryId"].is_string()) {
            place += " (\"" + e["inventoryId"].get<std::string>() + "\")";
        }
        EntryReader r(e, place, errors);
        TamroShopGood good;
        good._inventoryId = r.Text("inventoryId", true);
        if (good._inventoryId.find(',') != std::string::npos) {
            r.Fail("inventoryId", "must not contain a comma (the stored item list is comma-separated)");
        } else if (!good._inventoryId.empty() && ids.contains(good._inventoryId)) {
            r.Fail("inventoryId", "repeats an earlier entry's id");
        }
        good.Name = r.Text("name", true);
        good.Icon = r.Text("icon", false);
        good.SkinPrefab = r.Text("skinPrefab", true);
        const std::string typeName = r.Text("humanType", true);
        if (!typeName.empty()) {
            const auto type = HumanTypeFromName(typeName);
            if (!type || *type == HumanType::None) {
                r.Fail("humanType", "must name a character type other than None, got \"" + typeName + "\"");
            } else if (types.contains(*type)) {
                r.Fail("humanType", "repeats an earlier entry's type \"" + typeName + "\"");
            } else {
                good.humanType = *type;
            }
        }
        good.Category = static_cast<TamroShopCategory>(r.Enumerated("category", CATEGORY_NAMES, 3, false));
        good.Currency = static_cast<Currency>(r.Enumerated("currency", CURRENCY_NAMES, 3, true));
        if (const nlohmann::json* price = r.Field("price")) {
            if (!price->is_number() || !std::isfinite(price->get<double>()) || price->get<double>() < 0.0) {
                r.Fail("price", "must be a number of at least 0, got " + price->dump());
            } else {
                good.Price = price->get<float>();
            }
        }
        if (r.ok) {
            ids.insert(good._inventoryId);
            types.insert(good.humanType);
            catalogue->Goods.push_back(std::move(good));
        }
    }
    if (!catalogue->Find("default_skin_id")) {
        errors.push_back(
            file + ": no entry has the inventoryId \"default_skin_id\" (the skin selected on the first run)");
    }
    for (int category = 0; category < 3; ++category) {
        bool found = false;
        for (const auto& good : catalogue->Goods) {
            found = found || static_cast<int>(good.Category) == category;
        }
        if (!found) {
            errors.push_back(file + ": no entry has the category \"" + CATEGORY_NAMES[category] + "\"");
        }
    }
    return catalogue;
}

std::shared_ptr<TamroShopGoods> TamroShopGoods::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        engine::Log::Error("{}: cannot open the shop catalogue; the shop is empty", path);
        return std::make_shared<TamroShopGoods>();
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        engine::Log::Error("{}: the shop catalogue is not valid JSON ({}); the shop is empty", path,
                           e.what());
        return std::make_shared<TamroShopGoods>();
    }
    std::vector<std::string> errors;
    auto catalogue = FromJson(root, path, errors);
    for (const auto& line : errors) {
        engine::Log::Error(line);
    }
    return catalogue;
}

}
