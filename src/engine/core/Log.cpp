/*
 * Sends info and error lines through Write, which flattens the text and passes it to stderr, the
 * log file and an observer. One mutex guards the shared state that the setters change.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool console = true;
    Log::Observer observer;
};

LogState& State() {
    static LogState state;
    return state;
}

void Write(Log::Kind kind, std::string_view line) {
    LogState& s = State();
    // A line is one line: embedded newlines would split an entry in two.
    std::string text(line);
    // Each character is replaced on its own, so "\r\n" becomes two spaces.
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    Log::Observer observer;
    {
        std::lock_guard lock(s.mutex);
        const char* prefix = kind == Log::Kind::Error ? "error: " : "";
        if (s.console) {
            std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
        }
        if (s.file) {
            std::fprintf(s.file, "%s%s\n", prefix, text.c_str());
            // Flushed per line, so entries already written survive a crash of the program.
            std::fflush(s.file);
        }
        observer = s.observer;
    }
    // Called on a copy after the lock is released, so an observer may itself log or call
    // SetObserver without deadlock.
    if (observer) {
        observer(kind, text);
    }
}

}

void Log::Info(std::string_view line) {
    Write(Kind::Info, line);
}
void Log::Error(std::string_view line) {
    Write(Kind::Error, line);
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::FILE* opened = nullptr;
    if (!path.empty()) {
        std::error_code ec;
        // The error is ignored here, because a missing folder makes fopen fail and that is
        // reported below.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        opened = std::fopen(path.c_str(), "a");
    }
    {
        std::lock_guard lock(s.mutex);
        if (s.file) {
            std::fclose(s.file);
        }
        s.file = opened;
    }
    // Reported outside the lock, since Error takes the same mutex. The previous file is closed by
    // then even if the new one failed to open.
    if (!path.empty() && !opened) {
        Error("Cannot open log file {}", path);
        return false;
    }
    return true;
}

void Log::SetConsole(bool on) {
    std::lock_guard lock(State().mutex);
    State().console = on;
}

Log::Observer Log::SetObserver(Observer observer) {
    std::lock_guard lock(State().mutex);
    Observer old = std::move(State().observer);
    State().observer = std::move(observer);
    return old;
}

}
