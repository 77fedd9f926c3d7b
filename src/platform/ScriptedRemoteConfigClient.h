#pragma once

#include "platform/IRemoteConfigClient.h"
#include "platform/MainThreadQueue.h"

#include <memory>

namespace platform {

/// The test fake of the remote configuration: answers with scripted statuses and values after
/// scripted numbers of frames, and records what it was asked.
class ScriptedRemoteConfigClient : public IRemoteConfigClient {
public:
    struct Script {
        DependencyStatus dependencyStatus = DependencyStatus::Available;
        /// Frames after the next drain before the dependency check answers.
        int dependencyFrames = 0;
        FetchStatus fetchStatus = FetchStatus::Success;
        std::string fetchError;
        /// The JSON object a successful fetch delivers.
        nlohmann::json remoteValues = nlohmann::json::object();
        int fetchFrames = 0;
    };

    ScriptedRemoteConfigClient(MainThreadQueuePtr queue, Script script);
    explicit ScriptedRemoteConfigClient(MainThreadQueuePtr queue);

    void CheckDependencies(DependencyCallback done) override;
    void SetDefaults(const std::vector<std::pair<std::string, RemoteConfigValue>>& defaults) override;
    void Fetch(double maxCacheAgeSeconds, FetchCallback done) override;
    bool Activate() override;
    const RemoteConfigValues& Values() const override { return values; }

    Script& GetScript() { return script; }
    int DependencyChecks() const { return dependencyChecks; }
    int Fetches() const { return fetches; }
    double LastMaxCacheAge() const { return lastMaxCacheAge; }
    int Activations() const { return activations; }
    /// The last defaults table given.
    const std::vector<std::pair<std::string, RemoteConfigValue>>& Defaults() const { return defaults; }

private:
    MainThreadQueuePtr queue;
    Script script;
    RemoteConfigValues values;
    std::vector<std::pair<std::string, RemoteConfigValue>> defaults;
    nlohmann::json fetched;
    bool hasFetched = false;
    int dependencyChecks = 0;
    int fetches = 0;
    int activations = 0;
    double lastMaxCacheAge = -1.0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}
