#pragma once

#include "platform/IAttributionService.h"
#include "platform/ICloudAnalytics.h"
#include "platform/IEngineAnalytics.h"
#include "platform/IMetricsService.h"
#include "platform/ISocialAppEvents.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

/// The test fake of the five analytics services: records every call in order. The social service's
/// initialisation completes only when the test calls `CompleteSocialInitialization`.
class RecordingAnalytics : public ISocialAppEvents,
                           public IMetricsService,
                           public IEngineAnalytics,
                           public ICloudAnalytics,
                           public IAttributionService {
public:
    /// One recorded call: the service ("social", "metrics", "engine", "cloud", "attribution"), the event
    /// or call name, and its parameters.
    struct Call {
        std::string service;
        std::string name;
        AnalyticsParameters parameters;
    };

    void Initialize(std::function<void()> done) override;
    bool IsInitialized() const override { return socialInitialized; }
    void ActivateApp() override { Record("social", "activate_app", {}); }
    void LogAppEvent(const std::string& name, const AnalyticsParameters& p) override {
        Record("social", name, p);
    }

    bool Activate(const std::string& apiKey) override;
    void ReportEvent(const std::string& name, const AnalyticsParameters& p) override {
        Record("metrics", name, p);
    }

    void CustomEvent(const std::string& name, const AnalyticsParameters& p) override {
        Record("engine", name, p);
    }

    void LogEvent(const std::string& name, const AnalyticsParameters& p) override {
        Record("cloud", name, p);
    }

    void SetDeveloperKey(const std::string& key) override { developerKey = key; }
    void SetAppId(const std::string& id) override { appId = id; }
    bool Init(const std::string& key, const std::string& receiver) override;

    /// Finishes a pending social initialisation and runs its completion.
    void CompleteSocialInitialization();

    const std::vector<Call>& Calls() const { return calls; }
    /// The calls received by `service`, in order.
    std::vector<Call> CallsTo(const std::string& service) const;
    void Clear() { calls.clear(); }
    const std::string& DeveloperKey() const { return developerKey; }
    const std::string& AppId() const { return appId; }
    const std::string& MetricsKey() const { return metricsKey; }

private:
    void Record(const char* service, const std::string& name, const AnalyticsParameters& p) {
        calls.push_back({service, name, p});
    }

    std::vector<Call> calls;
    std::function<void()> pendingInit;
    bool socialInitialized = false;
    std::string developerKey;
    std::string appId;
    std::string metricsKey;
};

}
