#pragma once

#include "engine/core/Log.h"

#include <string>
#include <utility>
#include <vector>

namespace test_support {

/// Collects the log's lines while it lives, error lines in `errors` and the others in `infos`, and
/// keeps them off the console; when destroyed it puts the previous observer back and turns the
/// console on again, so a test that stops early leaves no observer behind.
class LogCapture {
public:
    LogCapture()
        : previous(engine::Log::SetObserver([this](engine::Log::Kind kind, const std::string& line) {
              (kind == engine::Log::Kind::Error ? errors : infos).push_back(line);
          })) {
        engine::Log::SetConsole(false);
    }
    ~LogCapture() {
        engine::Log::SetConsole(true);
        engine::Log::SetObserver(std::move(previous));
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Error lines, oldest first.
    std::vector<std::string> errors;
    /// Info lines, oldest first.
    std::vector<std::string> infos;

private:
    engine::Log::Observer previous;
};

}
