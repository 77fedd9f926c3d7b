/*
 * Checks the memory and SQLite key-value stores, first with shared tests that run on both and then
 * with tests of what each does alone. The SQLite tests damage, lock or starve the save file, or
 * kill its writer, and then open the file again through a fresh store or plain SQLite to see what
 * reached the disk. Transactions group changes into one commit and are ended by Commit or by
 * leaving their scope. Each fixture owns a temporary folder and a log capture, and the number of
 * captured errors is often part of what is checked. The injected disk fault is shared state, so
 * tests that set it also clear it.
 */
#include "platform/KeyValueTransaction.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/SqliteKeyValueStore.h"

#include "FaultyVfs.h"
#include "engine/core/Log.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::IKeyValueStore;
using platform::MemoryKeyValueStore;
using platform::SqliteKeyValueStore;

// Captures the log's lines and keeps the console quiet while a test runs.
class ErrorLog : public test_support::LogCapture {
public:
    bool Mentions(const std::string& text) const {
        for (const auto& e : errors) {
            if (e.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

// Owns a fresh directory for its lifetime and removes it with its contents at the end, so a store
// using a file inside must be destroyed first.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "swerve-store-XXXXXX").string();
        // mkdtemp replaces the X characters in place, which is why the pattern is a writable
        // string.
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, since an exception
        // must not leave a destructor.
        fs::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (fs::path(path) / name).string(); }
    std::vector<fs::path> Entries() const { return {fs::directory_iterator(path), fs::directory_iterator()}; }
    std::string path;
};

// A file that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening with in and out keeps the existing contents, so bytes can be patched at an offset. That
// mode fails for a missing file, and the second open then creates it. A shorter text written over
// a longer file leaves the old tail in place.
void WriteBytes(const fs::path& file, const std::string& bytes, std::streamoff at = 0) {
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) {
        out.open(file, std::ios::binary | std::ios::out);
    }
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Opens the file read-only through plain SQLite, so the check neither creates nor repairs it. If
// the file cannot be read as a database, the answer stays something other than "ok" and the
// comparison in the test fails.
std::string IntegrityCheck(const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::string answer = "no answer";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        // The text belongs to the statement and must be copied before the finalize below.
        answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return answer;
}

struct StoreKind {
    const char* name;
    // Receives the fixture's folder so that a store kept in a file can place it there.
    std::function<std::unique_ptr<IKeyValueStore>(const TempFolder&)> make;
};

// The members are built in this order because the store's initializer uses the folder. Destruction
// runs the other way, closing the store before its folder is removed.
class EveryStore : public testing::TestWithParam<StoreKind> {
protected:
    TempFolder folder;
    ErrorLog log;
    std::unique_ptr<IKeyValueStore> store = GetParam().make(folder);
};

TEST_P(EveryStore, KeepsEachTypeAndReplacesAcrossTypes) {
    const auto min = std::numeric_limits<std::int32_t>::min();
    const auto max = std::numeric_limits<std::int32_t>::max();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", 7), 7);
    EXPECT_EQ(store->GetString("a", "none"), "none");

    EXPECT_TRUE(store->SetInt("low", min));
    EXPECT_TRUE(store->SetInt("high", max));
    // The length is given because the text holds a zero byte, at which construction from the
    // pointer alone would stop. The 8 bytes are the seven written ones, with ä taking two in
    // UTF-8, and the literal's closing zero.
    EXPECT_TRUE(store->SetString("text", std::string("b\0ä\n'\"", 8)));
    EXPECT_TRUE(store->SetString("empty", ""));
    EXPECT_TRUE(store->SetString("digits", "123"));
    EXPECT_EQ(store->GetInt("low"), min);
    EXPECT_EQ(store->GetInt("high"), max);
    EXPECT_EQ(store->GetString("text"), std::string("b\0ä\n'\"", 8));
    // A stored empty string is a value, not a missing key: the default "x" must not come back.
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "x"), "");
    EXPECT_EQ(store->GetString("digits"), "123");

    // Setting a key with the other type replaces both value and type, and is not an error.
    EXPECT_TRUE(store->SetString("low", "now text"));
    EXPECT_EQ(store->GetString("low"), "now text");
    EXPECT_TRUE(store->SetInt("text", 5));
    EXPECT_EQ(store->GetInt("text"), 5);
    EXPECT_TRUE(log.errors.empty());
}

TEST_P(EveryStore, WrongTypeReadAnswersDefaultAndNamesKey) {
    store->SetInt("player_coins_count", 40);
    store->SetString("current_skin", "default_skin_id");
    // A read with the wrong type returns the caller's default and logs one error, but leaves the
    // stored value alone, as the last read of this test shows.
    EXPECT_EQ(store->GetString("player_coins_count", "fallback"), "fallback");
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(log.Mentions("player_coins_count"));
    EXPECT_EQ(store->GetInt("current_skin", -3), -3);
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_TRUE(log.Mentions("current_skin"));
    EXPECT_EQ(store->GetInt("player_coins_count"), 40);
}

TEST_P(EveryStore, DeletesOneKeyOrAll) {
    store->SetInt("a", 1);
    store->SetString("b", "2");
    EXPECT_TRUE(store->DeleteKey("a"));
    // Deleting an absent key counts as success.
    EXPECT_TRUE(store->DeleteKey("never there"));
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", 9), 9);
    EXPECT_TRUE(store->HasKey("b"));
    EXPECT_TRUE(store->DeleteAll());
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_TRUE(store->SetInt("a", 3));
    EXPECT_EQ(store->GetInt("a"), 3);
}

// The printed name becomes the suffix of each test, as in
// Stores/EveryStore.DeletesOneKeyOrAll/Memory. The memory store ignores the folder.
INSTANTIATE_TEST_SUITE_P(
    Stores, EveryStore,
    testing::Values(StoreKind{"Memory",
                              [](const TempFolder&) { return std::make_unique<MemoryKeyValueStore>(); }},
                    StoreKind{"Sqlite",
                              [](const TempFolder& f) {
                                  return std::make_unique<SqliteKeyValueStore>(f.File("swerve.db"));
                              }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MemoryKeyValueStore, FailingWritesKeepEarlierValues) {
    ErrorLog log;
    MemoryKeyValueStore store;
    store.SetInt("a", 1);
    store.SetFailWrites(true);
    // Four refused changes follow and each logs its own error, unlike the SQLite store, which
    // reports a lasting failure once.
    EXPECT_FALSE(store.SetInt("a", 2));
    EXPECT_FALSE(store.SetString("a", "x"));
    EXPECT_FALSE(store.DeleteKey("a"));
    EXPECT_FALSE(store.DeleteAll());
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(log.errors.size(), 4u);
}

class SqliteStore : public testing::Test {
protected:
    TempFolder folder;
    ErrorLog log;
    // TempFolder does not create the "save" directory, so opening a store here also requires the
    // store to create the missing parent folder.
    std::string file = folder.File("save/swerve.db");
};

TEST(MemoryKeyValueStore, AGroupOfChangesIsOneCommit) {
    MemoryKeyValueStore store;
    store.SetInt("a", 1);
    // A change outside a group is a commit of its own. The outer group below brings the count from
    // 1 to 2 when its scope ends, although it holds two changes and an inner group.
    EXPECT_EQ(store.Commits(), 1);
    {
        platform::KeyValueTransaction outer(&store);
        store.SetInt("a", 2);
        {
            platform::KeyValueTransaction inner(&store);
            store.SetString("b", "x");
        }
        EXPECT_EQ(store.Commits(), 1) << "an inner group joins the outer one";
        EXPECT_EQ(store.GetInt("a"), 2) << "answered at once";
    }
    EXPECT_EQ(store.Commits(), 2);
    { platform::KeyValueTransaction empty(&store); }
    EXPECT_EQ(store.Commits(), 2) << "a group that changed nothing commits nothing";
    EXPECT_TRUE(store.CommitTransaction()) << "without an open group";
}

TEST_F(SqliteStore, AGroupReachesTheFileWholeAtItsCommit) {
    SqliteKeyValueStore store(file);
    store.SetInt("player_coins_count", 500);
    store.SetString("player_inventory_items", "");
    {
        platform::KeyValueTransaction purchase(&store);
        EXPECT_TRUE(store.SetInt("player_coins_count", 200));
        EXPECT_TRUE(store.SetString("player_inventory_items", "pirate"));
        EXPECT_EQ(store.GetInt("player_coins_count"), 200);
        // This second store has its own connection and reads the file, so it shows what is on the
        // disk, while the first store already answers 200 from the open group.
        SqliteKeyValueStore before(file);
        EXPECT_EQ(before.GetInt("player_coins_count"), 500) << "nothing of the group on the disk yet";
        EXPECT_EQ(before.GetString("player_inventory_items"), "");
        // The transaction's destructor still runs after this explicit commit and must not log an
        // error, which the check at the end of the test covers.
        EXPECT_TRUE(purchase.Commit());
    }
    SqliteKeyValueStore after(file);
    EXPECT_EQ(after.GetInt("player_coins_count"), 200);
    EXPECT_EQ(after.GetString("player_inventory_items"), "pirate");

    {
        // Changes in a group keep their order: the delete clears the earlier keys, and the value
        // set after it survives.
        platform::KeyValueTransaction reset(&store);
        store.DeleteAll();
        store.SetInt("kept", 1);
    }
    SqliteKeyValueStore cleared(file);
    EXPECT_FALSE(cleared.HasKey("player_coins_count"));
    EXPECT_EQ(cleared.GetInt("kept"), 1);
    EXPECT_TRUE(log.errors.empty());
}

// A group whose commit meets a failing disk waits whole in memory and is written with a later change.
TEST_F(SqliteStore, AGroupThatMeetsAFailingDiskIsWrittenWholeLater) {
    using platform::test::FaultyVfs;
    // The fault is set on the class and not on one store, so it stays in force until it is set
    // back to None.
    FaultyVfs::Register();
    {
        SqliteKeyValueStore store(file, 10, FaultyVfs::NAME);
        store.SetInt("player_coins_count", 500);
        FaultyVfs::Set(FaultyVfs::Fault::DiskFull);
        {
            platform::KeyValueTransaction purchase(&store);
            store.SetInt("player_coins_count", 200);
            store.SetString("player_inventory_items", "pirate");
            // The failed commit is reported to the caller, but the group is not rolled back: the
            // store goes on answering 200 from memory.
            EXPECT_FALSE(purchase.Commit());
        }
        EXPECT_FALSE(store.IsSaving());
        EXPECT_TRUE(log.Mentions("plays on from memory"));
        EXPECT_EQ(store.GetInt("player_coins_count"), 200);
        FaultyVfs::Set(FaultyVfs::Fault::None);
        {
            // Opened while the first store still holds its unsaved group, this one shows the file
            // at 500 and without the item, so no part of the group slipped through.
            SqliteKeyValueStore meanwhile(file);
            EXPECT_EQ(meanwhile.GetInt("player_coins_count"), 500) << "none of the group";
            EXPECT_FALSE(meanwhile.HasKey("player_inventory_items"));
        }
        {
            // This group changes one unrelated key, yet its commit must also carry the 200 and the
            // "pirate" left over from the failed one.
            platform::KeyValueTransaction next(&store);
            store.SetInt("LastCompletedLevel", 3);
        }
        EXPECT_TRUE(store.IsSaving());
    }
    FaultyVfs::Set(FaultyVfs::Fault::None);
    SqliteKeyValueStore reopened(file);
    EXPECT_EQ(reopened.GetInt("player_coins_count"), 200);
    EXPECT_EQ(reopened.GetString("player_inventory_items"), "pirate");
    EXPECT_EQ(reopened.GetInt("LastCompletedLevel"), 3);
}

TEST_F(SqliteStore, ValuesSurviveReopenWithTheirTypes) {
    {
        SqliteKeyValueStore store(file);
        ASSERT_TRUE(store.IsOpen());
        store.SetInt("LastCompletedLevel", 12);
        store.SetString("player_inventory_items", "a,b,c");
        store.SetString("number_as_text", "42");
        store.SetInt("deleted", 1);
        store.DeleteKey("deleted");
        store.SetInt("replaced", 1);
        store.SetString("replaced", "one");
    }
    SqliteKeyValueStore store(file);
    EXPECT_EQ(store.GetInt("LastCompletedLevel"), 12);
    EXPECT_EQ(store.GetString("player_inventory_items"), "a,b,c");
    EXPECT_EQ(store.GetString("number_as_text"), "42");
    // Text that looks like a number stays text after a reopen, so the integer read returns its
    // default of -1 instead of converting it.
    EXPECT_EQ(store.GetInt("number_as_text", -1), -1);
    EXPECT_FALSE(store.HasKey("deleted"));
    EXPECT_EQ(store.GetString("replaced"), "one");
    store.DeleteAll();
    // Opened while the first store is still alive, which shows that DeleteAll had reached the file
    // without waiting for a close.
    SqliteKeyValueStore again(file);
    EXPECT_FALSE(again.HasKey("LastCompletedLevel"));
}

// The store is opened and closed first so that the kv table exists for the raw insert. Of the
// inserted values, 1.5 is not an integer and 1099511627776, which is 2 to the power 40, does not
// fit in 32 bits. Both are logged and skipped while 3 is read, and the file is not treated as
// broken.
TEST_F(SqliteStore, StoredValuesOfNoKnownKindAreReportedAndSkipped) {
    { SqliteKeyValueStore store(file); }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "INSERT INTO kv VALUES ('fraction', 1.5), ('huge', 1099511627776), ('fine', 3)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    SqliteKeyValueStore store(file);
    EXPECT_TRUE(store.MovedAsidePath().empty());
    EXPECT_EQ(store.GetInt("fine"), 3);
    EXPECT_FALSE(store.HasKey("fraction"));
    EXPECT_FALSE(store.HasKey("huge"));
    EXPECT_EQ(log.errors.size(), 2u);
    EXPECT_TRUE(log.Mentions("\"fraction\""));
    EXPECT_TRUE(log.Mentions("\"huge\""));
    // A skipped key is not blocked: setting it stores a proper value.
    EXPECT_TRUE(store.SetInt("huge", 1));
    EXPECT_EQ(store.GetInt("huge"), 1);
}

TEST_F(SqliteStore, BrokenFilesAreMovedAsideWithTheirBytesAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
    };
    // The first case is plain text. The second is a real store of 300 values with 100 characters
    // each, more than 30,000 bytes, in which bytes 4096 to 12287 are overwritten once it has
    // closed. Its first 4096 bytes stay intact, so the damage cannot be found from the header
    // alone.
    const Case cases[] = {
        {"not a database", [](const std::string& f) { WriteBytes(f, "this is not a database at all\n"); }},
        {"empty header page",
         [](const std::string& f) {
             {
                 SqliteKeyValueStore store(f);
                 for (int i = 0; i < 300; ++i) {
                     store.SetString("key" + std::to_string(i), std::string(100, 'x'));
                 }
             }
             // Scribble over the tree pages behind an intact header.
             WriteBytes(f, std::string(8192, '\x5a'), 4096);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case lets swerve.db start out absent and keeps the moved copies apart.
        TempFolder own;
        const std::string f = own.File("swerve.db");
        c.damage(f);
        // Taken after the damage and before the store opens, so the moved copy can be compared
        // byte for byte.
        const std::string bytes = ReadBytes(f);
        log.errors.clear();

        SqliteKeyValueStore store(f);
        ASSERT_TRUE(store.IsOpen());
        ASSERT_FALSE(store.MovedAsidePath().empty());
        EXPECT_NE(store.MovedAsidePath().find("swerve.db.corrupt-"), std::string::npos);
        EXPECT_EQ(ReadBytes(store.MovedAsidePath()), bytes);
        EXPECT_TRUE(log.Mentions(store.MovedAsidePath()));
        EXPECT_FALSE(store.HasKey("key1"));
        EXPECT_TRUE(store.SetInt("fresh", 1));
        EXPECT_EQ(IntegrityCheck(f), "ok");
    }
}

TEST_F(SqliteStore, SecondBreakageDoesNotOverwriteTheFirstCopy) {
    WriteBytes(folder.File("swerve.db"), "first garbage");
    { SqliteKeyValueStore store(folder.File("swerve.db")); }
    // The first open left a fresh database here. WriteBytes does not truncate, so without this
    // removal the new garbage would only replace the first 14 bytes of that database.
    fs::remove(folder.File("swerve.db"));
    WriteBytes(folder.File("swerve.db"), "second garbage");
    SqliteKeyValueStore store(folder.File("swerve.db"));
    std::vector<std::string> copies;
    for (const auto& entry : folder.Entries()) {
        if (entry.filename().string().find(".corrupt-") != std::string::npos) {
            copies.push_back(ReadBytes(entry));
        }
    }
    // Directory entries come in no fixed order, so the copies are sorted before comparing.
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(copies, (std::vector<std::string>{"first garbage", "second garbage"}));
}

TEST_F(SqliteStore, LockedFileIsKeptAndChangesWaitInMemoryUntilItFrees) {
    SqliteKeyValueStore store(file, 10);
    store.SetInt("coins", 5);
    store.SetString("skin", "red");
    store.SetInt("gone", 1);

    // Another connection holding the write lock makes every write of the store fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(store.SetInt("coins", 6));
    EXPECT_FALSE(store.SetString("skin", "blue"));
    EXPECT_FALSE(store.DeleteKey("gone"));
    // Three changes were refused but only the first failure is logged. The count is still 1 after
    // the recovery below, so writing the backlog logs no error either.
    ASSERT_EQ(log.errors.size(), 1u) << "said once";
    EXPECT_TRUE(log.Mentions(file));
    EXPECT_TRUE(log.Mentions("plays on from memory"));
    EXPECT_FALSE(store.IsSaving());
    EXPECT_EQ(store.GetInt("coins"), 6);
    EXPECT_EQ(store.GetString("skin"), "blue");
    EXPECT_FALSE(store.HasKey("gone"));
    // The lock must be released before the next change, or that write would be refused like the
    // three above.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Beyond its own key, this write has to bring the new coins and skin and the deletion of
    // "gone" to the file, which the reopened store confirms.
    EXPECT_TRUE(store.SetInt("level", 3)) << "the next change writes the whole backlog";
    EXPECT_TRUE(store.IsSaving());
    EXPECT_EQ(log.errors.size(), 1u);
    SqliteKeyValueStore reopened(file);
    EXPECT_EQ(reopened.GetInt("coins"), 6);
    EXPECT_EQ(reopened.GetString("skin"), "blue");
    EXPECT_EQ(reopened.GetInt("level"), 3);
    EXPECT_FALSE(reopened.HasKey("gone"));
}

// A disk that is full or failing is not a broken save: the file stays where and as it is, its values
// are read, the run goes on from memory and everything is written once the disk takes it again.
TEST_F(SqliteStore, FullOrFailingDiskKeepsTheSaveAndWritesItWhenItCan) {
    using platform::test::FaultyVfs;
    FaultyVfs::Register();
    struct Case {
        const char* name;
        bool earlierSave;
        // Whether the fault is already active while the store opens. In each case it is active for
        // the changes that follow.
        bool faultAtOpen;
        FaultyVfs::Fault fault;
    };
    const Case cases[] = {
        {"disk full at open", true, true, FaultyVfs::Fault::DiskFull},
        {"write errors at open", true, true, FaultyVfs::Fault::WriteError},
        {"disk fills up while playing", true, false, FaultyVfs::Fault::DiskFull},
        {"disk full before the first save", false, true, FaultyVfs::Fault::DiskFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder own;
        const std::string f = own.File("swerve.db");
        if (c.earlierSave) {
            SqliteKeyValueStore earlier(f);
            earlier.SetInt("player_coins_count", 1000);
            earlier.SetString("current_skin", "skin_gold");
        }
        // Read after the earlier store has closed, as the reference for the check that failed
        // writes leave the file untouched.
        const std::string bytes = c.earlierSave ? ReadBytes(f) : std::string();
        log.errors.clear();
        FaultyVfs::Set(c.faultAtOpen ? c.fault : FaultyVfs::Fault::None);
        {
            SqliteKeyValueStore store(f, 10, FaultyVfs::NAME);
            FaultyVfs::Set(c.fault);
            EXPECT_TRUE(store.MovedAsidePath().empty());
            EXPECT_EQ(store.GetInt("player_coins_count"), c.earlierSave ? 1000 : 0) << "read from the file";
            EXPECT_FALSE(store.SetInt("player_coins_count", 1005));
            EXPECT_FALSE(store.SetInt("LastCompletedLevel", 7));
            EXPECT_EQ(store.GetInt("player_coins_count"), 1005);
            // This has to be an assertion because the next line reads the first error.
            ASSERT_EQ(log.errors.size(), 1u) << log.errors.back();
            EXPECT_TRUE(log.Mentions("plays on from memory")) << log.errors[0];
            for (const fs::path& entry : own.Entries()) {
                EXPECT_EQ(entry.filename().string().find(".corrupt-"), std::string::npos) << "moved aside";
            }
            if (c.earlierSave) {
                EXPECT_EQ(ReadBytes(f), bytes);
            }

            FaultyVfs::Set(FaultyVfs::Fault::None);
            // The value 8 replaces the unsaved 7, and the same write carries the 1005 that was
            // refused earlier.
            EXPECT_TRUE(store.SetInt("LastCompletedLevel", 8));
            EXPECT_TRUE(store.IsSaving());
            EXPECT_EQ(log.errors.size(), 1u);
        }
        SqliteKeyValueStore reopened(f);
        EXPECT_EQ(reopened.GetInt("player_coins_count"), 1005);
        EXPECT_EQ(reopened.GetString("current_skin"), c.earlierSave ? "skin_gold" : "");
        EXPECT_EQ(reopened.GetInt("LastCompletedLevel"), 8);
        EXPECT_EQ(IntegrityCheck(f), "ok");
    }
    // Leaves no fault behind for tests that run later in the same process.
    FaultyVfs::Set(FaultyVfs::Fault::None);
}

// A save that cannot even be read is not known to be broken either: it stays exactly as it is and
// this run, played from an empty memory, never overwrites it.
TEST_F(SqliteStore, UnreadableSaveIsNeverOverwrittenByARunThatCouldNotReadIt) {
    using platform::test::FaultyVfs;
    FaultyVfs::Register();
    {
        SqliteKeyValueStore earlier(file);
        earlier.SetInt("player_coins_count", 1000);
    }
    const std::string bytes = ReadBytes(file);
    FaultyVfs::Set(FaultyVfs::Fault::ReadError);
    {
        SqliteKeyValueStore store(file, 10, FaultyVfs::NAME);
        // The fault is active only while the store opens. The disk works for the changes below, so
        // they are refused because of the failed read at opening and not because of a new error.
        FaultyVfs::Set(FaultyVfs::Fault::None);
        EXPECT_TRUE(store.MovedAsidePath().empty());
        EXPECT_FALSE(store.HasKey("player_coins_count"));
        EXPECT_FALSE(store.SetInt("player_coins_count", 5)) << "the disk works again, but this run is blind";
        EXPECT_EQ(store.GetInt("player_coins_count"), 5);
        EXPECT_FALSE(store.DeleteAll());
        // The refused SetInt and DeleteAll add nothing to the log, which still holds one error.
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_TRUE(log.Mentions("can be neither written nor read")) << log.errors[0];
    }
    EXPECT_EQ(ReadBytes(file), bytes);
    SqliteKeyValueStore reopened(file);
    EXPECT_EQ(reopened.GetInt("player_coins_count"), 1000);
}

// A child process writes keys without end and reports each number through a pipe once its changes
// have returned success. The parent kills it in mid-work and then requires each reported key in
// the file. The rounds share one file, so a later round also starts from whatever an earlier kill
// left behind.
TEST_F(SqliteStore, KilledWriterLosesNothingItReportedCommitted) {
    constexpr int ROUNDS = 4;
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // No store is open in the parent here, since the one below ends with its round. An SQLite
        // connection must not be carried across a fork.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SqliteKeyValueStore store(file);
            for (std::int32_t i = 0;; ++i) {
                // The round is part of the key, as in "r2_17", so keys left by an earlier round
                // cannot pass for those of this one.
                std::string key = "r" + std::to_string(round) + "_" + std::to_string(i);
                if (!store.SetInt(key, i) || !store.SetString("last", key)) {
                    // _exit ends the child at once. Returning from the test instead would run the
                    // fixture's cleanup and remove the folder the parent still needs. The codes 3
                    // and 4 tell a refused change from a failed report.
                    _exit(3);
                }
                // Sent only after both changes have succeeded, so a number in the pipe stands for
                // a finished commit.
                if (write(fds[1], &i, sizeof i) != sizeof i) {
                    _exit(4);
                }
            }
        }
        // Without this the parent would hold a write end itself, and the read loop would never see
        // the end of the pipe after the child dies.
        close(fds[1]);
        // Kill at a different depth each round, while the child keeps writing.
        const int killAfter = 50 + round * 137;
        std::int32_t reported = -1;
        std::int32_t value = 0;
        bool killed = false;
        // Reading goes on after the kill until the pipe is empty, because numbers still waiting in
        // it were also reported as committed.
        while (read(fds[0], &value, sizeof value) == sizeof value) {
            reported = value;
            if (!killed && reported >= killAfter) {
                kill(child, SIGKILL);
                killed = true;
            }
        }
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << WEXITSTATUS(status);
        ASSERT_GE(reported, killAfter);

        // Checked before the store opens the file, so that it is judged as the kill left it.
        EXPECT_EQ(IntegrityCheck(file), "ok");
        SqliteKeyValueStore store(file);
        for (std::int32_t i = 0; i <= reported; ++i) {
            std::string key = "r" + std::to_string(round) + "_" + std::to_string(i);
            ASSERT_EQ(store.GetInt(key, -1), i) << key;
        }
        const std::string last = store.GetString("last");
        const std::string prefix = "r" + std::to_string(round) + "_";
        ASSERT_EQ(last.rfind(prefix, 0), 0u) << last;
        // The child may be killed between a commit and its report, so "last" can be ahead: with 60
        // reported, "r0_61" is valid. An older number would mean a reported change was lost.
        EXPECT_GE(std::stoi(last.substr(prefix.size())), reported);
    }
    EXPECT_TRUE(log.errors.empty());
}

}
