#include "app/Autoplay.h"

#include "app/CommandLine.h"
#include "app/DifficultyReport.h"
#include "app/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "levels/Stage.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "profile/CoinManager.h"
#include "profile/GameKeyManager.h"
#include "profile/StatisticsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The shipped example stage under another name, theme, complexity or component type.
std::string StageVariant(const std::string& name, const std::string& theme, const std::string& complexity,
                         const std::string& type = "Stage", const std::string& extra = "") {
    std::ifstream in(fs::path(engine::Paths::ContentFolder()) /
                     "resources/Stages/Field/Field_Example.prefab");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text = std::regex_replace(text, std::regex(R"("name": "Field_Example")"), "\"name\": \"" + name + "\"");
    text = std::regex_replace(text, std::regex(R"("type": "Stage",)"), "\"type\": \"" + type + "\"," + extra);
    text =
        std::regex_replace(text, std::regex(R"("stageType": "Field")"), "\"stageType\": \"" + theme + "\"");
    return std::regex_replace(text, std::regex(R"("stageComplexityType": "Easy")"),
                              "\"stageComplexityType\": \"" + complexity + "\"");
}

// A content root of its own: the shipped content with a Forest stage, a bonus stage of each theme
// and a generator whose theme changes from Field to Forest at level number 6, so 30 levels hold a
// bonus level of the Field theme.
std::string SmallContentRoot() {
    const fs::path root = fs::temp_directory_path() / ("swerve_autoplay_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::copy(engine::Paths::ContentFolder(), root, fs::copy_options::recursive);
    const fs::path stages = root / "resources/Stages";
    WriteFile(stages / "Field/Field_Medium_T.prefab", StageVariant("Field_Medium_T", "Field", "Medium"));
    WriteFile(stages / "Forest/Forest_Easy_T.prefab", StageVariant("Forest_Easy_T", "Forest", "Easy"));
    for (const char* theme : {"Field", "Forest"}) {
        const std::string name = std::string(theme) + "_Bonus_T";
        WriteFile(
            stages / theme / (name + ".prefab"),
            StageVariant(name, theme, "Easy", "BonusStage", R"( "shotsCount": 3, "coinsCountForGoal": 10,)"));
    }
    const std::string p = "Assets/Resources/Stages/";
    const std::string field =
        "[\"" + p + "Field/Field_Example.prefab\", \"" + p + "Field/Field_Medium_T.prefab\"]";
    const std::string forest = "[\"" + p + "Forest/Forest_Easy_T.prefab\"]";
    auto byType = [&](const std::string& fieldPaths, const std::string& forestPaths) {
        return "[{\"type\": \"Field\", \"paths\": " + fieldPaths +
               "}, {\"type\": \"Forest\", \"paths\": " + forestPaths + "}]";
    };
    WriteFile(
        root / "tuning/generator.json",
        "{\"prefabPaths\": " + byType(field, forest) + ", \"easyLevelsPaths\": " + byType(field, forest) +
            ", \"mediumLevelsPaths\": " + byType(field, forest) +
            ", \"hardLevelsPaths\": " + byType(field, forest) + ", \"bonusStagesPaths\": " +
            byType("[\"" + p + "Field/Field_Bonus_T.prefab\"]",
                   "[\"" + p + "Forest/Forest_Bonus_T.prefab\"]") +
            ", \"pregeneratedStages\": [{\"stageNumber\": 0, \"levelPaths\": [\"" + p +
            "Field/Field_Example.prefab\"]}], "
            "\"generationLevelInfos\": [{\"fromNumber\": 1, \"toNumber\": 1000000, "
            "\"changeTypeLevelsCount\": 5, "
            "\"stagesTypes\": [\"Field\", \"Forest\"], \"generationLevelInfos\": [{\"easyStageWeight\": 1, "
            "\"mediumStageWeight\": 1, \"hardStageWeight\": 0}, {\"easyStageWeight\": 1, "
            "\"mediumStageWeight\": 1, \"hardStageWeight\": 0}]}], "
            "\"minLevelNumberForKeys\": 1, \"minGamesCountForKey\": 1, \"isTest\": false, \"isTestBonus\": "
            "false, "
            "\"TESTPATHS\": [], \"fieldTribunePrefab\": \"Assets/Resources/Stands/FieldTribune.prefab\", "
            "\"lastFieldTribunePrefab\": \"Assets/Resources/Stands/LastFieldTribune.prefab\"}\n");
    return root.string();
}

/// The game scene, headless, from a new in-memory store, played by the autoplay.
class AutoplayTest : public ::testing::Test {
protected:
    AutoplayTest() {
        engine::Log::SetConsole(std::getenv("AUTOPLAY_LOG") != nullptr);
        engine::Screen::SetSize(720, 1280);
        // The content root is set before the resource system comes, which reads it.
        contentRoot = SmallContentRoot();
        engine::Paths::SetContentFolder(contentRoot);
        previous = platform::PlatformServices::Current();
        platform::PlatformServices::Current().store = &store;
        engine.AddSystem<engine::ui::EventSystem>();
        engine.AddSystem<engine::PhysicsWorld>();
        engine.AddSystem<engine::Resources>();
    }
    ~AutoplayTest() override {
        scene.reset();
        engine::Paths::SetContentFolder({});
        if (!contentRoot.empty()) {
            fs::remove_all(contentRoot);
        }
        engine::Log::SetConsole(true);
    }
    void TearDown() override { platform::PlatformServices::Current() = previous; }

    std::string contentRoot;
    engine::Engine engine;
    platform::MemoryKeyValueStore store;
    platform::PlatformServices previous;
    std::unique_ptr<app::GameScene> scene;
};

}

TEST_F(AutoplayTest, ThirtyLevelsFromANewStoreLeaveTheLevelNumberWalletsAndCountersTheyImply) {
    engine::Random::InitState(11);
    scene = std::make_unique<app::GameScene>(store);
    scene->Build();

    // What the game's own events say happened, counted beside the autoplay's record.
    int coinsPaid = 0;
    int keysTaken = 0;
    int regularWins = 0;
    int lossesSinceWin = 0;
    int bonusAtThemeChange = 0;
    bool lastRegularWasField = false;
    engine::Connections watch;
    watch += Level::OnLevelComplete.Subscribe([&](bool isBonus, int coins) {
        coinsPaid += coins;
        regularWins += isBonus ? 0 : 1;
        lossesSinceWin = 0;
    });
    watch += Level::OnLevelLosed.Subscribe([&] {
        const Level* level = scene->GetLevel();
        coinsPaid += level->RewardedCoinsCount() - level->CreditedCoinsCount();
        ++lossesSinceWin;
    });
    watch += Stage::OnGameKeyCollected.Subscribe([&] { ++keysTaken; });
    watch += LevelManager::OnLevelCreated.Subscribe(
        [&](const std::vector<engine::Ref<Stage>>& stages, int, bool isBonus) {
            const StageType theme =
                stages.empty() || !stages.front().Get() ? StageType::Field : stages.front()->Type();
            if (isBonus && theme == StageType::Field && lastRegularWasField) {
                ++bonusAtThemeChange;
            }
            if (!isBonus) {
                lastRegularWasField = theme == StageType::Field;
            }
        });

    app::Autoplay autoplay(*scene, 30, BotSkill::Poor);
    ASSERT_TRUE(engine.RunUntil(
        [&] {
            autoplay.Update();
            return autoplay.IsDone();
        },
        30 * 120.0f));
    const app::AutoplayRecord& r = autoplay.Record();
    ASSERT_TRUE(autoplay.Failure().empty()) << autoplay.Failure();
    EXPECT_EQ(r.LevelsDone(), 30) << autoplay.Summary();
    EXPECT_GT(r.wins, 0);
    EXPECT_GE(r.continues, 1) << "a loss answered with a continue";
    EXPECT_GE(r.restarts, 1) << "a loss answered with a restart";
    EXPECT_EQ(r.losses, r.continues + r.restarts) << "every loss was answered once";
    EXPECT_GE(bonusAtThemeChange, 1) << "the change from Field to Forest came with a Field bonus level";

    EXPECT_EQ(store.GetInt(LevelManager::LAST_COMPLETED_LEVEL, -1), regularWins);
    EXPECT_EQ(store.GetInt(Managers::CoinManager::PLAYER_COINS_COUNT, -1), coinsPaid);
    EXPECT_EQ(r.coins, coinsPaid);
    EXPECT_EQ(store.GetInt(Managers::GameKeyManager::CURRENT_KEYS_COUNT, -1), keysTaken);
    EXPECT_GT(keysTaken, 0) << "keys lie on stages from level 1 on";
    EXPECT_EQ(store.GetInt(Managers::StatisticsManager::LEVEL_ATTEMPTS_COUNT, -1), lossesSinceWin)
        << "attempts count the losses since the last completed level";
    EXPECT_GE(store.GetInt(Managers::StatisticsManager::BONUS_LEVEL_NUMBER, 1), 2)
        << "a bonus level was finished";

    const std::string html = app::DifficultyReport::Html(r);
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_NE(html.find("Field_Medium_T"), std::string::npos);
    EXPECT_EQ(html.find("http://"), html.find("http://www.w3.org/2000/svg")) << "nothing is fetched";
    EXPECT_EQ(html.find("<script"), std::string::npos);
}

TEST(AutoplayCommandLine, ReadsTheBotsFlagsAndRefusesBadOnes) {
    auto r = app::CommandLine::Parse({"--autoplay", "30", "--skill=poor", "--report", "out.html"});
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.options.autoplayLevels, 30);
    EXPECT_EQ(r.options.skill, "poor");
    EXPECT_EQ(r.options.reportPath, "out.html");
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--autoplay", "0"},
                                               {"--autoplay", "many"},
                                               {"--autoplay"},
                                               {"--autoplay", "3", "--skill", "expert"},
                                               {"--report", "out.html"}}) {
        SCOPED_TRACE(bad.front() + " " + bad.back());
        EXPECT_FALSE(app::CommandLine::Parse(bad).Ok());
    }
}
