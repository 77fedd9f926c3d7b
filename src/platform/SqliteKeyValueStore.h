#pragma once

#include "platform/IKeyValueStore.h"
#include "platform/MemoryKeyValueStore.h"

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// The key-value store in one SQLite file. Every value is loaded into memory at open and read from
/// there; every write is its own committed transaction in a write-ahead log with `synchronous=NORMAL`,
/// so a killed process loses at most the write in flight. A file that cannot be opened, is not a
/// database or fails its integrity check is moved aside to `<file>.corrupt-<timestamp>` (with its log
/// files) and a fresh store starts. Main thread only.
class SqliteKeyValueStore : public IKeyValueStore {
public:
    /// The name of the store's file inside the user's data folder.
    static constexpr const char* FILE_NAME = "swerve.db";
    /// Largest size, in bytes, the write-ahead log is cut back to after a checkpoint.
    static constexpr long long JOURNAL_SIZE_LIMIT = 1 << 20;

    /// Opens (or creates, with its folders) the store at `path`. `busyTimeoutMs` is how long a write
    /// waits for another connection holding the file before it fails.
    explicit SqliteKeyValueStore(std::string path, int busyTimeoutMs = 250);
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;
    ~SqliteKeyValueStore() override;

    /// True when a database is open; false when even a fresh file could not be made (every write then
    /// fails with an error).
    bool IsOpen() const { return db != nullptr; }
    /// The file the store lives in.
    const std::string& Path() const { return path; }
    /// Where a broken file was moved at open, or empty.
    const std::string& MovedAsidePath() const { return movedAside; }

    bool HasKey(const std::string& key) const override;
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const override;
    bool SetInt(const std::string& key, std::int32_t value) override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool DeleteKey(const std::string& key) override;
    bool DeleteAll() override;

private:
    bool Open(std::string& failure);
    bool LoadAll(std::string& failure);
    void Close();
    void MoveAside();
    bool Write(const std::string& key, const MemoryKeyValueStore::Value& value);
    bool Fail(const std::string& what, sqlite3_stmt* statement);

    std::string path;
    std::string movedAside;
    int busyTimeoutMs;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsertStatement = nullptr;
    sqlite3_stmt* deleteStatement = nullptr;
    sqlite3_stmt* deleteAllStatement = nullptr;
    MemoryKeyValueStore cache;
};

}
