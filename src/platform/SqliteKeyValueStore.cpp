#include "platform/SqliteKeyValueStore.h"

#include "engine/core/Log.h"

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
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

bool IsBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}

SqliteKeyValueStore::SqliteKeyValueStore(std::string storePath, int busyTimeout)
    : path(std::move(storePath)), busyTimeoutMs(busyTimeout) {
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
    }
    std::string failure;
    if (Open(failure)) {
        return;
    }
    const bool busy = db && IsBusy(sqlite3_extended_errcode(db));
    Close();
    if (busy) {
        // Another program holds the file: it is not broken, so it stays where it is.
        engine::Log::Error("Key-value store {} is in use by another program ({}); nothing will be saved",
                           path, failure);
        return;
    }
    engine::Log::Error("Key-value store {} cannot be used: {}", path, failure);
    if (fs::exists(path, ec)) {
        MoveAside();
        if (movedAside.empty()) {
            engine::Log::Error("Key-value store {} stays unused; nothing will be saved", path);
            return;
        }
    }
    if (!Open(failure)) {
        engine::Log::Error("Key-value store {} cannot be created: {}; nothing will be saved", path, failure);
        Close();
        return;
    }
    engine::Log::Info("Key-value store {} started fresh", path);
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    Close();
}

bool SqliteKeyValueStore::Open(std::string& failure) {
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto failed = [&](const std::string& step) {
        failure = step + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        return false;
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
        failure = "journal mode: the file answered \"" + answer + "\" instead of \"wal\"";
        return false;
    }
    if ((rc = QueryText(db, "PRAGMA synchronous=NORMAL", nullptr)) != SQLITE_OK) {
        return failed("synchronous");
    }
    std::string limit = "PRAGMA journal_size_limit=" + std::to_string(JOURNAL_SIZE_LIMIT);
    if ((rc = QueryText(db, limit.c_str(), nullptr)) != SQLITE_OK) {
        return failed("journal size limit");
    }
    if ((rc = QueryText(db, "PRAGMA quick_check", &answer)) != SQLITE_OK) {
        return failed("integrity check");
    }
    if (answer != "ok") {
        failure = "integrity check: " + answer;
        return false;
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
    for (auto& p : prepared) {
        if ((rc = sqlite3_prepare_v3(db, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.statement, nullptr)) !=
            SQLITE_OK) {
            return failed("prepare");
        }
    }
    return LoadAll(failure);
}

bool SqliteKeyValueStore::LoadAll(std::string& failure) {
    cache.Clear();
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &statement, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(statement, 0);
        std::string key = keyText ? reinterpret_cast<const char*>(keyText) : "";
        switch (sqlite3_column_type(statement, 1)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 v = sqlite3_column_int64(statement, 1);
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
        failure = std::string("load: ") + sqlite3_errmsg(db);
        cache.Clear();
        return false;
    }
    return true;
}

void SqliteKeyValueStore::Close() {
    for (sqlite3_stmt** s : {&upsertStatement, &deleteStatement, &deleteAllStatement}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db) {
        sqlite3_close(db);
        db = nullptr;
    }
}

void SqliteKeyValueStore::MoveAside() {
    std::error_code ec;
    std::string target = path + ".corrupt-" + Timestamp();
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) {
        target = path + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    }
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
    return Write(key, value);
}

bool SqliteKeyValueStore::SetString(const std::string& key, const std::string& value) {
    return Write(key, value);
}

bool SqliteKeyValueStore::Write(const std::string& key, const MemoryKeyValueStore::Value& value) {
    if (!db) {
        engine::Log::Error("Key-value store {} is not open; key \"{}\" was not saved", path, key);
        return false;
    }
    if (const auto* current = cache.Find(key); current && *current == value) {
        return true;
    }
    sqlite3_bind_text(upsertStatement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(upsertStatement, 2, *i);
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(upsertStatement, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    if (sqlite3_step(upsertStatement) != SQLITE_DONE) {
        return Fail("write key \"" + key + "\"", upsertStatement);
    }
    sqlite3_reset(upsertStatement);
    cache.Put(key, value);
    return true;
}

bool SqliteKeyValueStore::DeleteKey(const std::string& key) {
    if (!db) {
        engine::Log::Error("Key-value store {} is not open; key \"{}\" was not deleted", path, key);
        return false;
    }
    if (!cache.HasKey(key)) {
        return true;
    }
    sqlite3_bind_text(deleteStatement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(deleteStatement) != SQLITE_DONE) {
        return Fail("delete key \"" + key + "\"", deleteStatement);
    }
    sqlite3_reset(deleteStatement);
    cache.Erase(key);
    return true;
}

bool SqliteKeyValueStore::DeleteAll() {
    if (!db) {
        engine::Log::Error("Key-value store {} is not open; nothing was deleted", path);
        return false;
    }
    if (sqlite3_step(deleteAllStatement) != SQLITE_DONE) {
        return Fail("delete every key", deleteAllStatement);
    }
    sqlite3_reset(deleteAllStatement);
    cache.Clear();
    return true;
}

bool SqliteKeyValueStore::Fail(const std::string& what, sqlite3_stmt* statement) {
    engine::Log::Error("Key-value store {} cannot {}: {}", path, what, sqlite3_errmsg(db));
    sqlite3_reset(statement);
    return false;
}

}
