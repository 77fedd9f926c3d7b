/*
 * Times AnalyticsManager::LogEvent with one counting object registered as four analytics services.
 * The benchmark puts the addresses of its locals into the shared PlatformServices, builds the
 * managers on one object, runs a frame and then logs the same event in a loop. Teardown goes the
 * other way: first the managers, then the shared table, and last the locals it pointed to.
 */
#include "common/ServiceLocator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "platform/FakeAppInfo.h"
#include "platform/ICloudAnalytics.h"
#include "platform/IEngineAnalytics.h"
#include "platform/IMetricsService.h"
#include "platform/ISocialAppEvents.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/ServicePump.h"
#include "profile/StatisticsManager.h"
#include "services/AnalyticsKeys.h"
#include "services/AnalyticsManager.h"
#include "shell/DataModelManager.h"
#include "shell/GameServices.h"
#include "shop/TamroShopGoods.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Takes every event and only counts its parameters, so the benchmark measures the manager.
class CountingAnalytics : public platform::ISocialAppEvents,
                          public platform::IMetricsService,
                          public platform::IEngineAnalytics,
                          public platform::ICloudAnalytics {
public:
    // Calls back before it returns, so start-up waits for no later frame. The callback must not be
    // empty, since calling an empty std::function throws.
    void Initialize(std::function<void()> done) override { done(); }
    bool IsInitialized() const override { return true; }
    void ActivateApp() override {}
    void LogAppEvent(const std::string&, const platform::AnalyticsParameters& p) override {
        count += p.size();
    }
    bool Activate(const std::string&) override { return true; }
    void ReportEvent(const std::string&, const platform::AnalyticsParameters& p) override {
        count += p.size();
    }
    void CustomEvent(const std::string&, const platform::AnalyticsParameters& p) override {
        count += p.size();
    }
    void LogEvent(const std::string&, const platform::AnalyticsParameters& p) override { count += p.size(); }
    // One object stands behind the four services, so this is the sum of the parameters over all of
    // them.
    std::size_t count = 0;
};

// One level-failed event with its two parameters, through the standard parameters to four services.
void BM_LogEvent(benchmark::State& state) {
    // Keeps console output out of the timings. The setting outlives this function, so it is
    // switched back on at the end.
    engine::Log::SetConsole(false);
    engine::Engine eng;
    // The queue comes from a system of the engine, so the engine has to exist before the app info
    // that receives it.
    auto queue = eng.AddSystem<platform::ServicePump>().Queue();
    platform::MemoryKeyValueStore store;
    platform::FakeAppInfo appInfo(queue);
    CountingAnalytics analytics;
    // Must stay a reference: the assignments below have to reach the shared table, not a copy.
    platform::PlatformServices& services = platform::PlatformServices::Current();
    services.store = &store;
    services.appInfo = &appInfo;
    services.socialAppEvents = &analytics;
    services.metrics = &analytics;
    services.engineAnalytics = &analytics;
    services.cloudAnalytics = &analytics;
    {
        engine::GameObject& root = engine::GameObject::Create("Analytics");
        root.AddComponent<ServiceLocator>(
            GameServices::Registration(std::make_shared<Shop::TamroShopGoods>()));
        root.AddComponent<Managers::DataModelManager>();
        root.AddComponent<Managers::AnalyticsManager>();
        root.AddComponent<Managers::StatisticsManager>();
        // Runs a frame before the first event, so the managers' first-frame work is outside the
        // loop.
        eng.RunFrames(1);
        using Integration::CustomParameter;
        using Keys = Integration::AnalyticsKeys::KeyNames;
        for (auto _ : state) {
            Managers::AnalyticsManager::LogEvent(Integration::AnalyticsKeys::ParameterNames::LEVEL_END,
                                                 {CustomParameter(Keys::STAGES_NUMBER, 3),
                                                  CustomParameter(Keys::STAGES_NAME, "Forest_Easy_3")},
                                                 false);
        }
        // Done before the table is reset, so components that use a service while being destroyed
        // still find it.
        engine::GameObject::DestroyImmediate(root);
    }
    benchmark::DoNotOptimize(analytics.count);
    // Replaces the whole table, so no address of this function's locals stays behind for a later
    // benchmark.
    services = platform::PlatformServices{};
    engine::Log::SetConsole(true);
}
BENCHMARK(BM_LogEvent);

}
