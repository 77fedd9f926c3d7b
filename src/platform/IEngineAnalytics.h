#pragma once

#include "platform/AnalyticsRecord.h"

#include <string>

namespace platform {

/// The engine's own analytics: custom events with a map of parameters. Main thread only.
class IEngineAnalytics {
public:
    virtual ~IEngineAnalytics() = default;
    /// Sends custom event `name` with `parameters`.
    virtual void CustomEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
};

}
