/*
 * Imitates a remote configuration with a separate fetch and activation. `Fetch` posts the scripted
 * values to the main-thread queue, their delivery parks them in `fetched`, and `Activate` hands
 * them to `values`, where reads see them. Statuses, values and delays are taken from the script at
 * the time of the call, so later edits affect only later calls.
 */
#include "platform/ScriptedRemoteConfigClient.h"

namespace platform {

ScriptedRemoteConfigClient::ScriptedRemoteConfigClient(MainThreadQueuePtr mainQueue, Script initial)
    : queue(std::move(mainQueue)), script(std::move(initial)) {}

ScriptedRemoteConfigClient::ScriptedRemoteConfigClient(MainThreadQueuePtr mainQueue)
    : ScriptedRemoteConfigClient(std::move(mainQueue), Script{}) {}

void ScriptedRemoteConfigClient::CheckDependencies(DependencyCallback done) {
    ++dependencyChecks;
    const DependencyStatus status = script.dependencyStatus;
    std::weak_ptr<bool> token = alive;
    queue->PostLater(
        [token, status, done = std::move(done)] {
            if (!token.expired() && done) {
                done(status);
            }
        },
        script.dependencyFrames);
}

void ScriptedRemoteConfigClient::SetDefaults(
    const std::vector<std::pair<std::string, RemoteConfigValue>>& table) {
    // Kept beside `values` so that `Defaults` can return the table as it was given.
    defaults = table;
    values.SetDefaults(table);
}

void ScriptedRemoteConfigClient::Fetch(double maxCacheAgeSeconds, FetchCallback done) {
    ++fetches;
    lastMaxCacheAge = maxCacheAgeSeconds;
    FetchResult result{script.fetchStatus,
                       script.fetchStatus == FetchStatus::Success ? "" : script.fetchError};
    nlohmann::json delivered = script.remoteValues;
    std::weak_ptr<bool> token = alive;
    queue->PostLater(
        [this, token, result, delivered, done = std::move(done)] {
            if (token.expired()) {
                return;
            }
            // A failed fetch leaves earlier values waiting for activation; a second success
            // replaces them whole.
            if (result.status == FetchStatus::Success) {
                fetched = delivered;
                hasFetched = true;
            }
            if (done) {
                done(result);
            }
        },
        script.fetchFrames);
}

bool ScriptedRemoteConfigClient::Activate() {
    ++activations;
    // Answers true once per delivered fetch: activating before delivery, or twice in a row, gives
    // false and leaves the active values alone.
    if (!hasFetched) {
        return false;
    }
    hasFetched = false;
    values.SetActive(std::move(fetched));
    fetched = nlohmann::json::object();
    return true;
}

}
