#pragma once

#include "platform/IKeyValueStore.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>

namespace platform {

/// A key-value store that lives only as long as the object: the test fake, and the in-memory copy
/// behind the SQLite store. Main thread only.
class MemoryKeyValueStore : public IKeyValueStore {
public:
    /// One stored value with its type.
    using Value = std::variant<std::int32_t, std::string>;

    bool HasKey(const std::string& key) const override;
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const override;
    bool SetInt(const std::string& key, std::int32_t value) override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool DeleteKey(const std::string& key) override;
    bool DeleteAll() override;
    /// Nothing of this store lasts, so a group only counts as one commit (see `Commits`).
    void BeginTransaction() override { ++transactionDepth; }
    bool CommitTransaction() override;

    /// Makes every later write fail (with an error logged) until switched off, so tests can show how
    /// callers treat a store that cannot write.
    void SetFailWrites(bool fail) { failWrites = fail; }
    /// Commits lasting storage would have seen: one per accepted change outside a group, one per
    /// outermost group that changed something. Tests show with it which changes go together.
    int Commits() const { return commits; }
    /// Number of stored keys.
    std::size_t Count() const { return values.size(); }
    /// The stored value of `key`, or nullptr.
    const Value* Find(const std::string& key) const;
    /// Stores `value` without the write-failure switch (the SQLite store fills its copy with it).
    void Put(const std::string& key, Value value);
    /// Removes `key` without the write-failure switch; true when it was there.
    bool Erase(const std::string& key);
    /// Removes every key without the write-failure switch.
    void Clear() { values.clear(); }

private:
    bool RefuseWrite(const std::string& what) const;
    void Committed();

    std::unordered_map<std::string, Value> values;
    bool failWrites = false;
    int transactionDepth = 0;
    bool groupChanged = false;
    int commits = 0;
};

}
