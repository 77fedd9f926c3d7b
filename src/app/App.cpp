#include "app/App.h"

#include "app/GameScene.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/UiOverlay.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "platform/CurlHttpClient.h"
#include "platform/DesktopAnalytics.h"
#include "platform/DesktopAppInfo.h"
#include "platform/HttpBatchUploader.h"
#include "platform/HttpGeolocationClient.h"
#include "platform/HttpRemoteConfigClient.h"
#include "platform/JsonLinesFileSink.h"
#include "platform/PlatformServices.h"
#include "platform/SaveFolderLock.h"
#include "platform/ServicePump.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StoredLocalNotifications.h"
#include "platform/sdl/SdlGamepadHaptics.h"
#include "platform/sdl/SdlWindow.h"
#include "services/RemoteConfigManager.h"
#include "shell/SplashScene.h"
#include "shell/Splashstrap.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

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
    for (const engine::SettingDeclaration* declaration : settings.Declarations()) {
        std::string shown =
            declaration->secret
                ? engine::Settings::SECRET_SHOWN
                : std::visit([](const auto& v) { return fmt::format("{}", v); }, declaration->defaultValue);
        std::printf("  %-30s %s (default %s)\n", declaration->key.c_str(), declaration->help.c_str(),
                    shown.empty() ? "\"\"" : shown.c_str());
    }
}

// Real seconds between frames of a windowed run, clamped so a stall does not fling the game ahead.
class FrameClock {
public:
    float Next() {
        const auto now = std::chrono::steady_clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        return std::clamp(dt, 0.0f, 0.1f);
    }

private:
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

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

int App::Run(const Options& options) {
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
    // A second copy on the same folder would overwrite the first one's progress with its own.
    platform::SaveFolderLock folderLock(saveFolder);
    if (folderLock.GetState() == platform::SaveFolderLock::State::InUse) {
        engine::Log::Error("Save folder {}: {}; this copy stops and leaves it alone", saveFolder,
                           folderLock.Failure());
        engine::Log::SetFile({});
        return SAVE_FOLDER_IN_USE;
    }
    if (!folderLock.IsHeld()) {
        engine::Log::Error("Save folder {}: {}; a second copy of the game would not be kept off it",
                           saveFolder, folderLock.Failure());
    }
    platform::SqliteKeyValueStore store(saveFolder + "/" + platform::SqliteKeyValueStore::FILE_NAME);

    if (options.listNotifications) {
        // The desktop keeps scheduled reminders in the store; this prints them and ends.
        platform::StoredLocalNotifications notifications(store);
        std::fputs(notifications.FormatList().c_str(), stdout);
        std::fflush(stdout);
        engine::Log::SetFile({});
        return 0;
    }

    const std::uint64_t seed =
        options.seed ? *options.seed : (std::uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
    engine::Random::InitState(seed);
    engine::Log::Info("Random seed {}", seed);

    // Outside services: completions come back on the main thread through the pump.
    platform::MainThreadQueuePtr queue = engine.AddSystem<platform::ServicePump>().Queue();
    platform::CurlHttpClient http(queue);
    platform::RemoteConfigSettings remoteSettings;
    remoteSettings.address = settings.String(engine::Settings::REMOTE_CONFIG_ADDRESS);
    platform::HttpRemoteConfigClient remoteConfig(http, store, queue, remoteSettings);
    platform::PlatformServices& services = platform::PlatformServices::Current();
    services.store = &store;
    services.remoteConfig = &remoteConfig;

    // Analytics: every service call becomes a record in a local file and, when a collector is
    // configured, in the upload queue.
    platform::JsonLinesFileSink analyticsFile(saveFolder + "/" + platform::JsonLinesFileSink::FILE_NAME);
    platform::AnalyticsUploadSettings upload;
    upload.collectorAddress = settings.String(engine::Settings::ANALYTICS_COLLECTOR_ADDRESS);
    upload.queuePath =
        saveFolder + "/" +
        std::filesystem::path(platform::HttpBatchUploader::DefaultQueuePath()).filename().string();
    platform::HttpBatchUploader uploader(upload);
    std::vector<platform::IAnalyticsSink*> sinks{&analyticsFile};
    if (uploader.IsEnabled()) {
        sinks.push_back(&uploader);
    }
    platform::DesktopAnalytics analytics(queue, sinks);
    platform::DesktopAppInfo appInfo(store, queue);
    platform::GeolocationSettings geolocationSettings;
    geolocationSettings.host = settings.String(engine::Settings::ANALYTICS_GEOLOCATION_HOST);
    platform::HttpGeolocationClient geolocation(http, queue, geolocationSettings);
    services.appInfo = &appInfo;
    services.geolocation = geolocationSettings.host.empty() ? nullptr : &geolocation;
    services.socialAppEvents = &analytics;
    services.metrics = &analytics;
    services.engineAnalytics = &analytics;
    services.cloudAnalytics = &analytics;
    services.attribution = &analytics;
    // Reminders are kept in the store for the listing command; haptics rumble a game controller.
    platform::StoredLocalNotifications localNotifications(store);
    platform::SdlGamepadHaptics haptics;
    services.localNotifications = &localNotifications;
    services.haptics = &haptics;
    // The game hears of the window going to the background through the headless core.
    engine::Connection pauseForward = platform::SdlWindow::OnApplicationPause.Subscribe(
        [](bool paused) { engine::Application::SetPaused(paused); });

    // A window where there is a display; without one, a screenshot still gets a real off-screen frame.
    const bool wantWindow = !options.headless && HasDisplay();
    const bool offscreen = !wantWindow && !options.screenshotPath.empty();
    std::unique_ptr<platform::SdlWindow> window;
    if (wantWindow || offscreen) {
        platform::WindowOptions windowOptions;
        windowOptions.hidden = offscreen;
        windowOptions.allowOffscreen = offscreen;
        window = platform::SdlWindow::Create(windowOptions);
        if (!window) {
            engine::Log::Info("No window could be opened; running headless");
        }
    }
    if (!window) {
        engine::Screen::SetSize(HEADLESS_WIDTH, HEADLESS_HEIGHT);
    }
    const bool realTime = window && !offscreen;
    auto& gfx = engine.AddSystem<engine::gfx::GfxSystem>(std::move(window));
    if (gfx.HasWindow()) {
        engine.AddSystem<engine::gfx::UiOverlay>(gfx);
    }
    engine.AddSystem<engine::ui::EventSystem>();
    engine.AddSystem<engine::PhysicsWorld>();
    engine.AddSystem<engine::Resources>();

    GameScene game(store);
    auto& scenes = engine.AddSystem<engine::SceneManager>();
    scenes.Register(SplashScene::BUILD_INDEX, "Splash", [&](engine::Scene&) {
        SplashScene::Options splash;
        splash.remoteConfigTimeout = settings.Float(engine::Settings::REMOTE_CONFIG_STARTUP_TIMEOUT);
        SplashScene::Build(splash);
    });
    scenes.Register(Splashstrap::GAME_SCENE_INDEX, "Game", [&](engine::Scene&) { game.Build(); });
    scenes.LoadScene(SplashScene::BUILD_INDEX);

    const int frames = options.frames.value_or(-1);
    if (!options.screenshotPath.empty() && frames > 0) {
        gfx.RequestScreenshot(options.screenshotPath, frames - 1);
    }
    int status = 0;
    {
        FrameClock clock;
        for (int frame = 0; frames < 0 || frame < frames; ++frame) {
            if (stopRequested || engine.QuitRequested()) {
                break;
            }
            engine.Tick(realTime ? clock.Next() : HEADLESS_FRAME);
        }
        if (stopRequested) {
            engine::Log::Info("Stopped by a signal");
        }
        if (!options.screenshotPath.empty() && frames <= 0) {
            // An open-ended run keeps its last look: one more frame, captured.
            gfx.RequestScreenshot(options.screenshotPath, 0);
            engine.Tick(HEADLESS_FRAME);
        }
        if (!options.screenshotPath.empty() && gfx.LastScreenshot().empty()) {
            engine::Log::Error("No screenshot was written to {}", options.screenshotPath);
            status = 1;
        }
        std::printf("%s\n", game.Summary().c_str());
        std::fflush(stdout);
    }
    services = platform::PlatformServices{};
    Managers::RemoteConfigManager::ClearInstance();
    engine::Log::Info("swerve ended");
    engine::Log::SetFile({});
    return status;
}

}
