/*
 * Keeps 32-bit integers and strings in an SQLite table, with a full copy in `cache` that answers
 * the reads. The constructor opens the file and loads the copy; a change goes to the cache first
 * and then to the file. When the file cannot be written, changes collect in `backlog`, and each
 * further change tries to write the whole backlog in one transaction, which ends the memory mode
 * on success. A broken file is renamed and a fresh one takes its place. `neverWrite` marks a file
 * whose contents could not be taken over, and no change is sent to it.
 */
#include "platform/SqliteKeyValueStore.h"

#include "engine/core/Log.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Runs a statement that answers at most one text row (pragmas); `answer` gets that text.
int QueryText(sqlite3* db, const char* sql, std::string* answer) {
    // Only the first row is read; a statement that answers no row also counts as success and
    // leaves `answer` as it was.
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        if (answer) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            *answer = text ? reinterpret_cast<const char*>(text) : "";
        }
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    // UTC, so the names do not depend on the local time zone.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Only these say the bytes themselves are bad. Everything else (full, read-only, locked, an I/O
// error) is about the disk or another program, and the file may hold a healthy save.
bool IsBroken(int rc) {
    // The low byte of an extended result code is its primary code: 267 is 256 + 11, and 11 is
    // `SQLITE_CORRUPT`.
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A file name as an SQLite URI with `query`; the characters a URI gives meaning to are escaped.
std::string FileUri(const std::string& file, const char* query) {
    // The file "a#1.db" with "mode=ro" gives "file:a%231.db?mode=ro"; unescaped, the name would
    // end at the "#".
    std::string uri = "file:";
    for (char c : file) {
        if (c == '%' || c == '?' || c == '#') {
            uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

}

SqliteKeyValueStore::SqliteKeyValueStore(std::string storePath, int busyTimeout, std::string vfsName)
    : path(std::move(storePath)), busyTimeoutMs(busyTimeout), vfs(std::move(vfsName)) {
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
    }
    std::string failure;
    int rc = Open(failure, true);
    if (rc == SQLITE_OK) {
        return;
    }
    // Drops the half-opened connection and its statements before the file is renamed or opened
    // again.
    Close();
    if (IsBroken(rc)) {
        engine::Log::Error("Key-value store {} cannot be used: {}", path, failure);
        if (fs::exists(path, ec)) {
            MoveAside();
            if (movedAside.empty()) {
                // Set before the call below, which picks its message by this flag.
                neverWrite = true;
                PlayOnFromMemory("it is broken and cannot be moved aside");
                return;
            }
        }
        rc = Open(failure, true);
        if (rc == SQLITE_OK) {
            engine::Log::Info("Key-value store {} started fresh", path);
            return;
        }
        Close();
    }
    // Fills the cache from the file where it can. If the file holds data that cannot be read, this
    // run knows nothing of it and must not write over it.
    if (!LoadWithoutWriting()) {
        neverWrite = true;
    }
    PlayOnFromMemory(failure);
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    // Counts keys rather than calls: five changes to one key are one backlog entry, and a pending
    // delete of everything adds one more. With `neverWrite` the loss has already been logged.
    if (inMemory && !neverWrite && (!backlog.empty() || backlogClearsAll)) {
        engine::Log::Error("Key-value store {}: {} changes of this run could not be saved", path,
                           backlog.size() + (backlogClearsAll ? 1 : 0));
    }
    Close();
}

// Opens the file, sets it up, checks it and prepares the three statements. The returned code
// decides what the constructor does next: a broken one leads to moving the file aside, another one
// to memory mode. After a failure `db` and some statements may still be set, so the caller must
// call `Close`. With `load` false the cache is left alone, which matters when it holds newer
// values than the file.
int SqliteKeyValueStore::Open(std::string& failure, bool load) {
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             vfs.empty() ? nullptr : vfs.c_str());
    auto failed = [&](const std::string& step) {
        failure = step + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    };
    if (rc != SQLITE_OK) {
        return failed("open");
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    std::string answer;
    // The first statement reads the header, so a file that is not a database fails here.
    if ((rc = QueryText(db, "PRAGMA journal_mode=WAL", &answer)) != SQLITE_OK) {
        return failed("journal mode");
    }
    if (answer != "wal") {
        // A file that cannot take the log (read-only) answers its old mode; its bytes are fine.
        failure = "journal mode: the file answered \"" + answer + "\" instead of \"wal\"";
        return SQLITE_READONLY;
    }
    if ((rc = QueryText(db, "PRAGMA synchronous=NORMAL", nullptr)) != SQLITE_OK) {
        return failed("synchronous");
    }
    std::string limit = "PRAGMA journal_size_limit=" + std::to_string(JOURNAL_SIZE_LIMIT);
    if ((rc = QueryText(db, limit.c_str(), nullptr)) != SQLITE_OK) {
        return failed("journal size limit");
    }
    // A sound file answers the single row "ok"; otherwise the first row describes a problem, and
    // that text becomes the failure.
    if ((rc = QueryText(db, "PRAGMA quick_check", &answer)) != SQLITE_OK) {
        return failed("integrity check");
    }
    if (answer != "ok") {
        failure = "integrity check: " + answer;
        return SQLITE_CORRUPT;
    }
    // No declared type on `value`, so integers and text keep their own storage class.
    if ((rc =
             sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)",
                          nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return failed("create table");
    }
    struct {
        const char* sql;
        sqlite3_stmt** statement;
    } prepared[] = {
        {"INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
         &upsertStatement},
        {"DELETE FROM kv WHERE key = ?1", &deleteStatement},
        {"DELETE FROM kv", &deleteAllStatement},
    };
    // Runs after the table is created, since preparing a statement fails when its table does not
    // exist.
    for (auto& p : prepared) {
        if ((rc = sqlite3_prepare_v3(db, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.statement, nullptr)) !=
            SQLITE_OK) {
            return failed("prepare");
        }
    }
    if (load && !LoadAll(db, failure)) {
        return sqlite3_extended_errcode(db);
    }
    return SQLITE_OK;
}

// Replaces the cache with the rows of `from`, which may be the main connection or a read-only one.
// On failure the cache ends up empty, never half filled.
bool SqliteKeyValueStore::LoadAll(sqlite3* from, std::string& failure) {
    cache.Clear();
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(from, "SELECT key, value FROM kv", -1, &statement, nullptr);
    // `rc` is set back to `SQLITE_OK` after each row, so the loop ends only on `SQLITE_DONE` or an
    // error; a failed prepare skips it altogether.
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(statement, 0);
        std::string key = keyText ? reinterpret_cast<const char*>(keyText) : "";
        switch (sqlite3_column_type(statement, 1)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 v = sqlite3_column_int64(statement, 1);
            // 2147483647 still loads, while 2147483648 is logged and skipped; its row stays in the
            // file.
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max()) {
                engine::Log::Error("Key-value store {}: key \"{}\" holds {}, outside 32 bits; ignored", path,
                                   key, v);
            } else {
                cache.Put(key, static_cast<std::int32_t>(v));
            }
            break;
        }
        case SQLITE_TEXT: {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            // The length comes from SQLite, so a zero byte inside the text does not cut it short.
            cache.Put(key, std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 1))));
            break;
        }
        default:
            engine::Log::Error("Key-value store {}: key \"{}\" holds neither an integer nor text; ignored",
                               path, key);
            break;
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        failure = std::string("load: ") + sqlite3_errmsg(from);
        cache.Clear();
        return false;
    }
    return true;
}

// Answers true when the cache now holds what the file holds, or when there is nothing to lose;
// only then may a later write go to this file.
bool SqliteKeyValueStore::LoadWithoutWriting() {
    std::error_code ec;
    if (!fs::exists(path, ec) || fs::file_size(path, ec) == 0) {
        // Nothing saved yet, so nothing a later write could spoil.
        return true;
    }
    // Read-only first; a file whose log cannot be opened is read as it lies on the disk.
    for (const char* query : {"mode=ro", "immutable=1"}) {
        sqlite3* reader = nullptr;
        const std::string uri = FileUri(path, query);
        std::string failure;
        const bool loaded = sqlite3_open_v2(uri.c_str(), &reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                            vfs.empty() ? nullptr : vfs.c_str()) == SQLITE_OK &&
                            LoadAll(reader, failure);
        // Also needed after a failed open, which can still leave a handle behind.
        sqlite3_close(reader);
        if (loaded) {
            return true;
        }
    }
    return false;
}

void SqliteKeyValueStore::Close() {
    // Statements go first, because `sqlite3_close` refuses a connection that still has some.
    // Clearing the pointers lets the destructor call this again after the constructor has.
    for (sqlite3_stmt** s : {&upsertStatement, &deleteStatement, &deleteAllStatement}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db) {
        sqlite3_close(db);
        db = nullptr;
    }
}

// `movedAside` is set only once the database file itself has been renamed; the constructor takes
// an empty one as failure.
void SqliteKeyValueStore::MoveAside() {
    std::error_code ec;
    std::string target = path + ".corrupt-" + Timestamp();
    // A name already taken gets "-2", then "-3" and so on. The "-wal" name is checked too, because
    // a rename would replace an earlier log kept there.
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) {
        target = path + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    }
    // The database goes before its log files, so if this fails they still lie together under the
    // old name.
    fs::rename(path, target, ec);
    if (ec) {
        engine::Log::Error("Key-value store {} cannot be moved aside to {}: {}", path, target, ec.message());
        return;
    }
    movedAside = target;
    engine::Log::Error("Key-value store {} was moved aside to {}; starting with an empty store", path,
                       target);
    // The log files belong to the broken file; left in place, a fresh database would replay them.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (fs::exists(path + suffix, ec)) {
            fs::rename(path + suffix, target + suffix, ec);
            if (ec) {
                engine::Log::Error("Key-value store {} cannot be moved aside to {}: {}", path + suffix,
                                   target + suffix, ec.message());
            }
        }
    }
}

void SqliteKeyValueStore::PlayOnFromMemory(const std::string& why) {
    // Only the change into memory mode is logged, not each failed write after it. `neverWrite` has
    // to be settled before the call.
    if (inMemory) {
        return;
    }
    inMemory = true;
    if (neverWrite) {
        engine::Log::Error("Key-value store {} can be neither written nor read ({}); it is left as it is and "
                           "nothing of this run is saved",
                           path, why);
    } else {
        engine::Log::Error("Key-value store {} cannot be written ({}); the file is left as it is, the game "
                           "plays on from memory and saves again when it can",
                           path, why);
    }
}

bool SqliteKeyValueStore::HasKey(const std::string& key) const {
    return cache.HasKey(key);
}

std::int32_t SqliteKeyValueStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
    return cache.GetInt(key, defaultValue);
}

std::string SqliteKeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
    return cache.GetString(key, defaultValue);
}

bool SqliteKeyValueStore::SetInt(const std::string& key, std::int32_t value) {
    return Change(key, value);
}

bool SqliteKeyValueStore::SetString(const std::string& key, const std::string& value) {
    return Change(key, value);
}

bool SqliteKeyValueStore::DeleteKey(const std::string& key) {
    return Change(key, std::nullopt);
}

bool SqliteKeyValueStore::DeleteAll() {
    // The cache is emptied in every mode, so reads see the deletion even when the answer is false.
    cache.Clear();
    if (neverWrite) {
        return false;
    }
    if (!inMemory) {
        if (sqlite3_step(deleteAllStatement) == SQLITE_DONE) {
            sqlite3_reset(deleteAllStatement);
            return true;
        }
        const std::string why = std::string("delete every key: ") + sqlite3_errmsg(db);
        sqlite3_reset(deleteAllStatement);
        backlog.clear();
        backlogClearsAll = true;
        PlayOnFromMemory(why);
        return false;
    }
    // Earlier pending changes are pointless after a full delete. Setting a, deleting everything
    // and setting b leaves only b in the backlog with the flag set, and the file ends up with b
    // alone.
    backlog.clear();
    backlogClearsAll = true;
    return WriteBacklog();
}

// Applies one change, where an empty `value` means delete. The answer tells whether the file is up
// to date, not whether the cache took the change, which it does in every case.
bool SqliteKeyValueStore::Change(const std::string& key, Pending value) {
    const MemoryKeyValueStore::Value* current = cache.Find(key);
    // Compared before the cache is touched, since `current` points into it.
    const bool unchanged = value ? current && *current == *value : current == nullptr;
    if (value) {
        cache.Put(key, *value);
    } else {
        cache.Erase(key);
    }
    if (neverWrite) {
        return false;
    }
    if (!inMemory) {
        // An unchanged value may skip the write only here, where the file has kept up with the
        // cache. In memory mode it goes on to the backlog and so triggers another attempt.
        if (unchanged || WriteOne(key, value)) {
            return true;
        }
        backlog[key] = std::move(value);
        PlayOnFromMemory("write key \"" + key + "\": " + sqlite3_errmsg(db));
        return false;
    }
    // One entry per key, the newest winning: setting a key to 3 and then to 4 writes only the 4.
    backlog[key] = std::move(value);
    return WriteBacklog();
}

bool SqliteKeyValueStore::WriteOne(const std::string& key, const Pending& value) {
    sqlite3_stmt* statement = value ? upsertStatement : deleteStatement;
    // `SQLITE_STATIC` means SQLite does not copy the bytes, so key and value must stay alive until
    // the step is done; the bindings are cleared before returning so that no pointer to them
    // remains.
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
        if (const auto* i = std::get_if<std::int32_t>(&*value)) {
            sqlite3_bind_int(statement, 2, *i);
        } else {
            const std::string& text = std::get<std::string>(*value);
            sqlite3_bind_text(statement, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
    }
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    // Without the reset the next bind on this reused statement would be refused.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return done;
}

// Tries to bring the file up to date, all or nothing. On failure the backlog and memory mode stay
// as they are, so the next change simply tries again.
bool SqliteKeyValueStore::WriteBacklog() {
    if (!db) {
        std::string failure;
        // Opened without loading, because the cache already holds changes the file lacks.
        if (Open(failure, false) != SQLITE_OK) {
            Close();
            return false;
        }
    }
    // Takes the write lock at the start, so another writer is met here, after the busy timeout,
    // and not halfway through the backlog.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    bool written = true;
    // The full delete has to run before the entries, which were all made after it.
    if (backlogClearsAll) {
        written = sqlite3_step(deleteAllStatement) == SQLITE_DONE;
        sqlite3_reset(deleteAllStatement);
    }
    for (auto it = backlog.begin(); written && it != backlog.end(); ++it) {
        written = WriteOne(it->first, it->second);
    }
    if (!written || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Undoes a partial write and also ends the transaction a failed commit may leave open,
        // which would make the next BEGIN fail.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    engine::Log::Info("Key-value store {} saves again; the {} changes kept in memory are written", path,
                      backlog.size() + (backlogClearsAll ? 1 : 0));
    // Forgotten only after the commit. From here on changes go straight to the file again.
    backlog.clear();
    backlogClearsAll = false;
    inMemory = false;
    return true;
}

}
