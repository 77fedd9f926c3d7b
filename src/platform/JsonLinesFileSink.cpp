/*
 * Appends analytics records to a file from a background thread. Write puts a record in the shared
 * pending list; Loop takes the whole list under the mutex and hands it to WriteOut after releasing
 * the lock, so callers do not wait for the disk. ReadAll goes the other way, from a file back to
 * records. The thread exists only when the file could be opened, which is why the destructor,
 * Write and Flush test fd first.
 */
#include "platform/JsonLinesFileSink.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace platform {

std::string JsonLinesFileSink::DefaultPath() {
    return (std::filesystem::path(engine::Paths::DataFolder()) / FILE_NAME).string();
}

JsonLinesFileSink::JsonLinesFileSink(std::string filePath) : path(std::move(filePath)) {
    // With an error code a folder that cannot be created does not throw; the open below then fails
    // and is logged.
    std::error_code ec;
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
    }
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        engine::Log::Error("Cant open the analytics file {}: {}", path, std::strerror(errno));
        return;
    }
    // A line torn by a killed process must not swallow the first line of this run.
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        char last = 0;
        // fd is write-only, so the last byte is read through a second descriptor.
        const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (reader >= 0) {
            // Once closed by this newline, the torn text is a line of its own for ReadAll, and
            // still a whole record if only its newline was missing.
            if (pread(reader, &last, 1, st.st_size - 1) == 1 && last != '\n') {
                [[maybe_unused]] const ssize_t n = ::write(fd, "\n", 1);
            }
            ::close(reader);
        }
    }
    // Started last because Loop uses fd without the lock.
    thread = std::thread([this] { Loop(); });
}

JsonLinesFileSink::~JsonLinesFileSink() {
    if (fd < 0) {
        return;
    }
    {
        // Taking the mutex keeps the flag from being set between Loop's test of its condition and
        // its going to sleep, where the notification would be lost.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    // The thread still writes its last batch to fd, so the join comes before the close.
    thread.join();
    ::close(fd);
}

void JsonLinesFileSink::Write(AnalyticsRecord record) {
    if (fd < 0) {
        return;
    }
    bool full = false;
    {
        std::lock_guard lock(mutex);
        // Numbered under the same lock as the push, so sequence order is also queue order. Each
        // sink counts from 0.
        record.sequence = nextSequence++;
        pending.push_back(std::move(record));
        full = pending.size() >= BATCH_SIZE;
    }
    if (full) {
        wake.notify_one();
    }
}

// Only asks for an early write; it returns without waiting for it.
void JsonLinesFileSink::Flush() {
    if (fd < 0) {
        return;
    }
    {
        std::lock_guard lock(mutex);
        flushRequested = true;
    }
    wake.notify_one();
}

void JsonLinesFileSink::Loop() {
    std::vector<AnalyticsRecord> batch;
    for (;;) {
        bool last = false;
        {
            std::unique_lock lock(mutex);
            // Also returns when the interval runs out, so three lone records are written after
            // about 200 ms. A Flush made during a write is not lost: its flag is still set at the
            // next wait.
            wake.wait_for(lock, FLUSH_INTERVAL,
                          [this] { return stopping || flushRequested || pending.size() >= BATCH_SIZE; });
            batch.swap(pending);
            flushRequested = false;
            // Read under the same lock as the swap, so what was queued before the stop is in this
            // final batch.
            last = stopping;
        }
        WriteOut(batch);
        batch.clear();
        if (last) {
            return;
        }
    }
}

void JsonLinesFileSink::WriteOut(std::vector<AnalyticsRecord>& batch) {
    if (batch.empty()) {
        return;
    }
    std::string text;
    text.reserve(batch.size() * 256);
    for (const AnalyticsRecord& r : batch) {
        // Text that is not valid UTF-8 gets replacement characters; the default handler would
        // throw, and an exception leaving the thread ends the process.
        text += AnalyticsRecordToJson(r).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        text += '\n';
    }
    std::size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text: if 600 of 1000 bytes went out, the next round
        // offers the 400 from offset 600.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            engine::Log::Error("Cant write the analytics file {}: {}", path, std::strerror(errno));
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

std::vector<AnalyticsRecord> JsonLinesFileSink::ReadAll(const std::string& filePath) {
    std::vector<AnalyticsRecord> records;
    std::ifstream in(filePath, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < content.size()) {
        const auto end = content.find('\n', start);
        // Blank lines count too, so the logged number matches the line in the file.
        ++lineNumber;
        if (end == std::string::npos) {
            // No newline yet: the writer was stopped inside this line.
            break;
        }
        const std::string line = content.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            continue;
        }
        std::string error;
        auto record = AnalyticsRecordFromJson(
            engine::DataReader::Parse(line, filePath, error).value_or(nlohmann::json::value_t::discarded));
        if (!record) {
            engine::Log::Error("Analytics file {} line {} is not an analytics record", filePath, lineNumber);
            continue;
        }
        records.push_back(std::move(*record));
    }
    return records;
}

}
