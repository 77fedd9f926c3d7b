/*
 * Checks the dependencies of the remote configuration client, records the result and tells
 * subscribers when the client may be used. Init needs subscribers to be connected beforehand if
 * they are to hear a quick answer. LogEvent is independent of that check and goes directly to the
 * cloud analytics.
 */
#include "services/CloudService.h"

#include "engine/core/Log.h"
#include "platform/ICloudAnalytics.h"
#include "platform/IRemoteConfigClient.h"
#include "platform/PlatformServices.h"

namespace Integration {

// The client is chosen once here; a platform client registered later is not picked up.
CloudService::CloudService(platform::IRemoteConfigClient* remoteClient)
    : client(remoteClient ? remoteClient : platform::PlatformServices::Current().remoteConfig) {}

CloudService::~CloudService() {
    *alive = false;
}

void CloudService::Init() {
    if (!client) {
        isCloudInitialized = false;
        engine::Log::Error(
            "Could not resolve all cloud service dependencies: no remote configuration client");
        return;
    }
    std::weak_ptr<bool> token = alive;
    // The client answers on the main thread, so the handlers below never race the frame.
    client->CheckDependencies([this, token](platform::DependencyStatus status) {
        if (token.expired()) {
            return;
        }
        if (status != platform::DependencyStatus::Available) {
            engine::Log::Error("Could not resolve all cloud service dependencies: {}",
                               platform::DependencyStatusName(status));
            isCloudInitialized = false;
            return;
        }
        // The flag is set before the event so that handlers already see IsCloudInitialized as
        // true.
        isCloudInitialized = true;
        OnInitialize.Raise();
    });
}

void CloudService::LogEvent(const std::string& eventName,
                            const std::map<std::string, std::string>& parameters) {
    platform::ICloudAnalytics* analytics = platform::PlatformServices::Current().cloudAnalytics;
    if (!analytics) {
        return;
    }
    platform::AnalyticsParameters list;
    // The map is walked in key order, so parameters arrive sorted by key, with text values only.
    for (const auto& [key, value] : parameters) {
        list.push_back({key, value});
    }
    analytics->LogEvent(eventName, list);
}

}
