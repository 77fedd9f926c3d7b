/*
 * Ties the cloud service to the options monitor for a single fetch and passes the monitor's first
 * update on as `OnInitialized`, after dropping the subscription and disposing of the monitor.
 */
#include "services/RemoteConfigManager.h"

namespace Managers {

using Integration::RemoteConfig::CloudRemoteOptionsMonitor;
using Integration::RemoteConfig::RemoteConfig;

RemoteConfigManager::RemoteConfigManager(platform::IRemoteConfigClient* client)
    : _cloudService(std::make_unique<Integration::CloudService>(client)),
      _remoteConfigService(std::make_unique<CloudRemoteOptionsMonitor<RemoteConfig>>(*_cloudService)) {}

RemoteConfigManager::~RemoteConfigManager() {
    // A manager that never became the instance must not clear another one's registration.
    if (_instance == this) {
        _instance = nullptr;
    }
}

void RemoteConfigManager::Init() {
    if (_instance) {
        return;
    }
    _remoteConfigService->Initialize();
    // Subscribed before the cloud service starts, so an update raised during its `Init` is still
    // heard.
    updatedConnection = _remoteConfigService->OnUpdated.Subscribe(
        [this](auto&, const Integration::RemoteConfig::OptionsMonitor::OptionsUpdateArgs&) {
            CloudRemoteOptionsMonitorOnUpdated();
        });
    _cloudService->Init();
    _instance = this;
}

void RemoteConfigManager::StopWaiting() {
    updatedConnection.Disconnect();
    _remoteConfigService->Dispose();
}

void RemoteConfigManager::CloudRemoteOptionsMonitorOnUpdated() {
    updatedConnection.Disconnect();
    _remoteConfigService->Dispose();
    OnInitialized.Raise();
}

}
