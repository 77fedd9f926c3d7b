/*
 * Turns the human settings file into a `HumanContent` and answers which skin template should be
 * built. `Load` collects field problems before it loads a template, so a broken file yields no
 * object, while an accessory that fails to load merely leaves its prefab null. `GetHuman` consults
 * the catalogue, the test settings and the profile again at each call, so a changed skin choice
 * takes effect at the next call without reloading the settings.
 */
#include "characters/HumanContent.h"

#include "characters/HumanInfo.h"
#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "profile/IUserProfileModel.h"
#include "profile/StatisticsManager.h"
#include "shop/TamroShopGoods.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace {

// Logs both kinds of failure itself, so callers need no error line of their own and test the
// pointer where a missing template matters.
std::shared_ptr<const engine::Template> LoadTemplate(const std::string& path) {
    engine::Resources* resources = engine::Resources::Instance();
    if (!resources) {
        engine::Log::Error("Cant load template " + path + ": no resource system");
        return nullptr;
    }
    engine::TemplateResult result = resources->Load(path);
    if (!result) {
        engine::Log::Error(result.error);
    }
    return result.asset;
}

}

std::string HumanContent::DefaultPath() {
    return engine::Paths::ContentFile("tuning/human_content.json");
}

HumanContent::HumanContent(std::shared_ptr<const Shop::TamroShopGoods> goods,
                           std::shared_ptr<const engine::Template> flamingo,
                           std::shared_ptr<const engine::Template> christmasHat)
    : _tamroShopGoods(std::move(goods)), flamingoPrefab(std::move(flamingo)),
      christmasHatPrefab(std::move(christmasHat)) {}

std::unique_ptr<HumanContent> HumanContent::Load(std::shared_ptr<const Shop::TamroShopGoods> goods,
                                                 const std::string& path) {
    std::vector<std::string> errors;
    engine::DataReader reader(path, errors);
    std::string flamingoPath;
    std::string hatPath;
    bool isTest = false;
    HumanType testType = HumanType::Human;
    if (std::optional<nlohmann::json> root = reader.ReadFile();
        root && reader.Object(*root, "", {"isTest", "testType", "flamingoPrefab", "christmasHatPrefab"})) {
        reader.Text(*root, "", "flamingoPrefab", flamingoPath, true, true);
        reader.Text(*root, "", "christmasHatPrefab", hatPath, true, true);
        reader.Bool(*root, "", "isTest", isTest, false);
        if (const nlohmann::json* type = reader.Field(*root, "", "testType", false)) {
            // The string test comes first because `get<std::string>()` throws on another JSON
            // type; a number such as 3 thus becomes an ordinary field error.
            std::optional<HumanType> named =
                type->is_string() ? HumanTypeFromName(type->get<std::string>()) : std::nullopt;
            if (!named || *named == HumanType::None) {
                reader.Fail("testType", *type, "names no character type");
            } else {
                testType = *named;
            }
        }
    }
    if (!errors.empty()) {
        engine::DataReader::LogErrors(errors);
        return nullptr;
    }
    auto content =
        std::make_unique<HumanContent>(std::move(goods), LoadTemplate(flamingoPath), LoadTemplate(hatPath));
    content->isTest = isTest;
    content->testType = testType;
    return content;
}

std::shared_ptr<const engine::Template> HumanContent::GetHuman() const {
    if (!_tamroShopGoods || _tamroShopGoods->Goods.empty()) {
        engine::Log::Error("HumanContent: the skin catalogue is empty");
        return nullptr;
    }
    const std::vector<Shop::TamroShopGood>& goods = _tamroShopGoods->Goods;
    // Entries are loaded in catalogue order until one fits, so a late match costs a load for each
    // skin before it. An entry that fails to load is passed over.
    if (isTest) {
        for (const Shop::TamroShopGood& good : goods) {
            std::shared_ptr<const engine::Template> skin = LoadTemplate(good.SkinPrefab);
            // A fresh scratch object for each entry, so no field carries over from the skin
            // before. Reading the root fields gives the type without instantiating the template.
            HumanInfo info;
            if (skin && skin->ReadRootFields(info) && info.Type() == testType) {
                return skin;
            }
        }
        engine::Log::Error("HumanContent: no skin of the test type " + std::string(HumanTypeName(testType)));
        return nullptr;
    }
    // The first entry stands until an id matches, so a missing statistics manager, a missing
    // profile and an unknown id all end at the same fallback. With duplicate ids the earliest
    // entry wins.
    const Shop::TamroShopGood* chosen = &goods.front();
    const Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance();
    if (const Profile::IUserProfileModel* model = statistics ? statistics->UserProfileModel() : nullptr) {
        const std::string skinId = model->CurrentSkinId();
        for (const Shop::TamroShopGood& good : goods) {
            if (good.InventoryId() == skinId) {
                chosen = &good;
                break;
            }
        }
    }
    return LoadTemplate(chosen->SkinPrefab);
}
