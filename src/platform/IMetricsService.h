#pragma once

#include "platform/AnalyticsRecord.h"

#include <string>

namespace platform {

/// A metrics service: activated with an API key, then reports named events with a map of parameters.
/// Main thread only.
class IMetricsService {
public:
    virtual ~IMetricsService() = default;
    /// Activates the service. False (and an error logged, without the key) when the key is not a UUID in
    /// the 8-4-4-4-12 hexadecimal form; events are then not reported.
    virtual bool Activate(const std::string& apiKey) = 0;
    /// Reports event `name` with `parameters` (only after a successful `Activate`).
    virtual void ReportEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
};

}
