#pragma once

#include "platform/IAnalyticsSink.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

/// Deployment settings of the analytics upload.
struct AnalyticsUploadSettings {
    /// The collector's address (https, or http on the loopback interface). Empty: no upload.
    std::string collectorAddress;
    /// File of records waiting to be sent (JSON lines), kept across runs; see `DefaultQueuePath`.
    std::string queuePath;
    /// Records per request, at most.
    std::size_t batchSize = 50;
    /// Records kept waiting, at most; the oldest go first when more arrive.
    std::size_t maxQueued = 5000;
    /// A batch smaller than `batchSize` is sent once its oldest record waited this long.
    double flushIntervalSeconds = 10.0;
    /// Wait after the first failure; it doubles with each further failure up to `retryMaxSeconds`.
    double retryBaseSeconds = 2.0;
    double retryMaxSeconds = 300.0;
    double timeoutSeconds = 10.0;
};

/// An analytics sink that posts batches of records to a collector: {"events":[record, ...]} as JSON,
/// where each record is `AnalyticsRecordToJson`. Records first go to a bounded queue file (so a
/// restart resends what was not yet accepted), a batch leaves the queue only when the collector
/// answered 2xx, and failures are retried with a doubling back-off. All input, output and network
/// work runs on the uploader's thread; `Write` only hands the record over.
class HttpBatchUploader : public IAnalyticsSink {
public:
    /// The queue file's usual place: "analytics-upload.jsonl" in the user's data folder.
    static std::string DefaultQueuePath();

    /// Starts the thread when `settings` name a usable collector; otherwise logs why (unless the
    /// address is empty) and stays off.
    explicit HttpBatchUploader(AnalyticsUploadSettings settings);
    /// Saves what waits and stops; a running request is cancelled (it is resent next run).
    ~HttpBatchUploader() override;
    HttpBatchUploader(const HttpBatchUploader&) = delete;
    HttpBatchUploader& operator=(const HttpBatchUploader&) = delete;

    void Write(AnalyticsRecord record) override;
    /// Sends what waits without waiting for a full batch (back-off still applies).
    void Flush() override;
    bool IsEnabled() const { return enabled; }
    /// Records the collector accepted since start.
    std::size_t Delivered() const { return delivered.load(); }
    /// Failed requests since start.
    std::size_t Failures() const { return failures.load(); }

private:
    using Clock = std::chrono::steady_clock;
    void Loop();
    void LoadQueue();
    void SaveQueue();
    void AppendToQueueFile(const std::vector<std::string>& lines);
    void TrimQueue();

    AnalyticsUploadSettings settings;
    bool enabled = false;
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<AnalyticsRecord> inbox;
    std::uint64_t nextSequence = 0;
    bool flushRequested = false;
    std::atomic<bool> stopping{false};
    std::atomic<std::size_t> delivered{0};
    std::atomic<std::size_t> failures{0};
    // Owned by the thread.
    std::deque<std::string> queued;
    Clock::time_point oldestQueuedAt;
    Clock::time_point nextAttempt;
    int failureStreak = 0;
    std::thread thread;
};

}
