#pragma once

#include "platform/IHttpClient.h"
#include "platform/IKeyValueStore.h"
#include "platform/IRemoteConfigClient.h"
#include "platform/MainThreadQueue.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace platform {

/// Deployment settings of the desktop remote configuration.
struct RemoteConfigSettings {
    /// Address of a JSON object of key-value pairs. Empty: no remote configuration (defaults only).
    /// Must be https, or http on the loopback interface for local testing.
    std::string address;
    double timeoutSeconds = 10.0;
    std::size_t maxResponseBytes = 256 * 1024;
};

/// The desktop remote configuration: fetches a JSON object from `RemoteConfigSettings::address` over
/// HTTP, and keeps the last activated values in the store so a later offline start answers them.
/// With no address, an invalid one, or no network, a fetch completes as failed and reads keep their
/// answers. The dependency check succeeds when the settings are valid.
class HttpRemoteConfigClient : public IRemoteConfigClient {
public:
    /// Store keys: the activated values, the fetched but not yet activated values, and the time (Unix
    /// seconds, as text) of the last successful fetch.
    static constexpr const char* ACTIVE_KEY = "remote_config_active";
    static constexpr const char* FETCHED_KEY = "remote_config_fetched";
    static constexpr const char* FETCH_TIME_KEY = "remote_config_fetch_time";

    /// Reads the cached values from `store`. `http`, `store` and `queue` must outlive the client.
    HttpRemoteConfigClient(IHttpClient& http, IKeyValueStore& store, MainThreadQueuePtr queue,
                           RemoteConfigSettings settings);

    void CheckDependencies(DependencyCallback done) override;
    void SetDefaults(const std::vector<std::pair<std::string, RemoteConfigValue>>& defaults) override;
    void Fetch(double maxCacheAgeSeconds, FetchCallback done) override;
    bool Activate() override;
    const RemoteConfigValues& Values() const override { return values; }

    /// True when `settings` are usable: no address, an https address, or http on the loopback interface.
    static bool SettingsValid(const RemoteConfigSettings& settings, std::string* why = nullptr);

private:
    void Complete(FetchCallback done, FetchResult result);
    void OnAnswer(const HttpResponse& response, const FetchCallback& done);
    // The stored object under `key`; nothing (with an error line) when absent or unreadable.
    std::optional<nlohmann::json> LoadObject(const char* key) const;

    IHttpClient& http;
    IKeyValueStore& store;
    MainThreadQueuePtr queue;
    RemoteConfigSettings settings;
    RemoteConfigValues values;
    nlohmann::json fetched;
    bool hasFetched = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}
