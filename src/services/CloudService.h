#pragma once

#include "engine/core/Event.h"

#include <map>
#include <memory>
#include <string>

namespace platform {
class IRemoteConfigClient;
}

namespace Integration {

/// The game's wrapper of the cloud platform behind the remote configuration. `Init` runs the client's
/// dependency check; `OnInitialize` is raised (on the main thread) when it succeeds.
class CloudService {
public:
    /// Uses `client`, or the process's remote-configuration client when nullptr.
    explicit CloudService(platform::IRemoteConfigClient* client = nullptr);
    ~CloudService();
    CloudService(const CloudService&) = delete;
    CloudService& operator=(const CloudService&) = delete;

    /// True once the dependency check has succeeded; false before and after a failed check.
    bool IsCloudInitialized() const { return isCloudInitialized; }
    /// Starts the dependency check. A failure writes one error line naming the status.
    void Init();
    /// Passes an event straight to the cloud analytics, when the program has one (no caller in the game
    /// uses it).
    void LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters);
    /// The client behind the service; nullptr when the program has none.
    platform::IRemoteConfigClient* Client() const { return client; }

    engine::Event<> OnInitialize;

private:
    platform::IRemoteConfigClient* client;
    bool isCloudInitialized = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}
