#include "characters/HumanContent.h"

#include "characters/HumanInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "profile/IUserProfileModel.h"
#include "profile/StatisticsManager.h"
#include "shop/TamroShopGoods.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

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
    return std::string(SWERVE_CONTENT_DIR) + "/tuning/human_content.json";
}

HumanContent::HumanContent(std::shared_ptr<const Shop::TamroShopGoods> goods,
                           std::shared_ptr<const engine::Template> flamingo,
                           std::shared_ptr<const engine::Template> christmasHat)
    : _tamroShopGoods(std::move(goods)), flamingoPrefab(std::move(flamingo)),
      christmasHatPrefab(std::move(christmasHat)) {}

std::unique_ptr<HumanContent> HumanContent::Load(std::shared_ptr<const Shop::TamroShopGoods> goods,
                                                 const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        engine::Log::Error(path + ": cannot open the file");
        return nullptr;
    }
    const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    if (!root.is_object()) {
        engine::Log::Error(path + ": not a JSON object");
        return nullptr;
    }
    bool ok = true;
    auto text = [&](const char* field) -> std::string {
        const auto it = root.find(field);
        if (it == root.end() || !it->is_string() || it->get<std::string>().empty()) {
            engine::Log::Error(path + ": \"" + field + "\" must be a resource path");
            ok = false;
            return {};
        }
        return it->get<std::string>();
    };
    const std::string flamingoPath = text("flamingoPrefab");
    const std::string hatPath = text("christmasHatPrefab");
    bool isTest = false;
    if (const auto it = root.find("isTest"); it != root.end()) {
        if (!it->is_boolean()) {
            engine::Log::Error(path + ": \"isTest\" must be true or false, not " + it->dump());
            ok = false;
        } else {
            isTest = it->get<bool>();
        }
    }
    HumanType testType = HumanType::Human;
    if (const auto it = root.find("testType"); it != root.end()) {
        std::optional<HumanType> type =
            it->is_string() ? HumanTypeFromName(it->get<std::string>()) : std::nullopt;
        if (!type || *type == HumanType::None) {
            engine::Log::Error(path + ": \"testType\" names no character type: " + it->dump());
            ok = false;
        } else {
            testType = *type;
        }
    }
    if (!ok) {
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
    if (isTest) {
        for (const Shop::TamroShopGood& good : goods) {
            std::shared_ptr<const engine::Template> skin = LoadTemplate(good.SkinPrefab);
            HumanInfo info;
            if (skin && skin->ReadRootFields(info) && info.Type() == testType) {
                return skin;
            }
        }
        engine::Log::Error("HumanContent: no skin of the test type " + std::string(HumanTypeName(testType)));
        return nullptr;
    }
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
