#pragma once

#include "platform/IAnalyticsSink.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

/// The embedded analytics default: appends every record, once and in order, to a file as one JSON
/// object per line (`AnalyticsRecordToJson`). `Write` only queues the record; a background thread
/// formats and appends a batch when `BATCH_SIZE` records wait or every `FLUSH_INTERVAL`, so a killed
/// process loses at most the batch not yet written. A file that cannot be opened is reported once and
/// the sink drops what it gets.
class JsonLinesFileSink : public IAnalyticsSink {
public:
    static constexpr std::size_t BATCH_SIZE = 64;
    static constexpr std::chrono::milliseconds FLUSH_INTERVAL{200};
    /// The file name used in the user's data folder.
    static constexpr const char* FILE_NAME = "analytics.jsonl";

    /// `FILE_NAME` in the user's data folder.
    static std::string DefaultPath();

    /// Appends to `path`, creating it and its folders.
    explicit JsonLinesFileSink(std::string path);
    /// Writes what is still queued, then stops the thread.
    ~JsonLinesFileSink() override;
    JsonLinesFileSink(const JsonLinesFileSink&) = delete;
    JsonLinesFileSink& operator=(const JsonLinesFileSink&) = delete;

    void Write(AnalyticsRecord record) override;
    void Flush() override;
    /// True when the file is open.
    bool IsOpen() const { return fd >= 0; }
    const std::string& Path() const { return path; }

    /// Every record in the file at `path`, in order. A torn last line (a process killed inside a write)
    /// is left out; any other line that is not a record is logged and left out.
    static std::vector<AnalyticsRecord> ReadAll(const std::string& path);

private:
    void Loop();
    void WriteOut(std::vector<AnalyticsRecord>& batch);

    std::string path;
    int fd = -1;
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<AnalyticsRecord> pending;
    std::uint64_t nextSequence = 0;
    bool flushRequested = false;
    bool stopping = false;
    std::thread thread;
};

}
