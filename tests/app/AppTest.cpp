/*
 * Checks the program from its command line inwards: flag parsing, whole runs through App::Main
 * judged by exit status, output, log and save store, the content check, and the sandbox by itself.
 * The tests that run the program share a fixture that points the engine's folders into a temporary
 * one. Runs happen inside the test process, except where a test needs a signal or a second live
 * copy; those fork a child, which StartInChild launches and Stop must end, since Stop also closes
 * the pipe and collects the child.
 */
#include "app/App.h"
#include "app/CommandLine.h"
#include "app/Sandbox.h"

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
using app::CommandLine;
using app::Options;
using app::Sandbox;

// Both spellings, a flag followed by its value and a flag joined to it by an equals sign, are
// mixed in one command line.
TEST(CommandLine, ReadsEveryFlagInBothForms) {
    auto r = CommandLine::Parse({"--headless",
                                 "--frames",
                                 "600",
                                 "--seed=42",
                                 "--save-dir",
                                 "/tmp/s",
                                 "--content-dir=/opt/swerve/content",
                                 "--settings=/tmp/a.json",
                                 "--screenshot",
                                 "shot.png",
                                 "--list-notifications",
                                 "--set",
                                 "ads.appKey=0123abcd",
                                 "--set=links.storePage=",
                                 "--frames=5",
                                 "--write-sounds",
                                 "/tmp/w",
                                 "--level",
                                 "13",
                                 "--consent"});
    ASSERT_TRUE(r.Ok()) << r.error;
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    // The flag is given twice, first with 600 and then with 5, and the later value wins.
    EXPECT_EQ(o.frames, 5);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.saveDir, "/tmp/s");
    EXPECT_EQ(o.contentDir, "/opt/swerve/content");
    EXPECT_EQ(o.settingsFile, "/tmp/a.json");
    EXPECT_EQ(o.screenshotPath, "shot.png");
    EXPECT_TRUE(o.listNotifications);
    EXPECT_EQ(o.writeSoundsDir, "/tmp/w");
    EXPECT_EQ(o.startLevel, 13);
    EXPECT_TRUE(o.consentGiven);
    EXPECT_FALSE(o.help);
    using Pair = std::pair<std::string, std::string>;
    // Each pair is split at its equals sign and kept in command line order. An empty value is
    // legal here, so links.storePage is set to an empty text rather than refused.
    EXPECT_EQ(o.settingValues, (std::vector<Pair>{{"ads.appKey", "0123abcd"}, {"links.storePage", ""}}));

    auto empty = CommandLine::Parse(std::vector<std::string>{});
    ASSERT_TRUE(empty.Ok());
    EXPECT_FALSE(empty.options.headless);
    // Flags left out stay unset instead of reading 0, so a caller can tell a missing number from a
    // given one.
    EXPECT_FALSE(empty.options.frames.has_value());
    EXPECT_FALSE(empty.options.seed.has_value());
    EXPECT_FALSE(empty.options.startLevel.has_value());
    EXPECT_FALSE(empty.options.consentGiven);
    EXPECT_TRUE(CommandLine::Parse({"--help"}).options.help);
    // This is the largest value of 64 bits, 2^64 - 1; the next test refuses the number one above
    // it.
    EXPECT_EQ(CommandLine::Parse({"--seed", "18446744073709551615"}).options.seed, 18446744073709551615u);
}

TEST(CommandLine, RefusesBadFlagsAndValues) {
    // Each entry is one whole command line that must fail: unknown words, missing or empty values,
    // numbers that are malformed or out of range, values given to plain switches, and settings
    // without a key or an equals sign. A flag standing where a value belongs, as in the save
    // folder case, counts as a missing value.
    const std::vector<std::vector<std::string>> bad = {
        {"--fullscreen"},    {"game"},
        {"--frames"},        {"--frames", "-1"},
        {"--frames", "ten"}, {"--frames=3x"},
        {"--seed", "-5"},    {"--seed", "18446744073709551616"},
        {"--save-dir"},      {"--settings="},
        {"--headless=yes"},  {"--set", "noequals"},
        {"--set", "=value"}, {"--save-dir", "--headless"},
        {"--write-sounds"},  {"--level", "0"},
        {"--level", "x"},    {"--consent=1"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        auto r = CommandLine::Parse(args);
        EXPECT_FALSE(r.Ok());
    }
    EXPECT_NE(CommandLine::Usage().find("--frames N"), std::string::npos);
}

// Gives each test a new folder for data, state and config, so that stores and logs of one test do
// not reach another or the user's own files.
class Folders : public testing::Test {
protected:
    Folders() {
        std::string pattern = (fs::temp_directory_path() / "swerve-app-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters in place, so it needs a buffer
        // it may change.
        root = mkdtemp(pattern.data());
        engine::Paths::SetDataFolder(root + "/data");
        engine::Paths::SetStateFolder(root + "/state");
        engine::Paths::SetConfigFolder(root + "/config");
        // Only the console output is switched off; the log file in the state folder is still
        // written, and several tests read it.
        engine::Log::SetConsole(false);
    }
    ~Folders() override {
        engine::Log::SetConsole(true);
        engine::Paths::SetDataFolder({});
        engine::Paths::SetStateFolder({});
        engine::Paths::SetConfigFolder({});
        // The form with an error code does not throw, so a failed clean-up cannot end the test
        // program from inside a destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Runs the program with `args` and answers its exit status and its standard output.
    std::pair<int, std::string> Run(std::vector<std::string> args) {
        // App::Main expects the program's name as the first argument, as a real command line has
        // it.
        args.insert(args.begin(), "swerve");
        // The pointers borrow from the strings in `args`, which must therefore stay unchanged
        // until App::Main returns.
        std::vector<const char*> argv;
        for (const auto& a : args) {
            argv.push_back(a.c_str());
        }
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int status = App::Main(int(argv.size()), argv.data());
        // Standard error is captured only to keep it out of the test report, and its text is
        // dropped.
        testing::internal::GetCapturedStderr();
        return {status, testing::internal::GetCapturedStdout()};
    }
    // Starts the program with `args` in a child process whose standard output goes to the pipe read
    // by `out`, and waits until the child's game scene is up (its log says so), however busy the
    // machine is. Answers the child's id, or -1.
    pid_t StartInChild(std::vector<std::string> args, int& out) {
        int fds[2];
        if (pipe(fds) != 0) {
            return -1;
        }
        args.insert(args.begin(), "swerve");
        const pid_t child = fork();
        if (child == 0) {
            dup2(fds[1], STDOUT_FILENO);
            // The child only writes, so it gives up the reading end.
            close(fds[0]);
            std::vector<const char*> argv;
            for (const auto& a : args) {
                argv.push_back(a.c_str());
            }
            // Leaving by _exit keeps the child from returning into the test framework, where it
            // would carry on with the remaining tests, and skips the exit handlers it inherited
            // from the parent.
            _exit(App::Main(int(argv.size()), argv.data()));
        }
        // The parent must close its copy of the writing end, or the read loop in Stop would wait
        // for an end of file that cannot come.
        close(fds[1]);
        out = fds[0];
        auto gameSceneUp = [&] {
            std::ifstream log(root + "/state/swerve.log");
            std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
            return text.find("Game scene built") != std::string::npos;
        };
        // Up to 1000 looks 10 milliseconds apart make about ten seconds. After that the child's id
        // is answered all the same, and after a failed fork the loop is not entered.
        for (int i = 0; child > 0 && i < 1000 && !gameSceneUp(); ++i) {
            usleep(10000);
        }
        return child;
    }
    // Stops the child with SIGTERM, reads what it printed and answers it with the child's wait status.
    static std::pair<int, std::string> Stop(pid_t child, int out) {
        kill(child, SIGTERM);
        std::string text;
        char buffer[256];
        // The pipe is drained before the wait: a child blocked on a full pipe could not exit. The
        // loop ends when the child's exit closes the last writing end.
        for (ssize_t n; (n = read(out, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, std::size_t(n));
        }
        close(out);
        int status = 0;
        // Collects the ended child, so no zombie stays behind. The status is the raw one, to be
        // taken apart with WIFEXITED and WEXITSTATUS.
        waitpid(child, &status, 0);
        return {status, text};
    }

    std::string root;
};

TEST_F(Folders, HeadlessRunCountsItselfInTheStoreAndLogsToTheStateFolder) {
    auto [status, out] =
        Run({"--headless", "--sandbox", "--frames", "90", "--seed", "7", "--save-dir", root + "/save"});
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("sandbox: 90 frames, 300 objects alive"), std::string::npos) << out;
    EXPECT_NE(out.find("run 1,"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(root + "/state/swerve.log"));
    // The store went to the folder given by the flag, so the default data folder must hold no
    // database.
    EXPECT_FALSE(fs::exists(root + "/data/swerve.db"));

    auto [again, out2] =
        Run({"--headless", "--sandbox", "--frames=90", "--seed=7", "--save-dir=" + root + "/save"});
    EXPECT_EQ(again, 0);
    EXPECT_NE(out2.find("run 2,"), std::string::npos) << out2;
    // The count is read straight from the database as well, which shows that it was saved and not
    // merely printed.
    platform::SqliteKeyValueStore store(root + "/save/swerve.db");
    EXPECT_EQ(store.GetInt(Sandbox::RUNS_KEY), 2);
}

TEST_F(Folders, StartLevelAndConsentAreStoredBeforeTheGameAndTheLevelIsNamed) {
    testing::internal::CaptureStderr();
    // This test reads the log from standard error, which Run throws away, so it turns the console
    // on and calls App::Main itself.
    engine::Log::SetConsole(true);
    std::vector<const char*> argv{"swerve", "--headless", "--frames", "5",        "--seed",
                                  "3",      "--level",    "13",       "--consent"};
    const std::string save = root + "/save";
    const std::string saveFlag = "--save-dir=" + save;
    argv.push_back(saveFlag.c_str());
    testing::internal::CaptureStdout();
    const int status = App::Main(int(argv.size()), argv.data());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string log = testing::internal::GetCapturedStderr();
    engine::Log::SetConsole(false);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("game: level 13"), std::string::npos) << out;
    EXPECT_NE(log.find("Level 13: 3 stages ("), std::string::npos) << log;
    platform::SqliteKeyValueStore store(save + "/swerve.db");
    EXPECT_EQ(store.GetInt("GDPR_Accept"), 1);
}

TEST_F(Folders, TheConsentPopupDoesNotChangeTheLevelASeedBuilds) {
    // Without the consent stored its popup opens (and sounds) before the first level is built.
    const auto levelLine = [&](const std::string& seed, bool consent) {
        std::vector<const char*> argv{"swerve", "--headless", "--frames", "5", "--level", "13", "--seed"};
        argv.push_back(seed.c_str());
        // Each run has its own save folder, such as save7c with consent and save7 without, so a
        // consent or progress stored by one cannot influence the other.
        const std::string saveFlag = "--save-dir=" + root + "/save" + seed + (consent ? "c" : "");
        argv.push_back(saveFlag.c_str());
        if (consent) {
            argv.push_back("--consent");
        }
        testing::internal::CaptureStderr();
        engine::Log::SetConsole(true);
        testing::internal::CaptureStdout();
        const int status = App::Main(int(argv.size()), argv.data());
        testing::internal::GetCapturedStdout();
        const std::string log = testing::internal::GetCapturedStderr();
        engine::Log::SetConsole(false);
        EXPECT_EQ(status, 0);
        const std::size_t at = log.find("Level 13: ");
        // Cuts out the single log line that describes the level. A missing line gives an empty
        // string.
        return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
    };
    for (const std::string seed : {"7", "8"}) {
        const std::string given = levelLine(seed, true);
        // Without this check two runs that both logged no level would compare as equal.
        EXPECT_FALSE(given.empty()) << "seed " << seed;
        EXPECT_EQ(levelLine(seed, false), given) << "seed " << seed;
    }
}

TEST_F(Folders, SameSeedGivesTheSameRunAndAnotherSeedAnother) {
    auto state = [&](const std::string& seed) {
        auto [status, out] = Run({"--headless", "--sandbox", "--frames", "120", "--seed", seed});
        EXPECT_EQ(status, 0);
        auto at = out.find("state ");
        // Only the text from the state onwards is compared, because the runs share one store and
        // its run count rises from run to run.
        return at == std::string::npos ? std::string() : out.substr(at);
    };
    const std::string first = state("11");
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(state("11"), first);
    EXPECT_NE(state("12"), first);
}

TEST_F(Folders, BadSettingValueOnTheCommandLineIsAUsageError) {
    // The first case names an unknown setting, the second a known one with a value of the wrong
    // type, and the third fails while the flags themselves are parsed.
    EXPECT_EQ(Run({"--headless", "--frames", "1", "--set", "no.such.key=1"}).first, App::USAGE_ERROR);
    EXPECT_EQ(Run({"--headless", "--frames", "1", "--set", "physics.fixedStep=fast"}).first,
              App::USAGE_ERROR);
    EXPECT_EQ(Run({"--frames", "many"}).first, App::USAGE_ERROR);
    auto [status, out] = Run({"--help"});
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("ads.appKey"), std::string::npos);
}

TEST_F(Folders, BrokenSettingsFileLeavesDefaultsAndTheRunGoesOn) {
    // The JSON stops in the middle of an object. The temporary stream closes at the end of this
    // statement, so the file is complete on disk before the run reads it.
    std::ofstream(root + "/bad.json") << "{ \"physics\": ";
    auto [status, out] = Run({"--headless", "--frames", "3", "--settings", root + "/bad.json"});
    EXPECT_EQ(status, 0);
    std::ifstream log(root + "/state/swerve.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("bad.json: not valid JSON"), std::string::npos) << text;
}

TEST_F(Folders, UnboundedRunStopsCleanlyOnSigterm) {
    int out = -1;
    // No frame count is given, so the run goes on until the signal stops it.
    const pid_t child = StartInChild({"--headless", "--seed", "3"}, out);
    ASSERT_GT(child, 0);
    usleep(50000);
    auto [status, text] = Stop(child, out);
    // A process killed by the signal would not count as exited; this holds only if the program
    // caught SIGTERM and returned by itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(text.find("game: level 1"), std::string::npos) << text;
}

// Two copies on one save folder: the second stops with one clear line before it touches the store,
// and the first one's run is counted and kept.
TEST_F(Folders, SecondCopyOnASaveFolderInUseStopsAndTheFirstLosesNothing) {
    const std::string save = root + "/save";
    int out = -1;
    const pid_t child = StartInChild({"--headless", "--sandbox", "--seed", "3", "--save-dir=" + save}, out);
    ASSERT_GT(child, 0);
    std::vector<std::string> errors;
    // The observer sees the log lines of this process only. The child was forked earlier and logs
    // in its own memory, so its errors cannot enter the count.
    auto previous = engine::Log::SetObserver([&](engine::Log::Kind kind, const std::string& line) {
        if (kind == engine::Log::Kind::Error) {
            errors.push_back(line);
        }
    });
    auto [status, printed] = Run({"--headless", "--sandbox", "--frames", "30", "--save-dir", save});
    engine::Log::SetObserver(previous);
    // The child is stopped only after the second copy has finished, so the folder was in use for
    // the whole of that attempt.
    auto [childStatus, childPrinted] = Stop(child, out);

    EXPECT_EQ(status, App::SAVE_FOLDER_IN_USE);
    EXPECT_EQ(printed, "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Save folder " + save), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("in use by another running copy of the game (process " + std::to_string(child)),
              std::string::npos)
        << errors[0];
    ASSERT_TRUE(WIFEXITED(childStatus));
    EXPECT_EQ(WEXITSTATUS(childStatus), 0);
    EXPECT_NE(childPrinted.find("run 1,"), std::string::npos) << childPrinted;
    platform::SqliteKeyValueStore store(save + "/swerve.db");
    EXPECT_EQ(store.GetInt(Sandbox::RUNS_KEY), 1) << "the refused copy counted nothing";
    EXPECT_TRUE(store.MovedAsidePath().empty());
}

TEST(Sandbox, ReplacesObjectsWhileKeepingTheirNumber) {
    engine::Engine engine;
    // A fixed seed keeps the replacements and scales the same from run to run, which the limits
    // below depend on.
    engine::Random::InitState(5);
    platform::MemoryKeyValueStore store;
    {
        Sandbox sandbox(store, 40);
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
        // An object scaled above 1.001 is counted as breathing, since one still growing has not
        // passed full size. More than half of the 40 must have got that far after 120 frames.
        int breathing = 0;
        for (const engine::Transform* child : sandbox.Root()->GetTransform().Children()) {
            const float scale = child->LocalScale().x;
            EXPECT_LE(scale, 1.26f);
            breathing += scale > 1.001f ? 1 : 0;
        }
        EXPECT_GT(breathing, 20);
    }
    // The sandbox has gone out of scope and must have taken its objects with it.
    EXPECT_EQ(engine.ActiveScene().ObjectCount(), 0u);
    // Puts the stored count at the largest 32-bit value, where adding one more run would overflow.
    store.SetInt(Sandbox::RUNS_KEY, std::numeric_limits<std::int32_t>::max());
    engine::Log::SetConsole(false);
    {
        Sandbox last(store, 1);
        EXPECT_EQ(last.RunNumber(), std::numeric_limits<std::int32_t>::max()) << "held, not wrapped";
    }
    // When the store refuses writes, the run gets number 0 and the saved count keeps its old
    // value.
    store.SetFailWrites(true);
    Sandbox uncounted(store, 1);
    engine::Log::SetConsole(true);
    EXPECT_EQ(uncounted.RunNumber(), 0);
    EXPECT_EQ(store.GetInt(Sandbox::RUNS_KEY), std::numeric_limits<std::int32_t>::max());
}

}

TEST_F(Folders, WriteSoundsWritesEverySoundAsAWavFileAndRunsNoGame) {
    // Neither this folder nor its parent exists yet, so the program has to create both levels.
    const std::string folder = root + "/sounds/new";
    const auto [status, out] = Run({"--write-sounds", folder});
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("sounds written"), std::string::npos) << out;
    for (const char* name : {"kick", "goal", "cheer", "menu_tune", "crowd_ambience"}) {
        const fs::path file = fs::path(folder) / (std::string(name) + ".wav");
        ASSERT_TRUE(fs::exists(file)) << file;
        // A plain WAV header takes 44 bytes, so a file of more than 1000 holds actual samples.
        EXPECT_GT(fs::file_size(file), 1000u) << file;
    }
    EXPECT_FALSE(fs::exists(root + "/data")) << "no game ran";
}

TEST_F(Folders, ListNotificationsPrintsTheStoredSchedulesAndRunsNoGame) {
    {
        // The inner scope closes the database before the program opens the same file.
        platform::SqliteKeyValueStore store(root + "/save/swerve.db");
        platform::StoredLocalNotifications notifications(store);
        platform::RepeatingNotification reminder;
        reminder.id = 3;
        reminder.title = "Swerve";
        reminder.text = "Your kick is waiting";
        // The first reminder is due after one hour and the following ones a day apart.
        reminder.firstDelaySeconds = 3600;
        reminder.periodSeconds = 86400;
        ASSERT_TRUE(notifications.ScheduleRepeating(reminder));
    }
    auto [status, out] = Run({"--list-notifications", "--save-dir", root + "/save"});
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("Your kick is waiting"), std::string::npos) << out;
    EXPECT_EQ(out.find("sandbox:"), std::string::npos) << out;
}

TEST_F(Folders, ContentCheckFindsTheShippedContentSound) {
    // No content folder is named, so the check runs on the default one.
    const auto [status, out] = Run({"--check-content"});
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(": sound"), std::string::npos) << out;
}

// Replaces the first `from` after the first `after` in the file at `path` by `to`; false when
// either is not there.
bool Replace(const fs::path& path, const std::string& from, const std::string& to,
             const std::string& after = {}) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty `after` is found at position 0, so the search then covers the whole file.
    const std::size_t start = text.find(after);
    // A missing `after` is passed on as npos, which lets the one test below cover both failures.
    const std::size_t at = start == std::string::npos ? start : text.find(from, start);
    if (at == std::string::npos) {
        return false;
    }
    text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::trunc) << text;
    return true;
}

TEST_F(Folders, ContentCheckNamesEveryBreachOfABrokenCopyWithFileAndField) {
    const fs::path content = fs::path(root) / "content";
    // The breaches are made in a copy, so the content used by the other tests stays as it is.
    fs::copy(engine::Paths::ContentFolder(), content, fs::copy_options::recursive);
    const fs::path stages = content / "resources/Stages";
    const fs::path generator = content / "tuning/generator.json";
    const std::string field = "Assets/Resources/Stages/Field/";
    ASSERT_TRUE(Replace(stages / "Field/Field_Easy_2.prefab", "\"stageType\": \"Field\"",
                        "\"stageType\": \"Forest\""));
    ASSERT_TRUE(Replace(stages / "Forest/Forest_Medium_3.prefab", "\"Medium\"", "\"Hard\""));
    // The search starts at the bonus list, so an earlier mention of the same path would be left
    // alone. The bonus group now points to an ordinary stage.
    ASSERT_TRUE(Replace(generator, field + "Field_Bonus_1.prefab", field + "Field_Easy_1.prefab",
                        "bonusStagesPaths"));
    ASSERT_TRUE(Replace(content / "resources/Obstacles/Hydrant.prefab", "\"type\": \"Hydrant\"",
                        "\"type\": \"Hydrnt\""));
    ASSERT_TRUE(Replace(content / "tuning/ball.json", "{", "{,"));
    ASSERT_TRUE(Replace(content / "tuning/level.json", "\"levelReward\": 20", "\"levelReward\": \"lots\""));
    fs::remove(stages / "Forest/Forest_Hard_4.prefab");

    const auto [status, out] = Run({"--check-content", "--content-dir", content.string()});
    EXPECT_EQ(status, 1);
    const std::string file = (content / "tuning/generator.json").string();
    const std::vector<std::string> expected{
        file + ": prefabPaths[0].paths[1]: \"" + field +
            "Field_Easy_2.prefab\" is a Forest stage in the group of theme Field",
        file + ": easyLevelsPaths[0].paths[1]: \"" + field +
            "Field_Easy_2.prefab\" is a Forest stage in the group of theme Field",
        "Forest_Medium_3.prefab\" is of complexity Hard in the Medium list",
        file + ": bonusStagesPaths[0].paths[0]: \"" + field +
            "Field_Easy_1.prefab\" holds a Stage, not a BonusStage",
        "Forest_Hard_4",
        "resources/Obstacles/Hydrant.prefab: object \"Hydrant\" component \"Hydrnt\": unknown component type",
        (content / "tuning/ball.json").string() + ": not valid JSON",
        "level.levelReward",
    };
    // One run must report all the breaches together, so a check that stopped at the first would
    // fail here. Their order does not matter.
    for (const std::string& line : expected) {
        EXPECT_NE(out.find(line), std::string::npos) << "missing: " << line << "\n" << out;
    }

    // The generator's own requirements come first: a theme that can be left without bonus stages.
    ASSERT_TRUE(Replace(generator, "\"type\": \"Forest\"", "\"type\": \"Beach\"", "bonusStagesPaths"));
    // With its bonus entry renamed to Beach, the Forest theme has no bonus stages left to draw
    // from.
    const auto [brokenStatus, brokenOut] = Run({"--check-content", "--content-dir", content.string()});
    EXPECT_EQ(brokenStatus, 1);
    EXPECT_NE(
        brokenOut.find(file + ": field \"bonusStagesPaths\" needs a first entry with paths of theme Forest"),
        std::string::npos)
        << brokenOut;
}
