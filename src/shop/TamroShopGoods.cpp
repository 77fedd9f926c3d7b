/*
 * Turns the shop's JSON file into a list of goods and finds goods by id. `LoadFile` parses the
 * file and hands the root to `FromJson`, which reads each object entry through its own
 * `EntryReader` and keeps it only if nothing failed. It then checks that the goods kept include
 * the default skin and one of each category. Problems gather as text in one list that `LoadFile`
 * logs at the end; they do not stop the load. The catalogue returned is never null, but it can be
 * empty.
 */
#include "shop/TamroShopGoods.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <set>

namespace Shop {

namespace {

using TamroShop::TamroShopCategory;

// In both tables a name's position is its enumerator's integer: `Enumerated` returns the index and
// `FromJson` casts it. Keep the order in step with the enums.
constexpr const char* CATEGORY_NAMES[] = {"BuyWithCoins", "BuyWithAds", "BuyWithKeys"};
constexpr const char* CURRENCY_NAMES[] = {"Coin", "Ad", "Key"};

// The catalogue's own checks on top of the shared data reader; one reader per entry.
class EntryReader {
public:
    // Holds the entry by reference, so the JSON must outlive the reader.
    EntryReader(const nlohmann::json& e, std::string where, std::vector<std::string>& out)
        : entry(e), reader(std::move(where), out) {}

    void Fail(const std::string& field, const std::string& problem) { reader.Fail(field, problem); }
    std::string Text(const std::string& field, bool required) {
        std::string text;
        reader.Text(entry, "", field, text, required, required);
        return text;
    }
    // An enumeration given by name or by integer; `open` allows integers outside the names.
    int Enumerated(const std::string& field, const char* const* names, int count, bool open) {
        const nlohmann::json* v = reader.Field(entry, "", field, true);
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
            // A number written as 1.0 is not an integer to the JSON library, so it ends in the
            // failure below.
            const auto i = v->get<long long>();
            // The range is tested before narrowing to int, so 3000000000 is refused instead of
            // wrapping. With three names, an open field keeps 7 as 7, while a closed one takes
            // just 0, 1 and 2.
            if (open ? (i >= INT32_MIN && i <= INT32_MAX) : (i >= 0 && i < count)) {
                return static_cast<int>(i);
            }
        }
        std::string allowed;
        for (int i = 0; i < count; ++i) {
            allowed += (i ? ", " : "") + std::string(names[i]);
        }
        reader.Fail(field, *v,
                    "must be one of " + allowed +
                        (open ? " or an integer" : " or 0 to " + std::to_string(count - 1)));
        // Only a filler: the failure recorded above makes `Ok` false, so the entry is dropped and
        // this 0 does not reach the catalogue.
        return 0;
    }
    float Price() {
        float price = 0.0f;
        reader.Number(entry, "", "price", price, true, 0.0f);
        return price;
    }
    bool Ok() const { return !reader.Failed(); }

private:
    const nlohmann::json& entry;
    engine::DataReader reader;
};

}

std::string TamroShopGoods::DefaultPath() {
    return engine::Paths::ContentFile(FILE);
}

// The pointer refers into `Goods`, so it holds only while the catalogue lives and the list is not
// changed.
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
    // `contains` must come before the lookup: `[]` on a const JSON object requires the key to
    // exist.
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
            errors.push_back(place + " must be an object, got " + engine::DataReader::Shown(e));
            continue;
        }
        // Adds the id to the place once it is known to be text, giving for example: goods[2]
        // ("some_id"). The index counts from 0.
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
        // Reading goes on after a failed id, so one load reports the problems of the other fields
        // too.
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
        // The category is closed because the window has just these three groups; the currency
        // below is open, as other integers are priced in coins.
        good.Category = static_cast<TamroShopCategory>(r.Enumerated("category", CATEGORY_NAMES, 3, false));
        good.Currency = static_cast<Currency>(r.Enumerated("currency", CURRENCY_NAMES, 3, true));
        good.Price = r.Price();
        if (r.Ok()) {
            // Ids and types are recorded only for kept entries, so a broken entry does not block a
            // later one with the same id. Both inserts must precede the move, which may leave
            // `good` without its id.
            ids.insert(good._inventoryId);
            types.insert(good.humanType);
            catalogue->Goods.push_back(std::move(good));
        }
    }
    // Looks among the kept goods, so a default skin whose entry was broken is reported here as
    // well. The catalogue is still returned.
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
    std::vector<std::string> errors;
    std::optional<nlohmann::json> root = engine::DataReader(path, errors).ReadFile();
    if (!root) {
        engine::DataReader::LogErrors(errors);
        engine::Log::Error("{}: the shop catalogue did not load; the shop is empty", path);
        return std::make_shared<TamroShopGoods>();
    }
    auto catalogue = FromJson(*root, path, errors);
    engine::DataReader::LogErrors(errors);
    return catalogue;
}

}
