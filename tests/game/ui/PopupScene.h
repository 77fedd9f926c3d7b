#pragma once

#include "common/ServiceLocator.h"
#include "common/TouchManager.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/services/AnalyticsScene.h"
#include "profile/CoinCurrency.h"
#include "profile/ICurrency.h"
#include "profile/IUserProfileModel.h"
#include "profile/KeyCurrency.h"
#include "profile/StatisticsManager.h"
#include "services/AnalyticsManager.h"
#include "shell/DataModelManager.h"
#include "shell/GameServices.h"
#include "shop/IRewardedVideoSource.h"
#include "shop/IShop.h"
#include "shop/RewardedRequester.h"
#include "shop/TamroShopCategory.h"
#include "shop/TamroShopGood.h"
#include "shop/TamroShopGoods.h"
#include "ui/PopupManager.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_popups {

/// Rewarded videos that answer at once with `answer`, recording each request.
class FakeVideos : public Shop::IRewardedVideoSource {
public:
    FakeVideos() { SetCurrent(this); }
    ~FakeVideos() override { SetCurrent(nullptr); }
    void ShowRewardedVideo(const std::string& placement, const Shop::RewardedRequester&,
                           std::function<void(bool)> callback) override {
        placements.push_back(placement);
        callback(answer);
    }
    bool answer = true;
    std::vector<std::string> placements;
};

/// One catalogue entry.
inline Shop::TamroShopGood Good(const std::string& id, Shop::TamroShop::TamroShopCategory category,
                                float price, Shop::TamroShopGoodsCurrency currency) {
    Shop::TamroShopGood good;
    good._inventoryId = id;
    good.Name = id;
    good.Category = category;
    good.Price = price;
    good.Currency = currency;
    return good;
}

/// The default skin, two coin skins of 300, one video skin and one key skin.
inline std::vector<Shop::TamroShopGood> DefaultGoods() {
    using C = Shop::TamroShop::TamroShopCategory;
    using P = Shop::TamroShopGoodsCurrency;
    return {Good("default_skin_id", C::BuyWithCoins, 0.0f, P::Coin),
            Good("coin_a", C::BuyWithCoins, 300.0f, P::Coin),
            Good("coin_b", C::BuyWithCoins, 300.0f, P::Coin), Good("ads_a", C::BuyWithAds, 1.0f, P::Ad),
            Good("key_a", C::BuyWithKeys, 0.0f, P::Key)};
}

/// A game scene's services (registry over `goods`, profile, analytics, statistics), the touch gate,
/// the UI event system and the popup manager with the game's popups, on a 1080 x 1920 screen, stepped
/// by hand in frames of 1/16 s. Consent is stored as given unless `consented` is false.
class PopupScene {
public:
    static constexpr float DT = 0.0625f;

    /// `templates` may add popup templates before the game's own ones.
    explicit PopupScene(std::vector<Shop::TamroShopGood> goods = DefaultGoods(), bool consented = true,
                        const std::function<void(Ui::PopupManager&)>& templates = nullptr) {
        engine::Screen::SetSize(1080, 1920);
        events = &scene.engine.AddSystem<engine::ui::EventSystem>();
        if (consented) {
            scene.store.SetInt(Ui::PopupManager::GDPR_ACCEPT, 1);
        }
        scene.root = &engine::GameObject::Create("Services");
        scene.root->AddComponent<ServiceLocator>(
            GameServices::Registration(std::make_shared<Shop::TamroShopGoods>(std::move(goods))));
        scene.root->AddComponent<Managers::DataModelManager>();
        scene.analyticsManager = &scene.root->AddComponent<Managers::AnalyticsManager>();
        scene.statistics = &scene.root->AddComponent<Managers::StatisticsManager>();
        touch = &scene.root->AddComponent<TouchManager>();
        touch->SetMainEventSystem(events);
        popups = &engine::GameObject::Create("PopupManager").AddComponent<Ui::PopupManager>();
        if (templates) {
            templates(*popups);
        }
        popups->AddDefaultTemplates();
        scene.engine.RunFrames(1);
    }
    ~PopupScene() {
        // The popups go before the services they use.
        if (engine::GameObject* canvas = engine::ui::Canvas::FindElement("PopupCanvas")) {
            engine::GameObject::DestroyImmediate(*canvas);
        }
        engine::Screen::SetSize(720, 1280);
    }

    /// Runs frames covering `seconds`.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += DT) {
            scene.engine.Tick(DT);
        }
    }
    /// Clicks the element named `name`; false when it is not there, inactive or covered.
    bool Click(const std::string& name) {
        engine::GameObject* element = engine::ui::Canvas::FindElement(name);
        return element && element->ActiveInHierarchy() && events->Click(*element);
    }
    /// True when an element named `name` is shown.
    static bool Shown(const std::string& name) {
        engine::GameObject* element = engine::ui::Canvas::FindElement(name);
        return element && element->ActiveInHierarchy();
    }
    Profile::IUserProfileModel& Model() const { return *scene.statistics->UserProfileModel(); }
    Shop::IShop& Shop() const { return *ServiceLocator::Instance()->Get<Shop::IShop>(); }
    int Coins() const { return static_cast<int>(Model().GetWallet<Profile::CoinCurrency>()->Amount()); }
    /// Events named `name` sent to the cloud analytics.
    std::vector<platform::RecordingAnalytics::Call> Logged(const std::string& name) const {
        return scene.Events("cloud", name);
    }
    /// The number parameter `key` of `call`.
    static double Number(const platform::RecordingAnalytics::Call& call, const std::string& key) {
        auto value = testing_analytics::Find(call.parameters, key);
        return value && std::holds_alternative<double>(*value) ? std::get<double>(*value) : -1.0;
    }
    static std::string TextOf(const platform::RecordingAnalytics::Call& call, const std::string& key) {
        auto value = testing_analytics::Find(call.parameters, key);
        return value && std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value) : "";
    }

    testing_analytics::AnalyticsScene scene;
    FakeVideos videos;
    engine::ui::EventSystem* events = nullptr;
    TouchManager* touch = nullptr;
    Ui::PopupManager* popups = nullptr;
};

}
