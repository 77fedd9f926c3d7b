#include "app/App.h"

#include "ads/GdprConsent.h"
#include "app/Autoplay.h"
#include "app/ContentCheck.h"
#include "app/DifficultyReport.h"
#include "app/FrameClock.h"
#include "app/FrameReport.h"
#include "app/GameScene.h"
#include "bot/BotSkill.h"
#include "characters/Enemy.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/ProcessAge.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/ProgramCache.h"
#include "engine/gfx/UiOverlay.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "levels/LevelManager.h"
#include "levels/Stage.h"
#include "platform/AdOverlayPresenter.h"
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
#include "platform/TestAdNetwork.h"
#include "platform/WavFile.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlGamepadHaptics.h"
#include "platform/sdl/SdlWindow.h"
#include "services/RemoteConfigManager.h"
#include "services/SoundBank.h"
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
#include <thread>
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

// Points the content root at `--content-dir` for as long as it lives.
struct ContentFolderScope {
    explicit ContentFolderScope(const std::string& folder) {
        if (!folder.empty()) {
            engine::Paths::SetContentFolder(folder);
        }
    }
    ~ContentFolderScope() { engine::Paths::SetContentFolder({}); }
    ContentFolderScope(const ContentFolderScope&) = delete;
    ContentFolderScope& operator=(const ContentFolderScope&) = delete;
};

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

bool OffscreenDriverChosen() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::string(driver) == "offscreen";
}

}

int App::Main(int argc, const char* const* argv) {
    engine::ProcessAge::MarkMainStart();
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
    if (!parsed.options.writeSoundsDir.empty()) {
        ContentFolderScope contentFolder(parsed.options.contentDir);
        return WriteSounds(parsed.options.writeSoundsDir);
    }
    return Run(parsed.options);
}

int App::WriteSounds(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::vector<std::string> errors;
    const SoundBank bank =
        SoundBank::Synthesize(SoundBank::ReadFolder(SoundDefinition::DefaultFolder(), errors));
    for (const std::string& line : errors) {
        std::fprintf(stderr, "swerve: %s\n", line.c_str());
    }
    int written = 0;
    for (const auto& [name, entry] : bank.Entries()) {
        std::string error;
        const std::string path = (std::filesystem::path(folder) / (name + ".wav")).string();
        if (!platform::WavFile::Write(path, entry.clip, error)) {
            std::fprintf(stderr, "swerve: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s  %.2f s\n", path.c_str(), entry.clip.Seconds());
        ++written;
    }
    std::printf("%d sounds written\n", written);
    return errors.empty() && written > 0 ? 0 : 1;
}

int App::Run(const Options& options) {
    StopSignals signals;
    // Every content file is found through this folder, so it is set before anything is loaded.
    ContentFolderScope contentFolder(options.contentDir);
    engine::Log::SetFile(engine::Paths::LogFile());
    engine::Log::Info("swerve {} starting", SWERVE_VERSION);
    engine::Log::Info("Content from {}", engine::Paths::ContentFolder());

    engine::Engine engine;
    if (options.checkContent) {
        // A content check reads files only: no store, no services, no window.
        engine.AddSystem<engine::Resources>();
        const int status = ContentCheck::Main(engine::Paths::ContentFolder(), stdout);
        engine::Log::SetFile({});
        return status;
    }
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
    const std::string storePath = saveFolder + "/" + platform::SqliteKeyValueStore::FILE_NAME;
    // Opening the store (a new one is written and synced to disk) and making the UI font's atlas are
    // work of their own, done beside the opening of the window, whose driver takes most of the time
    // before the first frame. Each is handed to this thread, the only one that uses it, when joined.
    std::unique_ptr<platform::SqliteKeyValueStore> openedStore;
    std::thread storeOpen([&openedStore, &storePath] {
        openedStore = std::make_unique<platform::SqliteKeyValueStore>(storePath);
    });
    // A window where there is a display; without one, a screenshot (or a run told to use SDL's
    // off-screen driver) still gets real off-screen frames.
    const bool wantWindow = !options.headless && HasDisplay();
    const bool offscreen =
        !wantWindow && (!options.screenshotPath.empty() || (!options.headless && OffscreenDriverChosen()));
    // Where the atlas will be drawn, its mipmaps are worked out here too rather than in the first
    // frame, which uploads it.
    std::thread fontLoad([drawn = wantWindow || offscreen] {
        const std::shared_ptr<const engine::ui::Font> font = engine::ui::Font::Default();
        if (font && drawn) {
            font->Atlas().MipLevels();
        }
    });

    if (options.listNotifications) {
        // The desktop keeps scheduled reminders in the store; this prints them and ends.
        storeOpen.join();
        fontLoad.join();
        platform::StoredLocalNotifications notifications(*openedStore);
        std::fputs(notifications.FormatList().c_str(), stdout);
        std::fflush(stdout);
        engine::Log::SetFile({});
        return 0;
    }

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
    storeOpen.join();
    fontLoad.join();
    platform::SqliteKeyValueStore& store = *openedStore;
    // Pre-answered before anything reads them, as a returning player's save would hold them.
    if (options.startLevel) {
        store.SetInt(LevelManager::LAST_COMPLETED_LEVEL, *options.startLevel - 1);
    }
    if (options.consentGiven) {
        store.SetInt(Ui::GdprConsent::GDPR_ACCEPT, 1);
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
    // A headless run has nobody to listen; without a device the game is just as silent. With a
    // window the device opens after the splash's first frame (the game scene, which plays sounds, is
    // built in a later one): opening it cost that frame several milliseconds for nothing it shows.
    std::unique_ptr<platform::SdlAudio> audio;
    const auto openAudio = [&] {
        audio = std::make_unique<platform::SdlAudio>(!options.headless);
        services.audio = audio.get();
    };
    if (options.headless) {
        openAudio();
    }
    // Ads come from the local test network; with a window it draws them over the game, headless its
    // videos and interstitials close by themselves.
    platform::TestAdNetwork adNetwork(queue, platform::TestAdNetworkSettings{});
    services.adMediation = &adNetwork;
    // The game hears of the window going to the background through the headless core.
    engine::Connection pauseForward = platform::SdlWindow::OnApplicationPause.Subscribe(
        [](bool paused) { engine::Application::SetPaused(paused); });

    // Frames that someone could watch keep real time; so does a run on SDL's off-screen driver, which
    // stands in for a window where there is no display (and is how frame times are measured there).
    // Only an off-screen screenshot steps a fixed time per frame, so the same frame always shows the
    // same picture.
    const bool realTime = window && (!offscreen || options.screenshotPath.empty());
    // Shaders compiled once are loaded as driver binaries on later starts.
    engine::gfx::ProgramCache::SetFolder(engine::Paths::CacheFolder() + "/shaders");
    auto& gfx = engine.AddSystem<engine::gfx::GfxSystem>(std::move(window));
    gfx.SetQualityOverrides(settings.Int(engine::Settings::GRAPHICS_SAMPLES),
                            settings.Float(engine::Settings::GRAPHICS_RENDER_SCALE));
    if (gfx.HasWindow()) {
        engine.AddSystem<engine::gfx::UiOverlay>(gfx);
    }
    engine.AddSystem<engine::ui::EventSystem>();
    std::unique_ptr<platform::AdOverlayPresenter> adOverlay;
    if (gfx.HasWindow()) {
        adOverlay = std::make_unique<platform::AdOverlayPresenter>(adNetwork);
        adNetwork.SetPresenter(adOverlay.get());
    }
    engine.AddSystem<engine::PhysicsWorld>();
    engine.AddSystem<engine::Resources>();

    GameScene game(store, options.sandbox);
    engine::Ref<Splashstrap> splashstrap;
    auto& scenes = engine.AddSystem<engine::SceneManager>();
    scenes.Register(SplashScene::BUILD_INDEX, "Splash", [&](engine::Scene&) {
        SplashScene::Options splash;
        splash.remoteConfigTimeout = settings.Float(engine::Settings::REMOTE_CONFIG_STARTUP_TIMEOUT);
        splashstrap = &SplashScene::Build(splash);
    });
    scenes.Register(Splashstrap::GAME_SCENE_INDEX, "Game", [&](engine::Scene&) { game.Build(); });
    scenes.LoadScene(SplashScene::BUILD_INDEX);

    std::unique_ptr<Autoplay> autoplay;
    if (options.autoplayLevels) {
        autoplay = std::make_unique<Autoplay>(game, *options.autoplayLevels,
                                              ParseBotSkill(options.skill).value_or(BotSkill::Exact));
        autoplay->SetOffers(ParseOfferPolicy(options.offers).value_or(OfferPolicy::Decline));
        // A drawn ad is closed by its button once a rewarded video's countdown has run out.
        autoplay->SetAdClosable(
            [&adNetwork] { return adNetwork.IsShowing() && adNetwork.RemainingSeconds() <= 0.0; });
    }
    const int frames = options.frames.value_or(-1);
    if (!options.screenshotPath.empty() && frames > 0) {
        gfx.RequestScreenshot(options.screenshotPath, frames - 1);
    }
    // Says which level a run (a measured one above all) played: its stages and the people on them.
    engine::Connection levelLine = LevelManager::OnLevelCreated.Subscribe(
        [](const std::vector<engine::Ref<Stage>>& stages, int levelNumber, bool isBonus) {
            std::string names;
            std::size_t defenders = 0;
            for (const engine::Ref<Stage>& stage : stages) {
                if (const Stage* s = stage.Get()) {
                    names += (names.empty() ? "" : ", ") + s->GetGameObject().Name();
                    defenders += s->GetGameObject().GetComponentsInChildren<Enemy>(true).size();
                }
            }
            engine::Log::Info("Level {}{}: {} stages ({}), {} defenders", levelNumber,
                              isBonus ? " (bonus)" : "", stages.size(), names, defenders);
        });
    FrameReport report;
    report.SetRealTime(realTime);
    FrameClock clock;
    // Game time runs from here in a run that keeps real time (frames are not limited before play),
    // so a moment of game time under the canvas is this moment after process start plus that time.
    const double clockStartedAt = engine::ProcessAge::Seconds() - engine::Time::TimeSinceStart();
    bool configMarked = false;
    bool inPlay = false;
    engine::Connection inputReady = Splashstrap::OnGameSceneLoad.Subscribe([&report, &clock, &inPlay]() {
        report.SetInputReady(engine::ProcessAge::Seconds());
        clock.LimitFrames();
        inPlay = true;
    });
    int status = 0;
    {
        using Steady = std::chrono::steady_clock;
        const Steady::time_point started = Steady::now();
        const auto elapsed = [&] { return std::chrono::duration<double>(Steady::now() - started).count(); };
        Steady::time_point frameStart = Steady::now();
        for (int frame = 0; frames < 0 || frame < frames; ++frame) {
            if (stopRequested || engine.QuitRequested()) {
                break;
            }
            engine.Tick(realTime ? clock.Next() : HEADLESS_FRAME);
            const Steady::time_point frameEnd = Steady::now();
            if (frame == 0) {
                report.SetFirstFrame(engine::ProcessAge::Seconds());
                if (!audio) {
                    openAudio();
                }
            }
            // Every frame is kept for the percentiles, so only a run that prints them keeps them: an
            // endless run would otherwise grow by a record per frame.
            if (options.fpsReport) {
                FrameReport::Frame f;
                f.total = std::chrono::duration<double>(frameEnd - frameStart).count();
                f.submit = gfx.LastSubmitSeconds();
                f.present = gfx.LastPresentSeconds();
                f.logic = std::max(0.0, f.total - f.submit - f.present);
                f.inPlay = inPlay;
                report.AddFrame(f);
                // Twice a second of play: what the game holds while it runs, beside its peak.
                if (inPlay && frame % 30 == 0) {
                    if (const std::optional<FrameReport::Resident> resident = FrameReport::ReadResident()) {
                        report.AddResidentSample(resident->now);
                    }
                }
            }
            frameStart = frameEnd;
            if (options.fpsReport && !configMarked && splashstrap.IsValid() &&
                splashstrap->LoadingStarted()) {
                configMarked = true;
                report.SetConfigReady(clockStartedAt + splashstrap->BarStartedAt(),
                                      Splashstrap::PROGRESS_SECONDS + Splashstrap::FADE_SECONDS,
                                      splashstrap->RemoteConfigTimedOut());
            }
            if (autoplay) {
                autoplay->Update();
                if (autoplay->TakeLevelEnded()) {
                    std::fprintf(stderr, "%s\n", autoplay->ProgressLine(elapsed()).c_str());
                }
                if (autoplay->IsDone()) {
                    break;
                }
            }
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
        if (autoplay) {
            std::printf("%s\n", autoplay->Summary().c_str());
            if (!autoplay->Failure().empty()) {
                status = 1;
            }
            std::printf("%s\n", autoplay->Ledger().Summary().c_str());
            // The ledger is held against the saved data as a next start of the game would read it.
            const platform::SqliteKeyValueStore reopened(storePath);
            const std::vector<std::string> differences = autoplay->Ledger().Compare(reopened);
            if (!differences.empty()) {
                std::string line;
                for (const std::string& difference : differences) {
                    line += (line.empty() ? "" : "; ") + difference;
                }
                std::printf("autoplay: the saved economy does not match what the game gave: %s\n",
                            line.c_str());
                engine::Log::Error("Autoplay: the saved economy does not match what the game gave: {}", line);
                status = 1;
            }
            if (!options.reportPath.empty() &&
                !DifficultyReport::Write(autoplay->Record(), options.reportPath)) {
                status = 1;
            }
        }
        if (options.fpsReport) {
            std::fputs(report.Format().c_str(), stdout);
        }
        std::fflush(stdout);
    }
    adOverlay.reset();
    services = platform::PlatformServices{};
    Managers::RemoteConfigManager::ClearInstance();
    engine::Log::Info("swerve ended");
    engine::Log::SetFile({});
    return status;
}

}
