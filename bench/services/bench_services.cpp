/*
 * Measures what the caller pays to log one analytics event through a DesktopAnalytics whose only
 * sink writes to a file. The same name and parameters are logged on every pass, so building them
 * is not timed. The sink's file sits in a temporary folder named after the process id, which is
 * removed before and after the run.
 */
#include "platform/DesktopAnalytics.h"
#include "platform/JsonLinesFileSink.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

// What the game pays on the frame for one event: the cloud analytics call with the caller's
// parameters plus the standard ones (20 in all), copied into a record and queued for the file thread.
void BM_AnalyticsLogEvent_FileSink(benchmark::State& state) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("swerve-bench-" + std::to_string(::getpid()));
    // Removing a folder that does not exist is no error, so a first run passes here too.
    std::filesystem::remove_all(folder);
    {
        // Declared before the analytics, which hold its address, and so destroyed after them; the
        // inner block ends both before the folder goes.
        platform::JsonLinesFileSink sink((folder / platform::JsonLinesFileSink::FILE_NAME).string());
        platform::DesktopAnalytics analytics(std::make_shared<platform::MainThreadQueue>(), {&sink});
        platform::AnalyticsParameters parameters = {
            {"stages_number", 3.0},
            {"stages_name", std::string("Field_Easy_04")},
            {"level_attempts_count", 2.0},
            {"level_revives_count", 1.0},
            {"session_revives_count", 1.0},
            {"session_attempts_count", 5.0},
            {"placement", std::string("revive")},
            {"error", std::string("no internet")},
            {"app_version", std::string("0.1.0")},
            {"device_model", std::string("Desktop x86_64")},
            {"device_os", std::string("Linux 6.1.0")},
            {"device_IDFA", std::string("5f0c2a0e-2b1d-4c7e-9f3a-1d2e3f4a5b6c")},
            {"country", std::string("germany")},
            {"open_day", std::string("2026-12-22")},
            {"open_timestamp", 1798000000000.0},
            {"event_timestamp", 1798000012345.0},
            {"level_number", 12.0},
            {"character", std::string("Striker")},
            {"session_id", 7.0},
            {"coins", 1250.0},
        };
        for (auto _ : state) {
            analytics.LogEvent("LEVEL_COMPLETED", parameters);
        }
        // One pass logs one event, so items per second reads as events per second.
        state.SetItemsProcessed(state.iterations());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AnalyticsLogEvent_FileSink);

}
