/*
 * Keeps remote configuration in two stages, fetched and activated, each mirrored in the key-value
 * store. The constructor restores both stages, Fetch replaces the pending one, and Activate moves
 * it into the values that reads use. Outcomes known without a request go through the main-thread
 * queue, the others arrive with the HTTP answer. Callbacks of a fetch are dropped once the
 * client's alive flag has expired.
 */
#include "platform/HttpRemoteConfigClient.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "platform/Url.h"

#include <chrono>
#include <cstdlib>
#include <optional>

namespace platform {

namespace {

// Wall-clock time is used because the stamp is stored and compared again in later runs, where a
// steady clock's readings would not be comparable.
std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableInvalid:
        return "UnavailableInvalid";
    case DependencyStatus::UnavailableOther:
        break;
    }
    // Reached by UnavailableOther and by a value outside the enumerators, so the result is never
    // null.
    return "UnavailableOther";
}

HttpRemoteConfigClient::HttpRemoteConfigClient(IHttpClient& httpClient, IKeyValueStore& kvStore,
                                               MainThreadQueuePtr mainQueue, RemoteConfigSettings config)
    : http(httpClient), store(kvStore), queue(std::move(mainQueue)), settings(std::move(config)) {
    // With nothing readable stored, an empty object is activated, which leaves every key to its
    // default.
    values.SetActive(LoadObject(ACTIVE_KEY).value_or(nlohmann::json::object()));
    // A pending fetch that cannot be read is dropped, so activating cannot wipe the active values.
    if (std::optional<nlohmann::json> pending = LoadObject(FETCHED_KEY)) {
        // A fetch that an earlier run did not activate can thus still be activated now, without a
        // new request.
        fetched = std::move(*pending);
        hasFetched = true;
    }
}

std::optional<nlohmann::json> HttpRemoteConfigClient::LoadObject(const char* key) const {
    if (!store.HasKey(key)) {
        return std::nullopt;
    }
    std::string error;
    std::optional<nlohmann::json> parsed = engine::DataReader::Parse(
        store.GetString(key), std::string("Stored remote configuration ") + key, error);
    if (!parsed || !parsed->is_object()) {
        // An empty result means the reader failed and filled the error; otherwise the text parsed
        // but is, for example, an array.
        engine::Log::Error("{}; it is ignored",
                           parsed ? fmt::format("Stored remote configuration '{}' is not a JSON object", key)
                                  : error);
        return std::nullopt;
    }
    return parsed;
}

bool HttpRemoteConfigClient::SettingsValid(const RemoteConfigSettings& s, std::string* why) {
    // No address counts as valid, so the dependency check reports Available even though Fetch then
    // fails.
    if (s.address.empty()) {
        return true;
    }
    const auto url = Url::Parse(s.address);
    const std::string shown = Url::Shown(s.address);
    std::string problem;
    if (!url) {
        // Shown drops the query and any user information; only the latter makes it shorter than this.
        const bool namesUser = shown != s.address.substr(0, s.address.find_first_of("?#"));
        problem = namesUser ? "holds a user name or password, which is not allowed"
                            : "is not an http or https address";
    } else if (url->scheme == "http" && !url->IsLoopback()) {
        problem = "uses plain http off the loopback interface (https is required)";
    }
    if (problem.empty()) {
        return true;
    }
    if (why) {
        *why = "remote configuration address '" + shown + "' " + problem;
    }
    return false;
}

void HttpRemoteConfigClient::CheckDependencies(DependencyCallback done) {
    std::string why;
    const bool ok = SettingsValid(settings, &why);
    if (!ok) {
        engine::Log::Error("Remote configuration settings are invalid: {}", why);
    }
    const DependencyStatus status = ok ? DependencyStatus::Available : DependencyStatus::UnavailableInvalid;
    queue->Post([done = std::move(done), status] {
        if (done) {
            done(status);
        }
    });
}

void HttpRemoteConfigClient::SetDefaults(
    const std::vector<std::pair<std::string, RemoteConfigValue>>& defaults) {
    values.SetDefaults(defaults);
}

// Delivers an outcome that is already known when Fetch is called; posting it keeps the callback
// from running inside Fetch.
void HttpRemoteConfigClient::Complete(FetchCallback done, FetchResult result) {
    std::weak_ptr<bool> token = alive;
    queue->Post([token, done = std::move(done), result = std::move(result)] {
        if (!token.expired() && done) {
            done(result);
        }
    });
}

void HttpRemoteConfigClient::Fetch(double maxCacheAgeSeconds, FetchCallback done) {
    std::string why;
    if (settings.address.empty()) {
        Complete(std::move(done), {FetchStatus::Failure, "no remote configuration address is set"});
        return;
    }
    if (!SettingsValid(settings, &why)) {
        Complete(std::move(done), {FetchStatus::Failure, why});
        return;
    }
    // An age of zero or less skips the cache and goes straight to the request.
    if (maxCacheAgeSeconds > 0.0 && store.HasKey(FETCH_TIME_KEY)) {
        const std::int64_t at = std::strtoll(store.GetString(FETCH_TIME_KEY).c_str(), nullptr, 10);
        const std::int64_t age = NowSeconds() - at;
        // With a limit of 3600, a stamp 3599 seconds old is reused and one 3600 old is fetched
        // again. A negative age means the clock was set back, so the stamp is not relied on.
        // Unreadable text converts to 0, which looks decades old.
        if (age >= 0 && static_cast<double>(age) < maxCacheAgeSeconds) {
            // Nothing is reloaded here: if the cached values were activated already, a following
            // Activate returns false.
            Complete(std::move(done), {FetchStatus::Success, {}, true});
            return;
        }
    }
    HttpRequest request;
    request.url = settings.address;
    request.timeoutSeconds = settings.timeoutSeconds;
    request.maxResponseBytes = settings.maxResponseBytes;
    std::weak_ptr<bool> token = alive;
    // The token must be tested before the captured pointer is used, since the answer may arrive
    // after the client is destroyed.
    http.Send(std::move(request), [this, token, done = std::move(done)](const HttpResponse& response) {
        if (!token.expired()) {
            OnAnswer(response, done);
        }
    });
}

// Only a JSON object replaces the pending values. After any other answer the status keeps its
// initial Failure, and the earlier pending values and their time stay as they were.
void HttpRemoteConfigClient::OnAnswer(const HttpResponse& response, const FetchCallback& done) {
    FetchResult result;
    if (!response.ok) {
        result.error = response.error;
    } else {
        // The reader bounds the nesting, so the stored copy below can be written out safely.
        std::optional<nlohmann::json> parsed = engine::DataReader::Parse(
            response.body, "the answer of " + Url::Shown(settings.address), result.error);
        if (parsed && !parsed->is_object()) {
            result.error = "the answer of " + Url::Shown(settings.address) + " is not a JSON object";
        } else if (parsed) {
            fetched = std::move(*parsed);
            hasFetched = true;
            // The values are stored before the time. Stopping between the two leaves the old time,
            // which at worst causes an extra fetch; the other order could mark values as fresh
            // that were never stored.
            store.SetString(FETCHED_KEY, fetched.dump());
            store.SetString(FETCH_TIME_KEY, std::to_string(NowSeconds()));
            result.status = FetchStatus::Success;
        }
    }
    if (done) {
        done(result);
    }
}

bool HttpRemoteConfigClient::Activate() {
    if (!hasFetched) {
        return false;
    }
    // Cleared so that a second call returns false until another fetch succeeds.
    hasFetched = false;
    // Written before the pending copy is deleted, so a stop in between leaves the new values under
    // both keys instead of neither. It must also precede the move below, which empties the source.
    store.SetString(ACTIVE_KEY, fetched.dump());
    store.DeleteKey(FETCHED_KEY);
    values.SetActive(std::move(fetched));
    fetched = nlohmann::json::object();
    return true;
}

}
