/*
 * Turns analytics records into JSON objects and back, and supplies the wall-clock time in
 * milliseconds. Reading is strict about shape: one missing or wrongly typed field, or one
 * malformed parameter, rejects the whole record.
 */
#include "platform/AnalyticsRecord.h"

#include <chrono>

namespace platform {

nlohmann::json AnalyticsRecordToJson(const AnalyticsRecord& record) {
    // Made an array explicitly, so an event without parameters is written as [] and not as null,
    // which the reader would refuse.
    nlohmann::json params = nlohmann::json::array();
    for (const AnalyticsParameter& p : record.parameters) {
        if (const double* d = std::get_if<double>(&p.value)) {
            params.push_back({p.key, *d});
        } else {
            params.push_back({p.key, std::get<std::string>(p.value)});
        }
    }
    return {{"seq", record.sequence},
            {"ts", record.timeMs},
            {"service", record.service},
            {"event", record.name},
            {"params", std::move(params)}};
}

std::optional<AnalyticsRecord> AnalyticsRecordFromJson(const nlohmann::json& json) {
    // The object test comes first because `value` throws on anything else. A missing field yields
    // the null default and so fails its type test. A negative "seq" is refused, while "ts" may be
    // any number.
    if (!json.is_object() || !json.contains("seq") || !json["seq"].is_number_unsigned() ||
        !json.value("ts", nlohmann::json()).is_number() ||
        !json.value("service", nlohmann::json()).is_string() ||
        !json.value("event", nlohmann::json()).is_string() ||
        !json.value("params", nlohmann::json()).is_array()) {
        return std::nullopt;
    }
    AnalyticsRecord r;
    r.sequence = json["seq"].get<std::uint64_t>();
    r.timeMs = json["ts"].get<std::int64_t>();
    r.service = json["service"].get<std::string>();
    r.name = json["event"].get<std::string>();
    for (const nlohmann::json& p : json["params"]) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !(p[1].is_number() || p[1].is_string())) {
            return std::nullopt;
        }
        if (p[1].is_number()) {
            // Whole numbers are accepted as well and come back as doubles.
            r.parameters.push_back({p[0].get<std::string>(), p[1].get<double>()});
        } else {
            r.parameters.push_back({p[0].get<std::string>(), p[1].get<std::string>()});
        }
    }
    return r;
}

std::int64_t AnalyticsNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}
