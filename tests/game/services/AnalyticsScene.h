#pragma once

#include "common/ServiceLocator.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "platform/FakeAppInfo.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/RecordingAnalytics.h"
#include "platform/ScriptedGeolocationClient.h"
#include "platform/ServicePump.h"
#include "profile/StatisticsManager.h"
#include "services/AnalyticsManager.h"
#include "shell/DataModelManager.h"
#include "shell/GameServices.h"
#include "shop/TamroShopGoods.h"
#include "support/LogCapture.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_analytics {

/// The start instant of every test: 2026-03-01 23:30:00 UTC; local time is UTC + 1 h.
inline const engine::Clock::TimePoint START{std::chrono::seconds{1772407800}};

/// An engine with the service pump, an in-memory store, recording analytics, fake app info and a
/// scripted country lookup installed as the process's services, on a frozen clock. `Launch` builds the
/// analytics and statistics managers the way the game scene does; `Quit` tears them down, so a second
/// `Launch` over the same store is the next run of the application.
class AnalyticsScene {
public:
    AnalyticsScene()
        : queue(engine.AddSystem<platform::ServicePump>().Queue()), appInfo(queue),
          geolocation(queue, platform::GeoResult{true, "Germany", "DE", {}}, 2) {
        engine::Clock::Set(START);
        engine::Clock::SetLocalOffset(std::chrono::minutes{60});
        platform::PlatformServices& s = platform::PlatformServices::Current();
        previous = s;
        s.store = &store;
        s.appInfo = &appInfo;
        s.geolocation = &geolocation;
        s.socialAppEvents = &analytics;
        s.metrics = &analytics;
        s.engineAnalytics = &analytics;
        s.cloudAnalytics = &analytics;
        s.attribution = &analytics;
    }
    ~AnalyticsScene() {
        Quit();
        engine::Application::SetPaused(false);
        platform::PlatformServices::Current() = previous;
        engine::Clock::Reset();
    }
    AnalyticsScene(const AnalyticsScene&) = delete;
    AnalyticsScene& operator=(const AnalyticsScene&) = delete;

    /// Creates the managers and runs the first frame (their `Start`); with the statistics, the service
    /// locator (over a two-skin catalogue) and the bound profile model come first, as in the game scene.
    void Launch(bool withStatistics = true) {
        root = &engine::GameObject::Create("Analytics");
        if (withStatistics) {
            std::vector<Shop::TamroShopGood> goods(2);
            goods[0]._inventoryId = "default_skin_id";
            goods[0].Name = "Striker";
            goods[1]._inventoryId = "ninja";
            goods[1].Name = "Ninja";
            root->AddComponent<ServiceLocator>(
                GameServices::Registration(std::make_shared<Shop::TamroShopGoods>(std::move(goods))));
            root->AddComponent<Managers::DataModelManager>();
        }
        analyticsManager = &root->AddComponent<Managers::AnalyticsManager>();
        statistics = withStatistics ? &root->AddComponent<Managers::StatisticsManager>() : nullptr;
        engine.RunFrames(1);
    }
    /// Destroys the managers at once.
    void Quit() {
        if (root) {
            engine::GameObject::DestroyImmediate(*root);
            root = nullptr;
            analyticsManager = nullptr;
            statistics = nullptr;
        }
    }

    /// The calls `service` received that are events named `name`.
    std::vector<platform::RecordingAnalytics::Call> Events(const std::string& service,
                                                           const std::string& name) const {
        std::vector<platform::RecordingAnalytics::Call> out;
        for (const auto& call : analytics.CallsTo(service)) {
            if (call.name == name) {
                out.push_back(call);
            }
        }
        return out;
    }
    /// True when some error line contains `text`.
    bool HasError(const std::string& text) const {
        for (const auto& line : errors) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    engine::Engine engine;
    engine::Settings settings;
    platform::MainThreadQueuePtr queue;
    platform::MemoryKeyValueStore store;
    platform::RecordingAnalytics analytics;
    platform::FakeAppInfo appInfo;
    platform::ScriptedGeolocationClient geolocation;
    engine::GameObject* root = nullptr;
    Managers::AnalyticsManager* analyticsManager = nullptr;
    Managers::StatisticsManager* statistics = nullptr;
    test_support::LogCapture log;
    std::vector<std::string>& errors = log.errors;
    std::vector<std::string>& infos = log.infos;

private:
    platform::PlatformServices previous;
};

/// The value of the first parameter named `key`, or nothing.
inline std::optional<platform::AnalyticsValue> Find(const platform::AnalyticsParameters& parameters,
                                                    const std::string& key) {
    for (const auto& p : parameters) {
        if (p.key == key) {
            return p.value;
        }
    }
    return std::nullopt;
}

/// The keys in order.
inline std::vector<std::string> Keys(const platform::AnalyticsParameters& parameters) {
    std::vector<std::string> keys;
    for (const auto& p : parameters) {
        keys.push_back(p.key);
    }
    return keys;
}

}
