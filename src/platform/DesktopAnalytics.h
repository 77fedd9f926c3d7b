#pragma once

#include "platform/IAnalyticsSink.h"
#include "platform/IAttributionService.h"
#include "platform/ICloudAnalytics.h"
#include "platform/IEngineAnalytics.h"
#include "platform/IMetricsService.h"
#include "platform/ISocialAppEvents.h"
#include "platform/MainThreadQueue.h"

#include <memory>
#include <vector>

namespace platform {

/// The desktop stand-in for the five analytics services: each call becomes an `AnalyticsRecord` tagged
/// with its service and goes to every sink (the file sink, the uploader). Keys given to the services
/// are checked for their form and never written anywhere. Main thread only.
class DesktopAnalytics : public ISocialAppEvents,
                         public IMetricsService,
                         public IEngineAnalytics,
                         public ICloudAnalytics,
                         public IAttributionService {
public:
    /// `sinks` must outlive this object; `queue` delivers the social initialisation's completion.
    DesktopAnalytics(MainThreadQueuePtr queue, std::vector<IAnalyticsSink*> sinks);

    void Initialize(std::function<void()> done) override;
    bool IsInitialized() const override { return socialInitialized; }
    void ActivateApp() override;
    void LogAppEvent(const std::string& name, const AnalyticsParameters& parameters) override;

    bool Activate(const std::string& apiKey) override;
    void ReportEvent(const std::string& name, const AnalyticsParameters& parameters) override;

    void CustomEvent(const std::string& name, const AnalyticsParameters& parameters) override;

    void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override;

    void SetDeveloperKey(const std::string& key) override;
    void SetAppId(const std::string& appId) override;
    bool Init(const std::string& developerKey, const std::string& callbackReceiver) override;

    /// True when `key` is a UUID in the 8-4-4-4-12 hexadecimal form.
    static bool IsMetricsKey(const std::string& key);
    /// True when `key` is 22 ASCII letters and digits.
    static bool IsAttributionKey(const std::string& key);

private:
    void Emit(const char* service, const std::string& name, const AnalyticsParameters& parameters);

    MainThreadQueuePtr queue;
    std::vector<IAnalyticsSink*> sinks;
    bool socialInitialized = false;
    bool socialInitializing = false;
    bool metricsActive = false;
    std::string attributionAppId;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}
