#pragma once

#include <cstdint>
#include <string>

namespace platform {

/// The platform's persistent store of 32-bit integers and strings by key. Every `Set`/`Delete` is
/// durable when it returns (nothing asks the store to flush). Reading a key stored with the other type
/// answers the default and logs an error. Main thread only.
class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;

    virtual bool HasKey(const std::string& key) const = 0;
    /// The stored integer, or `defaultValue` when absent or stored as a string.
    virtual std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const = 0;
    /// The stored string, or `defaultValue` when absent or stored as an integer.
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = {}) const = 0;
    /// Stores `value` under `key`, replacing a value of either type. False when the value did not
    /// reach lasting storage, which the store reports in the log; the SQLite store still answers the
    /// new value for the rest of the run and writes it later, the in-memory fake keeps the earlier one.
    virtual bool SetInt(const std::string& key, std::int32_t value) = 0;
    virtual bool SetString(const std::string& key, const std::string& value) = 0;
    /// Removes `key`; absent keys are fine.
    virtual bool DeleteKey(const std::string& key) = 0;
    /// Removes every key.
    virtual bool DeleteAll() = 0;
};

}
