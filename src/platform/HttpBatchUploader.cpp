/*
 * Collects analytics records, keeps them in a file and posts them in batches from a thread of its
 * own. `Write` and `Flush` only change state under `mutex` and wake `Loop`, which moves the inbox
 * to the queue file and to `queued`, then sends from the front when a batch is due. `queued`
 * mirrors the records waiting in the file and belongs to the thread, so it is used without the
 * lock. A batch is removed only after a successful response, so a record can be sent more than
 * once but keeps its place in the order.
 */
#include "platform/HttpBatchUploader.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "platform/CurlTransfer.h"
#include "platform/Url.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace platform {

std::string HttpBatchUploader::DefaultQueuePath() {
    return (std::filesystem::path(engine::Paths::DataFolder()) / "analytics-upload.jsonl").string();
}

HttpBatchUploader::HttpBatchUploader(AnalyticsUploadSettings config) : settings(std::move(config)) {
    if (settings.collectorAddress.empty()) {
        return;
    }
    const auto url = Url::Parse(settings.collectorAddress);
    if (!url || (url->scheme == "http" && !url->IsLoopback())) {
        engine::Log::Error(
            "Analytics collector address '{}' is not https (or http on the loopback interface); "
            "upload is off",
            Url::Shown(settings.collectorAddress));
        return;
    }
    if (settings.queuePath.empty()) {
        engine::Log::Error("Analytics upload has no queue file; upload is off");
        return;
    }
    // An empty batch could never drain the queue, and a queue limit below the batch size would
    // trim the queue before a full batch could gather.
    settings.batchSize = std::max<std::size_t>(settings.batchSize, 1);
    settings.maxQueued = std::max(settings.maxQueued, settings.batchSize);
    enabled = true;
    CurlTransfer::GlobalInit();
    // Started last, because `Loop` reads `settings` without a lock and they must not change from
    // here on.
    thread = std::thread([this] { Loop(); });
}

HttpBatchUploader::~HttpBatchUploader() {
    if (!enabled) {
        return;
    }
    {
        // Although `stopping` is atomic, it is set under the mutex so that the change cannot fall
        // between the loop's check of its wait condition and its sleep, where the wake-up would be
        // lost.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

void HttpBatchUploader::Write(AnalyticsRecord record) {
    if (!enabled) {
        return;
    }
    {
        std::lock_guard lock(mutex);
        // Numbering and queueing share one lock, so sequence numbers follow inbox order even with
        // several writers; they start at 0 in each run.
        record.sequence = nextSequence++;
        inbox.push_back(std::move(record));
    }
    wake.notify_one();
}

void HttpBatchUploader::Flush() {
    if (!enabled) {
        return;
    }
    {
        std::lock_guard lock(mutex);
        flushRequested = true;
    }
    wake.notify_one();
}

void HttpBatchUploader::LoadQueue() {
    std::ifstream in(settings.queuePath);
    std::string line;
    while (std::getline(in, line)) {
        std::string error;
        // Lines that do not yield a record, such as one cut short by a crash, are skipped; the
        // rest are kept as their original text.
        if (AnalyticsRecordFromJson(engine::DataReader::Parse(line, settings.queuePath, error)
                                        .value_or(nlohmann::json::value_t::discarded))) {
            queued.push_back(line);
        }
    }
    TrimQueue();
}

void HttpBatchUploader::TrimQueue() {
    if (queued.size() <= settings.maxQueued) {
        return;
    }
    // With 5003 records and a limit of 5000, the 3 at the front go. The file still holds them, so
    // it is rewritten as well.
    const std::size_t dropped = queued.size() - settings.maxQueued;
    queued.erase(queued.begin(), queued.begin() + static_cast<std::ptrdiff_t>(dropped));
    engine::Log::Error("Analytics upload queue is full; the {} oldest records were dropped", dropped);
    SaveQueue();
}

void HttpBatchUploader::SaveQueue() {
    // The new content goes to a temporary file that is then renamed over the old one, so a crash
    // midway leaves the previous queue in place. The inner block closes the stream before the
    // rename.
    const std::string temp = settings.queuePath + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        for (const std::string& line : queued) {
            out << line << '\n';
        }
        if (!out) {
            engine::Log::Error("Cant write the analytics upload queue {}", temp);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, settings.queuePath, ec);
    if (ec) {
        engine::Log::Error("Cant replace the analytics upload queue {}: {}", settings.queuePath,
                           ec.message());
    }
}

void HttpBatchUploader::AppendToQueueFile(const std::vector<std::string>& lines) {
    std::ofstream out(settings.queuePath, std::ios::app);
    for (const std::string& line : lines) {
        out << line << '\n';
    }
    if (!out) {
        engine::Log::Error("Cant append to the analytics upload queue {}", settings.queuePath);
    }
}

void HttpBatchUploader::Loop() {
    std::error_code ec;
    const auto folder = std::filesystem::path(settings.queuePath).parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
    }
    LoadQueue();
    // The age of records loaded from the file is not known, so their waiting time starts now.
    oldestQueuedAt = Clock::now();
    nextAttempt = Clock::now();
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(settings.flushIntervalSeconds));
    for (;;) {
        std::vector<AnalyticsRecord> arrived;
        bool flush = false;
        {
            std::unique_lock lock(mutex);
            // Sleep until something arrives, the oldest record is due, or the back-off ends.
            Clock::time_point until = Clock::now() + std::chrono::seconds(1);
            if (!queued.empty()) {
                // Nothing can be sent before both times have passed, so the later one counts: a
                // record due at 10 s with back-off until 14 s means sleeping until 14 s.
                until = std::max(oldestQueuedAt + interval, nextAttempt);
            }
            wake.wait_until(lock, until, [this] { return stopping || !inbox.empty() || flushRequested; });
            if (stopping) {
                break;
            }
            // Swapping empties the inbox in one step, so serialising and file work happen outside
            // the lock and do not hold up `Write`.
            arrived.swap(inbox);
            flush = flushRequested;
            flushRequested = false;
        }
        if (!arrived.empty()) {
            // Only the first record into an empty queue starts the clock; later arrivals must not
            // postpone the batch.
            if (queued.empty()) {
                oldestQueuedAt = Clock::now();
            }
            std::vector<std::string> lines;
            lines.reserve(arrived.size());
            for (const AnalyticsRecord& r : arrived) {
                // Without indentation each record stays on one line, as the queue file needs.
                // Invalid UTF-8 is replaced, where the default handler would throw and end the
                // thread.
                lines.push_back(
                    AnalyticsRecordToJson(r).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
                queued.push_back(lines.back());
            }
            // Appending comes before trimming: `TrimQueue` may rewrite the file from `queued`,
            // which already has these lines, and a later append would duplicate them.
            AppendToQueueFile(lines);
            TrimQueue();
        }
        const auto now = Clock::now();
        const bool due = queued.size() >= settings.batchSize || flush || now >= oldestQueuedAt + interval;
        if (queued.empty() || !due || now < nextAttempt) {
            continue;
        }
        const std::size_t count = std::min(queued.size(), settings.batchSize);
        // The records are already JSON text, so they are joined as they are: A and B give
        // {"events":[A,B]}.
        std::string body = "{\"events\":[";
        for (std::size_t i = 0; i < count; ++i) {
            body += i ? "," : "";
            body += queued[i];
        }
        body += "]}";
        HttpRequest request;
        request.method = HttpRequest::Method::Post;
        request.url = settings.collectorAddress;
        request.body = std::move(body);
        request.timeoutSeconds = settings.timeoutSeconds;
        request.maxResponseBytes = 64 * 1024;
        const HttpResponse response = CurlTransfer::Perform(request, &stopping);
        // A stop during the request leaves the batch in the file, whatever the response was, so
        // the next run sends it again.
        if (stopping) {
            break;
        }
        if (response.ok) {
            queued.erase(queued.begin(), queued.begin() + static_cast<std::ptrdiff_t>(count));
            SaveQueue();
            delivered += count;
            failureStreak = 0;
            nextAttempt = Clock::now();
            oldestQueuedAt = Clock::now();
            continue;
        }
        ++failures;
        ++failureStreak;
        if (failureStreak == 1) {
            engine::Log::Error("Analytics upload failed, retrying with back-off: {}", response.error);
        }
        // With the defaults the waits are 2, 4, 8 and so on up to 256 seconds, then 300 from the
        // ninth failure in a row. Capping the exponent at 30 keeps the power finite in a long
        // outage.
        const double wait =
            std::min(settings.retryMaxSeconds,
                     settings.retryBaseSeconds * std::pow(2.0, std::min(failureStreak - 1, 30)));
        nextAttempt =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
    }
    // Records still in the inbox go to the file so the next run sends them.
    std::vector<std::string> lines;
    {
        std::lock_guard lock(mutex);
        for (const AnalyticsRecord& r : inbox) {
            lines.push_back(
                AnalyticsRecordToJson(r).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        }
        inbox.clear();
    }
    // Only the inbox needs saving here, since the records in `queued` were appended to the file
    // when they arrived.
    if (!lines.empty()) {
        AppendToQueueFile(lines);
    }
}

}
