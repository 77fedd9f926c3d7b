/*
 * Answers typed reads of configuration values from two JSON objects, the active values and the
 * defaults. Each getter passes Read a converter; Read tries the active value, then the default,
 * and finally gives the type's empty value. The converters return false for a value that does not
 * fit, and that is what moves Read on to the next source. SetDefaults and SetActive replace their
 * whole object and let conversion errors be logged afresh.
 */
#include "platform/RemoteConfigValues.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

using nlohmann::json;

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    // Blank text must be caught here, as substr would throw for a start at npos.
    if (first == std::string::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

bool ToString(const json& j, std::string& out) {
    if (j.is_string()) {
        out = j.get<std::string>();
    } else if (j.is_binary()) {
        const auto& b = j.get_binary();
        out.assign(b.begin(), b.end());
    } else if (j.is_null()) {
        // A null counts as no text, so Read goes on to the default.
        return false;
    } else {
        // Numbers, booleans, arrays and objects are given as their JSON text, for example true as
        // "true".
        out = j.dump();
    }
    return true;
}

bool ToBool(const json& j, bool& out) {
    if (j.is_boolean()) {
        out = j.get<bool>();
        return true;
    }
    if (j.is_number_integer() || j.is_number_unsigned()) {
        const auto v = j.get<std::int64_t>();
        // Only 0 and 1 count as booleans; 2 is refused rather than taken as true.
        if (v == 0 || v == 1) {
            out = v == 1;
            return true;
        }
        return false;
    }
    if (j.is_string()) {
        // Spaces and case do not matter: " Yes " becomes "yes" and reads as true.
        std::string s = Trim(j.get<std::string>());
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        if (s == "true" || s == "1" || s == "yes" || s == "on") {
            out = true;
            return true;
        }
        if (s == "false" || s == "0" || s == "no" || s == "off") {
            out = false;
            return true;
        }
    }
    return false;
}

bool DoubleToLong(double d, std::int64_t& out) {
    // Accepts whole numbers only: 3.0 gives 3, 3.5 is refused. The limits lie just inside the
    // 64-bit range of about 9.22e18, because casting a double beyond it is undefined.
    if (!std::isfinite(d) || std::trunc(d) != d || d < -9.2e18 || d > 9.2e18) {
        return false;
    }
    out = static_cast<std::int64_t>(d);
    return true;
}

bool ToLong(const json& j, std::int64_t& out) {
    if (j.is_number_integer()) {
        out = j.get<std::int64_t>();
        return true;
    }
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) {
            return false;
        }
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (j.is_number_float()) {
        return DoubleToLong(j.get<double>(), out);
    }
    if (j.is_string()) {
        const std::string s = Trim(j.get<std::string>());
        const char* end = s.data() + s.size();
        auto [p, ec] = std::from_chars(s.data(), end, out);
        // from_chars stops at the first character it cannot use, so the end must be reached for
        // the whole text to count.
        if (ec == std::errc() && p == end && !s.empty()) {
            return true;
        }
        // Second try for whole numbers in another notation: "1e3" stops the integer parse at the
        // "e", then reads as 1000.0 and gives 1000.
        double d = 0.0;
        auto [pd, ecd] = std::from_chars(s.data(), end, d);
        return ecd == std::errc() && pd == end && !s.empty() && DoubleToLong(d, out);
    }
    return false;
}

bool ToDouble(const json& j, double& out) {
    if (j.is_number()) {
        out = j.get<double>();
        return true;
    }
    if (j.is_string()) {
        const std::string s = Trim(j.get<std::string>());
        const char* end = s.data() + s.size();
        auto [p, ec] = std::from_chars(s.data(), end, out);
        return ec == std::errc() && p == end && !s.empty();
    }
    return false;
}

bool ToBytes(const json& j, std::vector<std::uint8_t>& out) {
    if (j.is_binary()) {
        const auto& b = j.get_binary();
        out.assign(b.begin(), b.end());
        return true;
    }
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        out.assign(s.begin(), s.end());
        return true;
    }
    if (j.is_array()) {
        // Collected in a local list, so out is untouched when a later element is not an integer
        // from 0 to 255.
        std::vector<std::uint8_t> bytes;
        for (const json& e : j) {
            if (!(e.is_number_integer() || e.is_number_unsigned()) || e.get<std::int64_t>() < 0 ||
                e.get<std::int64_t>() > 255) {
                return false;
            }
            bytes.push_back(static_cast<std::uint8_t>(e.get<std::int64_t>()));
        }
        out = std::move(bytes);
        return true;
    }
    return false;
}

json DefaultToJson(const RemoteConfigValue& value) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
                // Stored as binary rather than as an array of numbers, so GetString can return the
                // bytes as characters.
                return json::binary(v);
            } else if constexpr (std::is_same_v<T, JsonText>) {
                // The JSON text stays an unparsed string, so GetString returns it exactly as
                // given.
                return v.text;
            } else {
                return v;
            }
        },
        value);
}

}

void RemoteConfigValues::SetDefaults(const std::vector<std::pair<std::string, RemoteConfigValue>>& table) {
    defaults = json::object();
    for (const auto& [key, value] : table) {
        defaults[key] = DefaultToJson(value);
    }
    reported.clear();
}

void RemoteConfigValues::SetActive(json values) {
    // Anything but an object is replaced by an empty one, since Read looks keys up with find;
    // every read then falls to the defaults.
    active = values.is_object() ? std::move(values) : json::object();
    reported.clear();
}

template <typename T>
T RemoteConfigValues::Read(const std::string& key, const char* typeName,
                           bool (*convert)(const json&, T&)) const {
    T out{};
    if (auto it = active.find(key); it != active.end()) {
        if (convert(*it, out)) {
            return out;
        }
        // The set holds key and type together, so a bad value is logged once per type asked for,
        // not on each read. Reading "abc" as an integer twice and as a boolean once logs two
        // errors.
        if (reported.insert(key + '\n' + typeName).second) {
            engine::Log::Error("Remote configuration value of '{}' is not {}: {}; the default is used", key,
                               typeName, it->dump());
        }
    }
    if (auto it = defaults.find(key); it != defaults.end() && convert(*it, out)) {
        return out;
    }
    // A fresh value, because a failed conversion may have left something in out: "12x" read as an
    // integer puts 12 there before it is refused.
    return T{};
}

std::string RemoteConfigValues::GetString(const std::string& key) const {
    return Read<std::string>(key, "a text", &ToString);
}

bool RemoteConfigValues::GetBool(const std::string& key) const {
    return Read<bool>(key, "a boolean", &ToBool);
}

std::int64_t RemoteConfigValues::GetLong(const std::string& key) const {
    return Read<std::int64_t>(key, "an integer", &ToLong);
}

double RemoteConfigValues::GetDouble(const std::string& key) const {
    return Read<double>(key, "a number", &ToDouble);
}

std::vector<std::uint8_t> RemoteConfigValues::GetBytes(const std::string& key) const {
    return Read<std::vector<std::uint8_t>>(key, "a byte array", &ToBytes);
}

RemoteValueSource RemoteConfigValues::Source(const std::string& key) const {
    // Looks only at whether the key is present, so the answer is Remote even when the active value
    // does not convert and Read uses the default.
    if (active.contains(key)) {
        return RemoteValueSource::Remote;
    }
    return defaults.contains(key) ? RemoteValueSource::Default : RemoteValueSource::Static;
}

}
