/*
 * Keeps typed values in a hash map and counts the commits that lasting storage would have seen.
 * The public setters and deleters first ask RefuseWrite, then change the map through Put, Erase or
 * Clear, then call Committed. Those three helpers skip both the refusal and the counting, so code
 * that calls them directly leaves Commits unchanged.
 */
#include "platform/MemoryKeyValueStore.h"

#include "engine/core/Log.h"

namespace platform {

bool MemoryKeyValueStore::HasKey(const std::string& key) const {
    return values.contains(key);
}

std::int32_t MemoryKeyValueStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
    const Value* v = Find(key);
    if (!v) {
        return defaultValue;
    }
    // Values are not converted between types: a stored string "5" read as an integer logs an error
    // and gives the default.
    if (const auto* i = std::get_if<std::int32_t>(v)) {
        return *i;
    }
    engine::Log::Error("Stored key \"{}\" holds a string but was read as an integer; answering {}", key,
                       defaultValue);
    return defaultValue;
}

std::string MemoryKeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const Value* v = Find(key);
    if (!v) {
        return defaultValue;
    }
    if (const auto* s = std::get_if<std::string>(v)) {
        return *s;
    }
    engine::Log::Error("Stored key \"{}\" holds an integer but was read as a string; answering \"{}\"", key,
                       defaultValue);
    return defaultValue;
}

bool MemoryKeyValueStore::SetInt(const std::string& key, std::int32_t value) {
    if (RefuseWrite("write key \"" + key + "\"")) {
        return false;
    }
    // Replaces an earlier value of either type, so a key can change from string to integer.
    Put(key, value);
    Committed();
    return true;
}

bool MemoryKeyValueStore::SetString(const std::string& key, const std::string& value) {
    if (RefuseWrite("write key \"" + key + "\"")) {
        return false;
    }
    Put(key, value);
    Committed();
    return true;
}

bool MemoryKeyValueStore::DeleteKey(const std::string& key) {
    if (RefuseWrite("delete key \"" + key + "\"")) {
        return false;
    }
    Erase(key);
    // Counts as a change even when the key was not there.
    Committed();
    return true;
}

bool MemoryKeyValueStore::DeleteAll() {
    if (RefuseWrite("delete every key")) {
        return false;
    }
    Clear();
    Committed();
    return true;
}

bool MemoryKeyValueStore::CommitTransaction() {
    // A commit without an open group is harmless and keeps the depth from going negative.
    if (transactionDepth == 0) {
        return true;
    }
    // Only the outermost commit counts. Begin, Begin, SetInt, Commit, Commit takes the depth 2, 1,
    // 0 and adds one commit; a group without changes adds none.
    if (--transactionDepth == 0 && groupChanged) {
        groupChanged = false;
        ++commits;
    }
    return true;
}

void MemoryKeyValueStore::Committed() {
    if (transactionDepth > 0) {
        groupChanged = true;
    } else {
        ++commits;
    }
}

// The pointer leads into the map, so it is valid only until that key is erased or the store is
// cleared.
const MemoryKeyValueStore::Value* MemoryKeyValueStore::Find(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

void MemoryKeyValueStore::Put(const std::string& key, Value value) {
    values.insert_or_assign(key, std::move(value));
}

bool MemoryKeyValueStore::Erase(const std::string& key) {
    return values.erase(key) > 0;
}

bool MemoryKeyValueStore::RefuseWrite(const std::string& what) const {
    if (failWrites) {
        engine::Log::Error("Key-value store cannot {}: writes are switched off", what);
    }
    return failWrites;
}

}
