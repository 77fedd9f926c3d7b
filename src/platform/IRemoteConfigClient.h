#pragma once

#include "platform/RemoteConfigValues.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/// Outcome of the client's dependency check; only `Available` means the client can be used.
enum class DependencyStatus { Available, UnavailableInvalid, UnavailableOther };

/// The name of `status` for log lines ("Available", "UnavailableInvalid", "UnavailableOther").
const char* DependencyStatusName(DependencyStatus status);

/// How a fetch ended.
enum class FetchStatus { Success, Failure };

struct FetchResult {
    FetchStatus status = FetchStatus::Failure;
    /// Why it failed; empty on success.
    std::string error;
    /// True when the answer came from values fetched earlier, younger than the asked cache age.
    bool fromCache = false;
};

/// A remote-configuration service: registered defaults, fetched values that become the answers once
/// activated, and typed reads by key (conversion rules in `RemoteConfigValues`). Every callback runs on
/// the main thread in a later frame, never inside the call that started it. Main thread only.
class IRemoteConfigClient {
public:
    using DependencyCallback = std::function<void(DependencyStatus)>;
    using FetchCallback = std::function<void(const FetchResult&)>;
    virtual ~IRemoteConfigClient() = default;

    /// Checks that the client can work (its settings, its platform) and reports the status.
    virtual void CheckDependencies(DependencyCallback done) = 0;
    /// Replaces the table of defaults that reads answer for keys with no activated value.
    virtual void SetDefaults(const std::vector<std::pair<std::string, RemoteConfigValue>>& defaults) = 0;
    /// Fetches the remote values. Values fetched less than `maxCacheAgeSeconds` ago are reused; 0 always
    /// asks the server. Fetched values change no read until `Activate`.
    virtual void Fetch(double maxCacheAgeSeconds, FetchCallback done) = 0;
    /// Makes the last fetched values the ones reads answer. False when there was nothing new.
    virtual bool Activate() = 0;
    /// The defaults and activated values behind the reads.
    virtual const RemoteConfigValues& Values() const = 0;

    std::string GetString(const std::string& key) const { return Values().GetString(key); }
    bool GetBool(const std::string& key) const { return Values().GetBool(key); }
    std::int64_t GetLong(const std::string& key) const { return Values().GetLong(key); }
    double GetDouble(const std::string& key) const { return Values().GetDouble(key); }
    std::vector<std::uint8_t> GetBytes(const std::string& key) const { return Values().GetBytes(key); }
    /// Where the value of `key` comes from.
    RemoteValueSource Source(const std::string& key) const { return Values().Source(key); }
};

}
