#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

/// A parameter value: a number or a text.
using AnalyticsValue = std::variant<double, std::string>;

/// One named parameter of an event.
struct AnalyticsParameter {
    std::string key;
    AnalyticsValue value;
};

/// Parameters in the order given; the map-taking services expect unique keys.
using AnalyticsParameters = std::vector<AnalyticsParameter>;

/// One call received by an analytics service, as the sinks keep it.
struct AnalyticsRecord {
    /// Which service received it: "social", "metrics", "engine", "cloud" or "attribution".
    std::string service;
    /// The event name, or the service call ("initialize", "activate_app") for calls that are no event.
    std::string name;
    AnalyticsParameters parameters;
    /// Unix milliseconds when it was logged.
    std::int64_t timeMs = 0;
    /// Position in the sink's stream, from 0 in each run; set by the sink.
    std::uint64_t sequence = 0;
};

/// The record as one JSON object: {"seq","ts","service","event","params":[[key,value],...]}.
/// Parameters are pairs so their order and repeated keys survive.
nlohmann::json AnalyticsRecordToJson(const AnalyticsRecord& record);
/// The record in `json`, or nothing when it is not one written by `AnalyticsRecordToJson`.
std::optional<AnalyticsRecord> AnalyticsRecordFromJson(const nlohmann::json& json);
/// Now in Unix milliseconds.
std::int64_t AnalyticsNowMs();

}
