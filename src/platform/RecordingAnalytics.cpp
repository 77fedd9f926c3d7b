/*
 * Logs the calls made to five analytics interfaces in one shared list, so a test can check the
 * order across services. Keys are kept in their own fields, not in the recorded parameters.
 */
#include "platform/RecordingAnalytics.h"

namespace platform {

void RecordingAnalytics::Initialize(std::function<void()> done) {
    Record("social", "initialize", {});
    pendingInit = std::move(done);
}

void RecordingAnalytics::CompleteSocialInitialization() {
    // Set before the completion runs, so the completion already sees IsInitialized as true.
    socialInitialized = true;
    auto done = std::move(pendingInit);
    // Emptied before the call, so a completion that calls Initialize again does not lose its new
    // callback.
    pendingInit = nullptr;
    if (done) {
        done();
    }
}

bool RecordingAnalytics::Activate(const std::string& apiKey) {
    metricsKey = apiKey;
    Record("metrics", "activate", {});
    return true;
}

bool RecordingAnalytics::Init(const std::string& key, const std::string& receiver) {
    developerKey = key;
    Record("attribution", "initialize", {{"callback_receiver", receiver}});
    return true;
}

std::vector<RecordingAnalytics::Call> RecordingAnalytics::CallsTo(const std::string& service) const {
    std::vector<Call> out;
    for (const Call& c : calls) {
        if (c.service == service) {
            out.push_back(c);
        }
    }
    return out;
}

}
