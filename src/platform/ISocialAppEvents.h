#pragma once

#include "platform/AnalyticsRecord.h"

#include <functional>
#include <string>

namespace platform {

/// A social service's app events: initialised once (asynchronously), then the app is activated and
/// named events with a map of parameters are logged. Main thread only.
class ISocialAppEvents {
public:
    virtual ~ISocialAppEvents() = default;
    /// Starts the initialisation; `done` runs on the main thread when it finished (in a later frame).
    virtual void Initialize(std::function<void()> done) = 0;
    /// True once the initialisation finished.
    virtual bool IsInitialized() const = 0;
    /// Reports that the app came to the front.
    virtual void ActivateApp() = 0;
    /// Logs app event `name` with `parameters`.
    virtual void LogAppEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
};

}
