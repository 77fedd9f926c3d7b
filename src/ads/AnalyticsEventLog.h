#pragma once

#include "services/CustomParameter.h"

#include <functional>
#include <string>
#include <vector>

namespace Ui {

/// Where the advertising and reward logic sends its analytics events: `AnalyticsManager::LogEvent`
/// unless a test replaces the sink to record them. Main thread only.
class AnalyticsEventLog {
public:
    using Sink = std::function<void(const std::string& name, std::vector<Integration::CustomParameter>)>;

    /// Replaces the destination; an empty sink restores `AnalyticsManager::LogEvent`.
    void SetSink(Sink value) { sink = std::move(value); }
    /// Sends the event `name` with `parameters`.
    void Log(const std::string& name, std::vector<Integration::CustomParameter> parameters = {}) const;

private:
    Sink sink;
};

}
