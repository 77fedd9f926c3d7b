/*
 * Keeps one options object up to date from a remote configuration client. Initialize subscribes to
 * the service and registers the object's starting values as defaults; the service's event then
 * leads to a fetch, whose answer is activated, copied property by property into the object and
 * announced through OnUpdated. Convert picks the client getter by the type a property currently
 * holds. A weak token and the disposed flag together decide whether a late answer may still touch
 * the monitor.
 */
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "platform/IRemoteConfigClient.h"
#include "services/CloudService.h"
#include "services/IOptionsMonitor.h"
#include "services/RemoteConfig.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace Integration::RemoteConfig {

/// Options of type T kept in step with the cloud service: defaults registered from T's properties,
/// one fetch when the service initialises, values activated and copied into the one T instance.
/// T needs a parameterless constructor and a static `Properties()` list of `OptionProperty<T>`.
template <typename T>
class CloudRemoteOptionsMonitor : public OptionsMonitor::IOptionsMonitor<T> {
public:
    explicit CloudRemoteOptionsMonitor(CloudService& service) : _service(service) {}
    ~CloudRemoteOptionsMonitor() override { *alive = false; }

    const T& CurrentValue() const override { return _options; }
    T& Options() { return _options; }

    /// Listens for the service's initialisation and registers the defaults.
    void Initialize() {
        // The fetch is started only from this event, so the subscription should be in place before
        // the service's Init reports success.
        initializedConnection = _service.OnInitialize.Subscribe([this] { CloudServiceOnInitialized(); });
        SetDefaults();
    }
    /// Stops listening to the service; a fetch still in flight is then ignored.
    void Dispose() {
        initializedConnection.Disconnect();
        // Disconnecting stops new fetches, while the flag stops the answer of one already started.
        // It is not set back, so a later Initialize would register defaults but fetch nothing.
        disposed = true;
    }

private:
    // Takes the defaults from the options object as it stands, so changes made through Options
    // before Initialize are included. Without a client nothing is registered.
    void SetDefaults() {
        std::vector<std::pair<std::string, platform::RemoteConfigValue>> table;
        for (const auto& property : T::Properties()) {
            table.emplace_back(property.name, property.get(_options));
        }
        if (auto* client = _service.Client()) {
            client->SetDefaults(table);
        }
    }

    void CloudServiceOnInitialized() { FetchOptions(); }

    void FetchOptions() {
        auto* client = _service.Client();
        if (!client || disposed) {
            return;
        }
        std::weak_ptr<bool> token = alive;
        client->Fetch(0.0, [this, token, client](const platform::FetchResult& result) {
            // The token is tested first because disposed is a member: once the monitor is
            // destroyed, reading it would touch freed memory.
            if (token.expired() || disposed) {
                return;
            }
            engine::Log::Info("Remote config fetch completed: {}{}",
                              result.status == platform::FetchStatus::Success ? "Success" : "Failure",
                              result.error.empty() ? "" : " (" + result.error + ")");
            // Activation comes before LoadOptions so that the values read are the activated ones,
            // and the event comes last so that listeners see the whole object updated. The fetch
            // status affects only the log line above.
            client->Activate();
            LoadOptions(*client);
            this->OnUpdated.Raise(*this, OptionsMonitor::OptionsUpdateArgs{});
        });
    }

    void LoadOptions(const platform::IRemoteConfigClient& client) {
        for (const auto& property : T::Properties()) {
            // The present value serves twice: its type selects the getter, and the value itself is
            // the fallback when a number does not fit.
            const platform::RemoteConfigValue current = property.get(_options);
            property.set(_options, Convert(client, property.name, current));
        }
    }

    // The answer is read in the type the property holds now.
    static platform::RemoteConfigValue Convert(const platform::IRemoteConfigClient& client,
                                               const std::string& key,
                                               const platform::RemoteConfigValue& current) {
        using platform::JsonText;
        // Exactly one branch is compiled for each alternative of the variant, and the result has
        // the same type as the current value, so set receives the type that get returned.
        return std::visit(
            [&](const auto& v) -> platform::RemoteConfigValue {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string>) {
                    return client.GetString(key);
                } else if constexpr (std::is_same_v<V, bool>) {
                    return client.GetBool(key);
                } else if constexpr (std::is_same_v<V, std::int32_t>) {
                    // A number the option cannot hold keeps the option as it is rather than wrapping
                    // into another value.
                    const std::int64_t value = client.GetLong(key);
                    // The client answers in 64 bits. For example 3000000000 is above 2147483647,
                    // so the option keeps its current value.
                    if (value < std::numeric_limits<std::int32_t>::min() ||
                        value > std::numeric_limits<std::int32_t>::max()) {
                        engine::Log::Error("Remote configuration \"{}\" = {} does not fit a 32-bit whole "
                                           "number; keeping {}",
                                           key, value, v);
                        return v;
                    }
                    return static_cast<std::int32_t>(value);
                } else if constexpr (std::is_same_v<V, float>) {
                    const double value = client.GetDouble(key);
                    // The negated comparison also catches NaN, for which every ordered comparison
                    // is false; a plain greater-than test would let it through. A value such as
                    // 1e39 exceeds the float range of about 3.4e38 and is refused too.
                    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) {
                        engine::Log::Error(
                            "Remote configuration \"{}\" = {} does not fit a float; keeping {}", key, value,
                            v);
                        return v;
                    }
                    return static_cast<float>(value);
                } else if constexpr (std::is_same_v<V, double>) {
                    return client.GetDouble(key);
                } else if constexpr (std::is_same_v<V, std::int64_t>) {
                    return client.GetLong(key);
                } else if constexpr (std::is_same_v<V, std::vector<std::uint8_t>>) {
                    return client.GetBytes(key);
                } else {
                    // Any remaining alternative is treated as JSON: the raw text is wrapped and
                    // not parsed here.
                    return JsonText{client.GetString(key)};
                }
            },
            current);
    }

    T _options;
    // Held by reference, so the service must outlive the monitor.
    CloudService& _service;
    engine::Connection initializedConnection;
    bool disposed = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}
