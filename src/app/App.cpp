#include "app/App.h"

#include "app/AppSandbox.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "platform/SqliteKeyValueStore.h"

#include <fmt/format.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace app {
namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) {
    stopRequested = 1;
}

// Installs the stop handlers for the life of the run and puts the earlier ones back after.
class StopSignals {
public:
    StopSignals() {
        stopRequested = 0;
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInt);
        sigaction(SIGTERM, &action, &previousTerm);
    }
    ~StopSignals() {
        sigaction(SIGINT, &previousInt, nullptr);
        sigaction(SIGTERM, &previousTerm, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction previousInt {};
    struct sigaction previousTerm {};
};

void PrintUsage(std::FILE* to) {
    std::fputs(CommandLine::Usage().c_str(), to);
}

void PrintSettings(const engine::Settings& settings) {
    std::puts("\nsettings (JSON file keys, nested objects join with dots; also --set KEY=VALUE):");
    for (const engine::SettingSpec* spec : settings.Declarations()) {
        std::string shown =
            spec->secret ? engine::Settings::SECRET_SHOWN
                         : std::visit([](const auto& v) { return fmt::format("{}", v); }, spec->defaultValue);
        std::printf("  %-30s %s (default %s)\n", spec->key.c_str(), spec->help.c_str(),
                    shown.empty() ? "\"\"" : shown.c_str());
    }
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}

int App::Main(int argc, const char* const* argv) {
    CommandLine::Result parsed = CommandLine::Parse(argc, argv);
    if (!parsed.Ok()) {
        std::fprintf(stderr, "swerve: %s\n", parsed.error.c_str());
        PrintUsage(stderr);
        return USAGE_ERROR;
    }
    if (parsed.options.help) {
        PrintUsage(stdout);
        engine::Settings settings;
        PrintSettings(settings);
        return 0;
    }
    return Run(parsed.options);
}

int App::Run(const AppOptions& options) {
    StopSignals signals;
    engine::Log::SetFile(engine::Paths::LogFile());
    engine::Log::Info("swerve {} starting", SWERVE_VERSION);

    engine::Engine engine;
    engine::Settings settings;
    settings.Load(options.settingsFile);
    for (const auto& [key, value] : options.settingValues) {
        if (!settings.Override(key, value)) {
            PrintUsage(stderr);
            engine::Log::SetFile({});
            return USAGE_ERROR;
        }
    }
    engine::Time::SetFixedDeltaTime(settings.Float(engine::Settings::PHYSICS_FIXED_STEP));

    const std::string saveFolder = options.saveDir.empty() ? engine::Paths::DataFolder() : options.saveDir;
    platform::SqliteKeyValueStore store(saveFolder + "/" + platform::SqliteKeyValueStore::FILE_NAME);

    const std::uint64_t seed =
        options.seed ? *options.seed : (std::uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
    engine::Random::InitState(seed);
    engine::Log::Info("Random seed {}", seed);

    if (!options.headless && HasDisplay()) {
        // The drawing layer is not part of this build yet, so a display changes nothing.
        engine::Log::Info("No window in this build; running headless");
    }

    int status = 0;
    {
        AppSandbox sandbox(store);
        const int frames = options.frames.value_or(-1);
        for (int frame = 0; frames < 0 || frame < frames; ++frame) {
            if (stopRequested || engine.QuitRequested()) {
                break;
            }
            engine.Tick(HEADLESS_FRAME);
        }
        if (stopRequested) {
            engine::Log::Info("Stopped by a signal");
        }
        std::printf("%s\n", sandbox.Summary().c_str());
        std::fflush(stdout);
    }
    engine::Log::Info("swerve ended");
    engine::Log::SetFile({});
    return status;
}

}
