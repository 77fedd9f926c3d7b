#pragma once

#include "engine/core/Event.h"
#include "services/CloudRemoteOptionsMonitor.h"
#include "services/CloudService.h"
#include "services/RemoteConfig.h"

#include <memory>

namespace platform {
class IRemoteConfigClient;
}

namespace Managers {

/// Owns the game's remote configuration: one fetch per process, after which `OnInitialized` is raised
/// and `CurrentConfig` holds the activated values. Constructing a manager already gives the defaults.
class RemoteConfigManager {
public:
    /// Uses `client`, or the process's remote-configuration client when nullptr.
    explicit RemoteConfigManager(platform::IRemoteConfigClient* client = nullptr);
    ~RemoteConfigManager();
    RemoteConfigManager(const RemoteConfigManager&) = delete;
    RemoteConfigManager& operator=(const RemoteConfigManager&) = delete;

    /// The manager whose `Init` ran first in the process, or nullptr.
    static RemoteConfigManager* Instance() { return _instance; }
    /// Forgets the process-wide instance (process teardown and tests).
    static void ClearInstance() { _instance = nullptr; }

    /// Starts the configuration; only the first call in the process, on any manager, does anything,
    /// and that manager becomes `Instance` at once.
    void Init();
    /// The options; the same object before and after the fetch, updated in place.
    const Integration::RemoteConfig::RemoteConfig& CurrentConfig() const {
        return _remoteConfigService->CurrentValue();
    }
    /// Stops waiting for the configuration: a fetch that completes later is ignored and
    /// `OnInitialized` is not raised, so the values stay as they are for the rest of the run.
    void StopWaiting();
    /// Raised once, on the main thread, when the fetched values are in `CurrentConfig`.
    engine::Event<> OnInitialized;

private:
    void CloudRemoteOptionsMonitorOnUpdated();

    static inline RemoteConfigManager* _instance = nullptr;
    std::unique_ptr<Integration::CloudService> _cloudService;
    std::unique_ptr<
        Integration::RemoteConfig::CloudRemoteOptionsMonitor<Integration::RemoteConfig::RemoteConfig>>
        _remoteConfigService;
    engine::Connection updatedConnection;
};

}
