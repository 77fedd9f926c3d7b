#pragma once

#include "platform/AnalyticsRecord.h"

#include <string>

namespace platform {

/// The cloud service's analytics: events with an array of typed parameters (numbers and texts, keys may
/// repeat). Main thread only.
class ICloudAnalytics {
public:
    virtual ~ICloudAnalytics() = default;
    /// Sends event `name` with `parameters` in their order.
    virtual void LogEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
};

}
