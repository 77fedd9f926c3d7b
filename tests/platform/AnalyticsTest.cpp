/*
 * Checks the analytics path from a logged event to a line on disk or a batch at a collector. The
 * sink tests write numbered records and read them back, so loss, repeats and reordering show up as
 * a wrong number. The service tests replace the disk with a sink in memory and compare the tagged
 * records. The uploader tests run against a local HTTP server with short intervals, and poll the
 * uploader's counters because sending goes on in the background. Folders are named per process and
 * per object, so tests don't meet each other's files.
 */
#include "platform/DesktopAnalytics.h"
#include "platform/HttpBatchUploader.h"
#include "platform/JsonLinesFileSink.h"
#include "platform/RecordingAnalytics.h"

#include "LocalHttpServer.h"
#include "ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::test {
namespace {

namespace fs = std::filesystem;

// Owns a folder name and deletes whatever lies there at both ends of its life. It does not create
// the folder: the code under test or the test itself has to.
class TempFolder {
public:
    TempFolder() {
        // The process id keeps parallel test runs apart and the counter keeps folders within one
        // process apart. An earlier process may have had the same id, so leftovers are removed
        // first.
        path = fs::temp_directory_path() /
               ("swerve-analytics-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    std::string File(const std::string& name) const { return (path / name).string(); }

private:
    static inline int counter = 0;
    fs::path path;
};

// Makes a record that can be recognised later: i is in the first parameter and in the time, so
// record 7 carries 7.0 and 1007. The cast matters because the tests read the value back with
// std::get<double>.
AnalyticsRecord Numbered(int i) {
    return {
        "cloud", "LEVEL_START", {{"i", static_cast<double>(i)}, {"country", std::string("de")}}, 1000 + i, 0};
}

// Counts newline characters, so a last line still being written is not counted. A file that does
// not exist yet gives 0, which lets a caller poll before the writer has created it.
int CountLines(const std::string& path) {
    std::ifstream in(path);
    return static_cast<int>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

// The nested folder does not exist beforehand, so the sink has to create it. Numbered puts i only
// in the parameter and the time, so a sequence equal to i must have been assigned on the way to
// disk.
TEST(JsonLinesFileSink, EveryRecordOnceInOrderOneObjectPerLine) {
    TempFolder dir;
    const std::string path = dir.File("nested/analytics.jsonl");
    {
        JsonLinesFileSink sink(path);
        ASSERT_TRUE(sink.IsOpen());
        for (int i = 0; i < 300; ++i) {
            sink.Write(Numbered(i));
        }
    }
    {
        // A second sink on the same path must append: 300 records plus this one make 301. The name
        // holds quotes and a newline, and the line count stays right only if that newline is
        // escaped in the file.
        JsonLinesFileSink again(path);
        again.Write({"social", "after \"restart\"\n", {{"k", std::string("v\u00e9")}}, 5, 0});
    }
    EXPECT_EQ(CountLines(path), 301);
    const auto records = JsonLinesFileSink::ReadAll(path);
    ASSERT_EQ(records.size(), 301u);
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(records[i].sequence, static_cast<std::uint64_t>(i));
        EXPECT_EQ(std::get<double>(records[i].parameters[0].value), i);
        EXPECT_EQ(std::get<std::string>(records[i].parameters[1].value), "de");
        EXPECT_EQ(records[i].timeMs, 1000 + i);
    }
    EXPECT_EQ(records[300].name, "after \"restart\"\n");
    EXPECT_EQ(records[300].service, "social");
}

TEST(JsonLinesFileSink, WhatWasWrittenSurvivesAKilledProcess) {
    TempFolder dir;
    const std::string path = dir.File("analytics.jsonl");
    fs::create_directories(fs::path(path).parent_path());
    // The child loops for ever and never returns into the test framework or runs the destructor of
    // dir. Nothing between here and the kill may leave the test early, or the child would go on
    // writing.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        JsonLinesFileSink sink(path);
        for (int i = 0;; ++i) {
            sink.Write(Numbered(i));
            // A short pause after every sixteenth record keeps the file from growing without bound
            // while the parent polls.
            if (i % 16 == 0) {
                usleep(100);
            }
        }
    }
    // Waits until 500 complete lines are visible, for about 5 seconds at most (1000 rounds of 5
    // ms).
    for (int waited = 0; waited < 1000 && CountLines(path) < 500; ++waited) {
        usleep(5000);
    }
    // SIGKILL cannot be caught, so no destructor or final flush runs in the child. Whatever is
    // read below had already left the process when it was written.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto records = JsonLinesFileSink::ReadAll(path);
    ASSERT_GE(records.size(), 500u);
    // The records must form an unbroken run from 0; a gap or a repeat shifts every later index.
    for (std::size_t i = 0; i < records.size(); ++i) {
        ASSERT_EQ(records[i].sequence, i);
        ASSERT_EQ(std::get<double>(records[i].parameters[0].value), static_cast<double>(i));
    }
}

TEST(JsonLinesFileSink, AFileThatCannotBeOpenedIsReportedAndDropsRecords) {
    std::vector<std::string> errors;
    engine::Log::SetConsole(false);
    // The observer captures errors by reference, so the previous one must be put back before
    // errors goes out of scope. The inner block destroys the sink while the observer is still in
    // place.
    auto previous =
        engine::Log::SetObserver([&](engine::Log::Kind, const std::string& line) { errors.push_back(line); });
    {
        // Folders cannot be created under /proc, even by root, so opening fails whoever runs the
        // test.
        JsonLinesFileSink sink("/proc/no-such-place/analytics.jsonl");
        EXPECT_FALSE(sink.IsOpen());
        sink.Write(Numbered(1));
        sink.Flush();
    }
    engine::Log::SetObserver(previous);
    engine::Log::SetConsole(true);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("/proc/no-such-place/analytics.jsonl"), std::string::npos);
}

// Keeps records in arrival order, with nothing buffered that Flush would have to push out.
class CollectingSink : public IAnalyticsSink {
public:
    void Write(AnalyticsRecord record) override { records.push_back(std::move(record)); }
    void Flush() override {}
    std::vector<AnalyticsRecord> records;
};

// Two sinks are attached to show that each gets the same records. They are declared before
// analytics, which holds their addresses, and so outlive it.
TEST(DesktopAnalytics, EachServiceWritesTaggedRecordsAndKeysAreChecked) {
    PumpedEngine engine;
    CollectingSink a, b;
    DesktopAnalytics analytics(engine.Queue(), {&a, &b});
    bool initialized = false;
    analytics.Initialize([&] { initialized = true; });
    EXPECT_FALSE(analytics.IsInitialized());
    // The completion callback is delivered through the engine queue, so it needs a frame to run.
    engine.engine.Tick(0.016f);
    EXPECT_TRUE(initialized && analytics.IsInitialized());
    analytics.LogAppEvent("LEVEL_START", {{"level_number", 1.0}});
    // The same key is given twice on purpose: both parameters must be kept, which the size check
    // on record 2 confirms.
    analytics.LogEvent("LEVEL_START", {{"k", 1.0}, {"k", std::string("twice")}});
    analytics.CustomEvent("LEVEL_START", {});
    // Reporting before a successful Activate leaves no record, and neither does a refused Activate
    // or Init, so none of these appear in the expected list.
    analytics.ReportEvent("dropped before activation", {});
    EXPECT_FALSE(analytics.Activate("not-a-uuid"));
    EXPECT_TRUE(analytics.Activate("0123abcd-89ef-4567-89ab-cdef01234567"));
    analytics.ReportEvent("LEVEL_START", {});
    EXPECT_FALSE(analytics.Init("short", "AnalyticsManager"));
    analytics.SetAppId("com.example.app");
    EXPECT_TRUE(analytics.Init("abcdefghijKLMNOPQRST12", "AnalyticsManager"));
    std::vector<std::string> seen;
    for (const auto& r : b.records) {
        seen.push_back(r.service + ":" + r.name);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"social:initialize", "social:LEVEL_START", "cloud:LEVEL_START",
                                              "engine:LEVEL_START", "metrics:activate", "metrics:LEVEL_START",
                                              "attribution:initialize"}));
    ASSERT_EQ(a.records.size(), b.records.size());
    EXPECT_EQ(a.records[2].parameters.size(), 2u);
    // Looks for the first ten characters of the accepted Init key in every text parameter.
    for (const auto& r : a.records) {
        for (const auto& p : r.parameters) {
            const auto* text = std::get_if<std::string>(&p.value);
            EXPECT_TRUE(!text || text->find("abcdefghij") == std::string::npos) << "a key reached a sink";
        }
    }
}

// The fake finishes initialisation only when the test says so, which lets a test examine the time
// in between. Completing it is not itself listed as a call, so two calls remain.
TEST(RecordingAnalytics, RecordsCallsAndHoldsTheSocialInitialisation) {
    RecordingAnalytics fake;
    bool done = false;
    fake.Initialize([&] { done = true; });
    fake.LogEvent("e", {{"x", 2.0}});
    EXPECT_FALSE(fake.IsInitialized());
    fake.CompleteSocialInitialization();
    EXPECT_TRUE(done && fake.IsInitialized());
    ASSERT_EQ(fake.CallsTo("cloud").size(), 1u);
    EXPECT_EQ(fake.Calls().size(), 2u);
}

class UploaderTest : public ::testing::Test {
protected:
    // Times are short so that interval sending and retries happen within a test: retries start at
    // 0.05 s and are limited to 0.2 s. Uploaders made in the same test share one queue file.
    AnalyticsUploadSettings Settings(const std::string& address) {
        AnalyticsUploadSettings s;
        s.collectorAddress = address;
        s.queuePath = dir.File("upload-queue.jsonl");
        s.batchSize = 10;
        s.flushIntervalSeconds = 0.05;
        s.retryBaseSeconds = 0.05;
        s.retryMaxSeconds = 0.2;
        s.timeoutSeconds = 2.0;
        return s;
    }
    // Every record received by the collector, in arrival order.
    std::vector<AnalyticsRecord> Received() const {
        std::vector<AnalyticsRecord> out;
        for (const auto& req : server.Requests()) {
            // With exceptions turned off, a malformed body parses to a discarded value, which is
            // not an object and is skipped. A missing "events" becomes null on access and is
            // skipped too.
            auto body = nlohmann::json::parse(req.body, nullptr, false);
            if (!body.is_object() || !body["events"].is_array()) {
                continue;
            }
            for (const auto& e : body["events"]) {
                if (auto r = AnalyticsRecordFromJson(e)) {
                    out.push_back(*r);
                }
            }
        }
        return out;
    }
    // Polls every 10 ms for about 5 seconds, then asks once more so that a change during the last
    // sleep still counts.
    bool WaitFor(const std::function<bool()>& condition) {
        for (int i = 0; i < 500 && !condition(); ++i) {
            usleep(10000);
        }
        return condition();
    }

    // Declared first and so destroyed last, after the server. An uploader local to a test body is
    // gone before both.
    TempFolder dir;
    LocalHttpServer server;
};

TEST_F(UploaderTest, SendsFullBatchesInOrderAndTheRestAfterTheInterval) {
    server.SetRoute("/collect", {200, "{}"});
    HttpBatchUploader uploader(Settings(server.BaseUrl() + "/collect"));
    ASSERT_TRUE(uploader.IsEnabled());
    for (int i = 0; i < 25; ++i) {
        uploader.Write(Numbered(i));
    }
    ASSERT_TRUE(WaitFor([&] { return uploader.Delivered() == 25; }));
    const auto got = Received();
    ASSERT_EQ(got.size(), 25u);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(std::get<double>(got[i].parameters[0].value), i);
    }
    // With batches of 10, 25 records need at least three requests: 10, 10 and 5. The interval may
    // split them further, so more are allowed.
    EXPECT_GE(server.Requests().size(), 3u);
    EXPECT_EQ(server.Requests()[0].method, "POST");
}

TEST_F(UploaderTest, RetriesAfterFailuresAndDeliversEachRecordOnce) {
    engine::Log::SetConsole(false);
    server.SetRoute("/collect", {500, "busy"});
    HttpBatchUploader uploader(Settings(server.BaseUrl() + "/collect"));
    for (int i = 0; i < 5; ++i) {
        uploader.Write(Numbered(i));
    }
    // Two failures prove that a retry took place before the route starts to answer 200. Five
    // records are fewer than a batch, so the interval is what sends them.
    ASSERT_TRUE(WaitFor([&] { return uploader.Failures() >= 2; }));
    server.SetRoute("/collect", {200, "{}"});
    ASSERT_TRUE(WaitFor([&] { return uploader.Delivered() == 5; }));
    engine::Log::SetConsole(true);
    const auto requests = server.Requests();
    // Only the last request was answered 2xx; it carries the five records once.
    auto last = nlohmann::json::parse(requests.back().body);
    ASSERT_EQ(last["events"].size(), 5u);
}

TEST_F(UploaderTest, TheQueueOnDiskIsBoundedAndResentByTheNextRun) {
    engine::Log::SetConsole(false);
    {
        // Nothing listens on this port, so each attempt fails and the records stay queued.
        auto s = Settings("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/collect");
        s.maxQueued = 12;
        HttpBatchUploader offline(s);
        for (int i = 0; i < 20; ++i) {
            offline.Write(Numbered(i));
        }
        WaitFor([&] { return offline.Failures() >= 1; });
    }
    engine::Log::SetConsole(true);
    server.SetRoute("/collect", {200, "{}"});
    auto s = Settings(server.BaseUrl() + "/collect");
    s.maxQueued = 12;
    // The offline uploader was destroyed at the end of its block, so only this one now uses the
    // queue file.
    HttpBatchUploader online(s);
    ASSERT_TRUE(WaitFor([&] { return online.Delivered() == 12; }));
    const auto got = Received();
    ASSERT_EQ(got.size(), 12u);
    // The oldest records give way: 20 written with room for 12 drops 20 - 12 = 8, numbers 0 to 7,
    // and leaves 8 to 19.
    EXPECT_EQ(std::get<double>(got.front().parameters[0].value), 8);
    EXPECT_EQ(std::get<double>(got.back().parameters[0].value), 19);
}

TEST(Uploader, IsOffWithoutAUsableCollector) {
    engine::Log::SetConsole(false);
    // Default settings name no collector. The next case has one, but at a plain http address
    // outside this machine, which is refused although the local server above is accepted.
    EXPECT_FALSE(HttpBatchUploader(AnalyticsUploadSettings{}).IsEnabled());
    EXPECT_FALSE(
        HttpBatchUploader(AnalyticsUploadSettings{"http://collector.example.org/", "/tmp/q"}).IsEnabled());
    engine::Log::SetConsole(true);
}

}
}
