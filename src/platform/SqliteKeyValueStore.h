#pragma once

#include "platform/IKeyValueStore.h"
#include "platform/MemoryKeyValueStore.h"

#include <map>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// The key-value store in one SQLite file. Every value is loaded into memory at open and read from
/// there; every write is its own committed transaction in a write-ahead log with `synchronous=NORMAL`,
/// so a killed process loses at most the write in flight.
///
/// Only a file SQLite calls not a database or corrupt (or that fails its integrity check) is moved
/// aside to `<file>.corrupt-<timestamp>` (with its log files) for a fresh store. A file that cannot be
/// opened for writing for any other reason (disk full, read-only, locked, an I/O error) is kept exactly
/// as it is: its values are read without writing where that is possible, and the game plays on from
/// memory. So does a write that fails later. Either way one error line says so; every later change is
/// kept in memory and the whole backlog is written again at each change until the disk takes it, which
/// one ordinary line reports. A file that exists but cannot even be read is never written this run.
/// Main thread only.
class SqliteKeyValueStore : public IKeyValueStore {
public:
    /// The name of the store's file inside the user's data folder.
    static constexpr const char* FILE_NAME = "swerve.db";
    /// Largest size, in bytes, the write-ahead log is cut back to after a checkpoint.
    static constexpr long long JOURNAL_SIZE_LIMIT = 1 << 20;

    /// Opens (or creates, with its folders) the store at `path`. `busyTimeoutMs` is how long a write
    /// waits for another connection holding the file before it fails. `vfs` names the SQLite file
    /// system to open it through (empty: the default; tests inject I/O errors with their own).
    explicit SqliteKeyValueStore(std::string path, int busyTimeoutMs = 250, std::string vfs = {});
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;
    ~SqliteKeyValueStore() override;

    /// True when a database is open for writing; false while the store plays on from memory because
    /// the file could not be opened (every change is then retried as described above).
    bool IsOpen() const { return db != nullptr; }
    /// True when changes reach the file; false while they wait in memory.
    bool IsSaving() const { return !inMemory; }
    /// The file the store lives in.
    const std::string& Path() const { return path; }
    /// Where a broken file was moved at open, or empty.
    const std::string& MovedAsidePath() const { return movedAside; }

    bool HasKey(const std::string& key) const override;
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const override;
    /// Keeps `value` (in memory at least) and writes it; false when it did not reach the file, which
    /// then gets it with a later change.
    bool SetInt(const std::string& key, std::int32_t value) override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool DeleteKey(const std::string& key) override;
    bool DeleteAll() override;

private:
    // A change waiting to be written: a value, or nothing for a deleted key.
    using Pending = std::optional<MemoryKeyValueStore::Value>;

    int Open(std::string& failure, bool load);
    bool LoadAll(sqlite3* from, std::string& failure);
    bool LoadWithoutWriting();
    void Close();
    void MoveAside();
    bool Change(const std::string& key, Pending value);
    bool WriteOne(const std::string& key, const Pending& value);
    bool WriteBacklog();
    void PlayOnFromMemory(const std::string& why);

    std::string path;
    std::string movedAside;
    int busyTimeoutMs;
    std::string vfs;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsertStatement = nullptr;
    sqlite3_stmt* deleteStatement = nullptr;
    sqlite3_stmt* deleteAllStatement = nullptr;
    MemoryKeyValueStore cache;
    // Writing failed: changes wait here, in order of keys, after an optional delete of every key.
    bool inMemory = false;
    bool neverWrite = false;
    bool backlogClearsAll = false;
    std::map<std::string, Pending> backlog;
};

}
