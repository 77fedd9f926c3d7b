/*
 * Plays whole runs of the game against one scene and checks the counters left in the store and the
 * events that reach the cloud service. Stored values survive Quit, so a second Launch in the same
 * test acts as the player's next run. The session-end report is sent by that next launch from the
 * stored values, which is why several tests launch, quit and launch again. Time moves only when a
 * test advances the clock, so the expected seconds are exact.
 */
#include "profile/StatisticsManager.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "game/services/AnalyticsScene.h"
#include "profile/IUserProfileModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using Managers::StatisticsManager;
using platform::AnalyticsValue;
using testing_analytics::AnalyticsScene;
using testing_analytics::Find;
using testing_analytics::Keys;

namespace {

class StatisticsManagerTest : public ::testing::Test {
protected:
    // Reads the store directly, past the manager, to prove that a value was written. The fallback
    // -999 marks an absent key, because 0 and 1 are real values here.
    int Stored(const char* key) const { return scene.store.GetInt(key, -999); }
    AnalyticsScene scene;
};

// The second launch finds the First_Game_Start mark that the first one stored, and so no longer
// counts as a first open.
TEST_F(StatisticsManagerTest, FirstRunMarksTheStartAndReportsNoSessionEnd) {
    scene.Launch();
    EXPECT_EQ(Stored("First_Game_Start"), 1);
    EXPECT_TRUE(scene.statistics->IsFirstOpen());
    EXPECT_EQ(StatisticsManager::Instance(), scene.statistics);
    ASSERT_NE(scene.statistics->UserProfileModel(), nullptr);
    EXPECT_EQ(scene.statistics->UserProfileModel(),
              ServiceLocator::Instance()->Get<Profile::IUserProfileModel>());
    EXPECT_TRUE(scene.Events("cloud", "SESSION_END").empty());
    const auto start = scene.Events("cloud", "session_start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(Find(start[0].parameters, "session_id"), AnalyticsValue(1.0));
    // The caller's parameters come before the standard ones, so a list that opens with app_version
    // has none from the caller.
    EXPECT_EQ(start[0].parameters.front().key, "app_version") << "no parameters of its own";

    scene.Quit();
    EXPECT_EQ(StatisticsManager::Instance(), nullptr);
    scene.Launch();
    EXPECT_FALSE(scene.statistics->IsFirstOpen());
}

TEST_F(StatisticsManagerTest, NextRunReportsThePreviousSessionAndStartsANewOne) {
    scene.Launch();
    // Level attempts start at 1 and session attempts at 0, so two losses give the 3 and the 2
    // expected below. The one restart raises both revive counters to 1.
    scene.statistics->LevelOnLevelLosed();
    scene.statistics->LevelOnLevelLosed();
    scene.statistics->DeadScreenOnRestart();
    scene.statistics->LevelOnStageCompleted(1, "Forest_Easy_3");
    engine::Clock::Advance(75.0);
    // The pause is what stores the 75 active seconds. Without it the next report would carry an
    // older value.
    engine::Application::SetPaused(true);
    scene.Quit();
    // Drops the first run's calls, so that index 0 of each list below belongs to the second
    // launch.
    scene.analytics.Clear();

    scene.Launch();
    const auto ends = scene.Events("cloud", "SESSION_END");
    ASSERT_EQ(ends.size(), 1u);
    const auto& p = ends[0].parameters;
    const std::vector<std::string> own{
        "level_attempts_count", "level_revives_count", "session_revives_count", "session_attempts_count",
        "stages_number",        "stages_name",         "secs_in_game"};
    const std::vector<std::string> keys = Keys(p);
    ASSERT_GE(keys.size(), own.size());
    // Compares the order as well as the names: the seven own keys have to lead, and the standard
    // ones follow.
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 7), own);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "secs_in_game"), 1) << "the standard one is left out";
    EXPECT_EQ(Find(p, "level_attempts_count"), AnalyticsValue(3.0));
    EXPECT_EQ(Find(p, "level_revives_count"), AnalyticsValue(1.0));
    EXPECT_EQ(Find(p, "session_revives_count"), AnalyticsValue(1.0));
    EXPECT_EQ(Find(p, "session_attempts_count"), AnalyticsValue(2.0));
    // Stage 1 was completed, and the number kept is that of the stage after it, 2, while the name
    // stays that of the completed one.
    EXPECT_EQ(Find(p, "stages_number"), AnalyticsValue(2.0));
    EXPECT_EQ(Find(p, "stages_name"), AnalyticsValue(std::string("Forest_Easy_3")));
    EXPECT_EQ(Find(p, "secs_in_game"), AnalyticsValue(75.0));
    EXPECT_EQ(Find(p, "session_id"), AnalyticsValue(1.0)) << "the ended session's id";

    EXPECT_EQ(scene.statistics->SessionAttemptsCount(), 0);
    EXPECT_EQ(scene.statistics->SessionRevivesCount(), 0);
    EXPECT_EQ(scene.statistics->SessionId(), 2);
    EXPECT_EQ(scene.statistics->LevelAttemptsCount(), 3) << "level counters survive until the level is won";
    EXPECT_EQ(Find(scene.Events("cloud", "session_start")[0].parameters, "session_id"), AnalyticsValue(2.0));
}

// With nothing stored, the attempt counter reads 1. Setting it to 0 first makes the next loss give
// 1 instead of 2.
TEST_F(StatisticsManagerTest, CompletedLevelCountsAttemptsFromZero) {
    scene.Launch();
    EXPECT_EQ(scene.statistics->LevelAttemptsCount(), 1);
    EXPECT_EQ(scene.statistics->CurrentStageName(), "no");
    EXPECT_EQ(scene.statistics->CurrentStageNumber(), 1);
    scene.statistics->SetLevelAttemptsCount(0);
    scene.statistics->SetLevelRevivesCount(0);
    scene.statistics->LevelOnLevelLosed();
    EXPECT_EQ(Stored("LevelAttemptsCount"), 1);
    EXPECT_EQ(Stored("SessionAttemptsCount"), 1);
}

// Counters at the 32-bit limit stay there: no wrap to a negative number, no count going down.
TEST_F(StatisticsManagerTest, CountersAtTheLimitStayAtTheLimit) {
    const int max = std::numeric_limits<int>::max();
    for (const char* key : {"SessionId", "LevelAttemptsCount", "SessionAttemptsCount", "LevelRevivesCount",
                            "SessionRevivesCount"}) {
        scene.store.SetInt(key, max);
    }
    // Makes this launch a later run, so it closes a previous session and tries to raise the
    // session id past the limit.
    scene.store.SetInt("First_Game_Start", 1);
    scene.Launch();
    EXPECT_EQ(scene.statistics->SessionId(), max) << "the session end at start raised it";
    scene.statistics->LevelOnLevelLosed();
    scene.statistics->DeadScreenOnRestart();
    scene.statistics->LevelOnStageCompleted(max, "Field_Easy_1");
    EXPECT_EQ(Stored("LevelAttemptsCount"), max);
    EXPECT_EQ(Stored("LevelRevivesCount"), max);
    EXPECT_EQ(Stored("SessionAttemptsCount"), 1) << "the session counts started again at 0";
    EXPECT_EQ(Stored("CurrentStageNumber"), max);
    // A double holds every 32-bit integer exactly, so the comparison loses nothing.
    EXPECT_EQ(Find(scene.Events("cloud", "session_start")[0].parameters, "session_id"),
              AnalyticsValue(double(max)));
}

TEST_F(StatisticsManagerTest, ActiveTimeLeavesOutPausesAndTheStartResumeCountsNoPause) {
    scene.Launch();
    // A resume with no pause before it must subtract nothing, or the 100 seconds below would come
    // out wrong.
    engine::Application::SetPaused(false);
    engine::Clock::Advance(100.0);
    engine::Application::SetPaused(true);
    EXPECT_EQ(Stored("LastSecsInGame"), 100);
    engine::Clock::Advance(60.0);
    engine::Time::SetTimeScale(0.0f);
    engine::Application::SetPaused(false);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "a resume restarts game time, also under an ad";
    // A second resume in a row must not take the same 60-second pause off again. The total stays
    // 100 + 20 = 120.
    engine::Application::SetPaused(false);
    engine::Clock::Advance(20.0);
    engine::Application::SetPaused(true);
    EXPECT_EQ(Stored("LastSecsInGame"), 120);
    // The count runs on during a pause, which is taken off only at the resume. So 120.5 gives 120,
    // and one second later 121.5 gives 122.
    engine::Clock::Advance(0.5);
    EXPECT_EQ(scene.statistics->SecInSession(), 120) << "half a second rounds to even";
    engine::Clock::Advance(1.0);
    EXPECT_EQ(scene.statistics->SecInSession(), 122);
}

TEST_F(StatisticsManagerTest, RunWithoutAPauseLeavesTheOlderTimeForTheNextReport) {
    scene.store.SetInt("First_Game_Start", 1);
    scene.store.SetInt("LastSecsInGame", 42);
    scene.Launch();
    engine::Clock::Advance(300.0);
    scene.Quit();
    // The first launch already reported the seeded 42. Clearing it leaves only the second launch's
    // report, where 42 shows that the 300 unpaused seconds were not stored.
    scene.analytics.Clear();
    scene.Launch();
    const auto ends = scene.Events("cloud", "SESSION_END");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(Find(ends[0].parameters, "secs_in_game"), AnalyticsValue(42.0));
}

TEST_F(StatisticsManagerTest, BonusLevelNumberAndCharacterSwitchAreKeptWhereTheyBelong) {
    scene.Launch();
    EXPECT_EQ(scene.statistics->BonusLevelNumber(), 1);
    scene.statistics->SetBonusLevelNumber(2);
    // The id must lack the text "default", since ids containing it count as owned without being
    // bought.
    Shop::TamroShopGood locked;
    locked._inventoryId = "ninja";
    Profile::IUserProfileModel& model = *scene.statistics->UserProfileModel();
    EXPECT_FALSE(model.HasItem(locked));
    scene.statistics->SetIsAllCharacterOpen(true);
    EXPECT_TRUE(model.HasItem(locked)) << "the debug switch opens every skin";
    scene.Quit();
    scene.Launch();
    EXPECT_EQ(scene.statistics->BonusLevelNumber(), 2);
    EXPECT_FALSE(scene.statistics->IsAllCharacterOpen()) << "never stored";
}

}
