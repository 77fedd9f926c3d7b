/*
 * Turns calls on five analytics interfaces into records and hands them to the configured sinks.
 * The logging calls meet in `Emit`, which stamps the time, so each service's own checks run before
 * it: metrics events, for example, pass only after a successful `Activate`. Social initialisation
 * finishes through the main-thread queue, with the `alive` token tying that task to this object's
 * lifetime.
 */
#include "platform/DesktopAnalytics.h"

#include "engine/core/Log.h"

#include <cctype>

namespace platform {

DesktopAnalytics::DesktopAnalytics(MainThreadQueuePtr mainQueue, std::vector<IAnalyticsSink*> targets)
    : queue(std::move(mainQueue)), sinks(std::move(targets)) {}

void DesktopAnalytics::Emit(const char* service, const std::string& name,
                            const AnalyticsParameters& parameters) {
    if (sinks.empty()) {
        return;
    }
    AnalyticsRecord record{service, name, parameters, AnalyticsNowMs(), 0};
    // Every sink but the last gets a copy and the last takes the record itself, which saves a
    // copy; with a single sink the loop body never runs.
    for (std::size_t i = 0; i + 1 < sinks.size(); ++i) {
        sinks[i]->Write(record);
    }
    sinks.back()->Write(std::move(record));
}

void DesktopAnalytics::Initialize(std::function<void()> done) {
    if (socialInitialized || socialInitializing) {
        return;
    }
    socialInitializing = true;
    // The task may still be queued when this object is destroyed; `token` has then expired and the
    // task returns without touching `this`.
    std::weak_ptr<bool> token = alive;
    // Like a real service, the initialisation completes later, never inside the call.
    queue->Post([this, token, done = std::move(done)] {
        if (token.expired()) {
            return;
        }
        // Both flags change before `done` runs, so the callback sees `IsInitialized()` true, and
        // the "initialize" record precedes anything that `done` logs.
        socialInitializing = false;
        socialInitialized = true;
        Emit("social", "initialize", {});
        if (done) {
            done();
        }
    });
}

void DesktopAnalytics::ActivateApp() {
    Emit("social", "activate_app", {});
}

void DesktopAnalytics::LogAppEvent(const std::string& name, const AnalyticsParameters& parameters) {
    Emit("social", name, parameters);
}

bool DesktopAnalytics::IsMetricsKey(const std::string& key) {
    if (key.size() != 36) {
        return false;
    }
    // Groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, 8+1+4 = 13, 18 and 23.
    for (std::size_t i = 0; i < key.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? key[i] != '-' : !std::isxdigit(static_cast<unsigned char>(key[i]))) {
            return false;
        }
    }
    return true;
}

bool DesktopAnalytics::IsAttributionKey(const std::string& key) {
    if (key.size() != 22) {
        return false;
    }
    for (char c : key) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

bool DesktopAnalytics::Activate(const std::string& apiKey) {
    // The flag takes each call's result, so a later call with a malformed key switches metrics off
    // again.
    metricsActive = IsMetricsKey(apiKey);
    if (!metricsActive) {
        engine::Log::Error("Metrics API key setting is not a UUID (8-4-4-4-12 hexadecimal); metrics are off");
        return false;
    }
    Emit("metrics", "activate", {});
    return true;
}

void DesktopAnalytics::ReportEvent(const std::string& name, const AnalyticsParameters& parameters) {
    if (metricsActive) {
        Emit("metrics", name, parameters);
    }
}

void DesktopAnalytics::CustomEvent(const std::string& name, const AnalyticsParameters& parameters) {
    Emit("engine", name, parameters);
}

void DesktopAnalytics::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
    Emit("cloud", name, parameters);
}

void DesktopAnalytics::SetDeveloperKey(const std::string& key) {
    if (!IsAttributionKey(key)) {
        engine::Log::Error("Attribution developer key setting is not 22 letters and digits");
    }
}

void DesktopAnalytics::SetAppId(const std::string& appId) {
    attributionAppId = appId;
}

bool DesktopAnalytics::Init(const std::string& developerKey, const std::string& callbackReceiver) {
    if (!IsAttributionKey(developerKey)) {
        engine::Log::Error(
            "Attribution developer key setting is not 22 letters and digits; attribution is off");
        return false;
    }
    // The app id is whatever `SetAppId` stored before this call, and empty if it has not run.
    Emit("attribution", "initialize",
         {{"app_id", attributionAppId}, {"callback_receiver", callbackReceiver}});
    return true;
}

}
