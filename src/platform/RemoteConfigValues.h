#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

/// A default given as JSON text; reads answer the text itself as a string.
struct JsonText {
    std::string text;
};

/// One registered default.
using RemoteConfigValue = std::variant<std::string, bool, std::int32_t, std::int64_t, float, double,
                                       std::vector<std::uint8_t>, JsonText>;

/// Where a read's answer comes from: an activated remote value, the registered default, or neither
/// (the type's zero value).
enum class RemoteValueSource { Remote, Default, Static };

/// The values behind a remote-configuration client: a defaults table and the activated remote values
/// (a JSON object), with typed reads. A read answers the activated value of the key when there is one
/// and it converts to the asked type, else the registered default converted, else the type's zero
/// value (false, 0, 0.0, empty). A value that does not convert is logged once per key and type until
/// the next activation.
///
/// Conversions: text answers strings as they are, numbers and booleans in their JSON spelling, byte
/// arrays as their bytes, objects and arrays as JSON text. Booleans take true/false, the integers 0
/// and 1, and the strings "true"/"false", "1"/"0", "yes"/"no", "on"/"off" in any case. 64-bit integers
/// take integral numbers in range and strings holding one. Doubles take numbers and numeric strings.
/// Byte arrays take byte defaults, strings (their bytes) and arrays of integers 0..255.
class RemoteConfigValues {
public:
    /// Replaces the defaults table.
    void SetDefaults(const std::vector<std::pair<std::string, RemoteConfigValue>>& defaults);
    /// Replaces the activated values; `values` must be a JSON object (anything else clears them).
    void SetActive(nlohmann::json values);
    /// The activated values.
    const nlohmann::json& Active() const { return active; }

    /// Typed reads of `key`, by the rules above.
    std::string GetString(const std::string& key) const;
    bool GetBool(const std::string& key) const;
    std::int64_t GetLong(const std::string& key) const;
    double GetDouble(const std::string& key) const;
    std::vector<std::uint8_t> GetBytes(const std::string& key) const;
    /// Where a read of `key` is answered from.
    RemoteValueSource Source(const std::string& key) const;

private:
    template <typename T>
    T Read(const std::string& key, const char* typeName, bool (*convert)(const nlohmann::json&, T&)) const;

    nlohmann::json defaults = nlohmann::json::object();
    nlohmann::json active = nlohmann::json::object();
    mutable std::set<std::string> reported;
};

}
