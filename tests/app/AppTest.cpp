#include "app/App.h"
#include "app/AppSandbox.h"
#include "app/CommandLine.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Tweens.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StoredLocalNotifications.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app::App;
using app::AppOptions;
using app::AppSandbox;
using app::CommandLine;

TEST(CommandLine, ReadsEveryFlagInBothForms) {
    auto r = CommandLine::Parse({"--headless", "--frames", "600", "--seed=42", "--save-dir", "/tmp/s",
                                 "--settings=/tmp/a.json", "--screenshot", "shot.png", "--list-notifications",
                                 "--set", "ads.appKey=0123abcd", "--set=links.storePage=", "--frames=5"});
    ASSERT_TRUE(r.Ok()) << r.error;
    const AppOptions& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 5);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.saveDir, "/tmp/s");
    EXPECT_EQ(o.settingsFile, "/tmp/a.json");
    EXPECT_EQ(o.screenshotPath, "shot.png");
    EXPECT_TRUE(o.listNotifications);
    EXPECT_FALSE(o.help);
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(o.settingValues, (std::vector<Pair>{{"ads.appKey", "0123abcd"}, {"links.storePage", ""}}));

    auto empty = CommandLine::Parse(std::vector<std::string>{});
    ASSERT_TRUE(empty.Ok());
    EXPECT_FALSE(empty.options.headless);
    EXPECT_FALSE(empty.options.frames.has_value());
    EXPECT_FALSE(empty.options.seed.has_value());
    EXPECT_TRUE(CommandLine::Parse({"--help"}).options.help);
    EXPECT_EQ(CommandLine::Parse({"--seed", "18446744073709551615"}).options.seed, 18446744073709551615u);
}

TEST(CommandLine, RefusesBadFlagsAndValues) {
    const std::vector<std::vector<std::string>> bad = {
        {"--fullscreen"},    {"game"},
        {"--frames"},        {"--frames", "-1"},
        {"--frames", "ten"}, {"--frames=3x"},
        {"--seed", "-5"},    {"--seed", "18446744073709551616"},
        {"--save-dir"},      {"--settings="},
        {"--headless=yes"},  {"--set", "noequals"},
        {"--set", "=value"}, {"--save-dir", "--headless"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        auto r = CommandLine::Parse(args);
        EXPECT_FALSE(r.Ok());
    }
    EXPECT_NE(CommandLine::Usage().find("--frames N"), std::string::npos);
}

class Folders : public testing::Test {
protected:
    Folders() {
        std::string pattern = (fs::temp_directory_path() / "swerve-app-XXXXXX").string();
        root = mkdtemp(pattern.data());
        engine::Paths::SetDataFolder(root + "/data");
        engine::Paths::SetStateFolder(root + "/state");
        engine::Paths::SetConfigFolder(root + "/config");
        engine::Log::SetConsole(false);
    }
    ~Folders() override {
        engine::Log::SetConsole(true);
        engine::Paths::SetDataFolder({});
        engine::Paths::SetStateFolder({});
        engine::Paths::SetConfigFolder({});
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Runs the program with `args` and answers its exit status and its standard output.
    std::pair<int, std::string> Run(std::vector<std::string> args) {
        args.insert(args.begin(), "swerve");
        std::vector<const char*> argv;
        for (const auto& a : args) {
            argv.push_back(a.c_str());
        }
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int status = App::Main(int(argv.size()), argv.data());
        testing::internal::GetCapturedStderr();
        return {status, testing::internal::GetCapturedStdout()};
    }
    std::string root;
};

TEST_F(Folders, HeadlessRunCountsItselfInTheStoreAndLogsToTheStateFolder) {
    auto [status, out] = Run({"--headless", "--frames", "90", "--seed", "7", "--save-dir", root + "/save"});
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("sandbox: 90 frames, 300 objects alive"), std::string::npos) << out;
    EXPECT_NE(out.find("run 1,"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(root + "/state/swerve.log"));
    EXPECT_FALSE(fs::exists(root + "/data/swerve.db"));

    auto [again, out2] = Run({"--headless", "--frames=90", "--seed=7", "--save-dir=" + root + "/save"});
    EXPECT_EQ(again, 0);
    EXPECT_NE(out2.find("run 2,"), std::string::npos) << out2;
    platform::SqliteKeyValueStore store(root + "/save/swerve.db");
    EXPECT_EQ(store.GetInt(AppSandbox::RUNS_KEY), 2);
}

TEST_F(Folders, SameSeedGivesTheSameRunAndAnotherSeedAnother) {
    auto state = [&](const std::string& seed) {
        auto [status, out] = Run({"--headless", "--frames", "120", "--seed", seed});
        EXPECT_EQ(status, 0);
        auto at = out.find("state ");
        return at == std::string::npos ? std::string() : out.substr(at);
    };
    const std::string first = state("11");
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(state("11"), first);
    EXPECT_NE(state("12"), first);
}

TEST_F(Folders, BadSettingValueOnTheCommandLineIsAUsageError) {
    EXPECT_EQ(Run({"--headless", "--frames", "1", "--set", "no.such.key=1"}).first, App::USAGE_ERROR);
    EXPECT_EQ(Run({"--headless", "--frames", "1", "--set", "physics.fixedStep=fast"}).first,
              App::USAGE_ERROR);
    EXPECT_EQ(Run({"--frames", "many"}).first, App::USAGE_ERROR);
    auto [status, out] = Run({"--help"});
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("ads.appKey"), std::string::npos);
}

TEST_F(Folders, BrokenSettingsFileLeavesDefaultsAndTheRunGoesOn) {
    std::ofstream(root + "/bad.json") << "{ \"physics\": ";
    auto [status, out] = Run({"--headless", "--frames", "3", "--settings", root + "/bad.json"});
    EXPECT_EQ(status, 0);
    std::ifstream log(root + "/state/swerve.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("bad.json is not valid JSON"), std::string::npos) << text;
}

TEST_F(Folders, UnboundedRunStopsCleanlyOnSigterm) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        const char* argv[] = {"swerve", "--headless", "--seed", "3"};
        _exit(App::Main(4, argv));
    }
    close(fds[1]);
    // Let it run until the game scene is up (the log says so), however busy the machine is.
    auto gameSceneUp = [&] {
        std::ifstream log(root + "/state/swerve.log");
        std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        return text.find("Game scene built") != std::string::npos;
    };
    for (int i = 0; i < 1000 && !gameSceneUp(); ++i) {
        usleep(10000);
    }
    usleep(50000);
    kill(child, SIGTERM);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, std::size_t(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(out.find("300 objects alive"), std::string::npos) << out;
}

TEST(AppSandbox, ReplacesObjectsWhileKeepingTheirNumber) {
    engine::Engine engine;
    engine::Random::InitState(5);
    platform::MemoryKeyValueStore store;
    {
        AppSandbox sandbox(store, 40);
        EXPECT_EQ(sandbox.ObjectsAlive(), 40);
        EXPECT_EQ(sandbox.RunNumber(), 1);
        const auto before = sandbox.StateHash();
        engine.RunFrames(120);
        EXPECT_EQ(sandbox.ObjectsAlive(), 40);
        EXPECT_EQ(sandbox.Root()->GetTransform().ChildCount(), 40u);
        EXPECT_GE(sandbox.Replaced(), 7);
        EXPECT_NE(sandbox.StateHash(), before);
        // One tween per object, growing or breathing; those of replaced objects died with them.
        EXPECT_EQ(engine::Tweens::ActiveCount(), 40);
        int breathing = 0;
        for (const engine::Transform* child : sandbox.Root()->GetTransform().Children()) {
            const float scale = child->LocalScale().x;
            EXPECT_LE(scale, 1.26f);
            breathing += scale > 1.001f ? 1 : 0;
        }
        EXPECT_GT(breathing, 20);
    }
    EXPECT_EQ(engine.ActiveScene().ObjectCount(), 0u);
    store.SetInt(AppSandbox::RUNS_KEY, std::numeric_limits<std::int32_t>::max());
    engine::Log::SetConsole(false);
    {
        AppSandbox last(store, 1);
        EXPECT_EQ(last.RunNumber(), std::numeric_limits<std::int32_t>::max()) << "held, not wrapped";
    }
    store.SetFailWrites(true);
    AppSandbox uncounted(store, 1);
    engine::Log::SetConsole(true);
    EXPECT_EQ(uncounted.RunNumber(), 0);
    EXPECT_EQ(store.GetInt(AppSandbox::RUNS_KEY), std::numeric_limits<std::int32_t>::max());
}

}

TEST_F(Folders, ListNotificationsPrintsTheStoredSchedulesAndRunsNoGame) {
    {
        platform::SqliteKeyValueStore store(root + "/save/swerve.db");
        platform::StoredLocalNotifications notifications(store);
        platform::RepeatingNotification reminder;
        reminder.id = 3;
        reminder.title = "Swerve";
        reminder.text = "Your kick is waiting";
        reminder.firstDelaySeconds = 3600;
        reminder.periodSeconds = 86400;
        ASSERT_TRUE(notifications.ScheduleRepeating(reminder));
    }
    auto [status, out] = Run({"--list-notifications", "--save-dir", root + "/save"});
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("Your kick is waiting"), std::string::npos) << out;
    EXPECT_EQ(out.find("sandbox:"), std::string::npos) << out;
}
