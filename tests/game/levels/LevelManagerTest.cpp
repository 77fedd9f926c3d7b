/*
 * Drives the level manager through whole levels in a scene of game objects and recording services,
 * and checks what it stores, announces and offers between levels. A test usually seeds the store
 * first, because Build runs the first frame and that frame already creates a level from the stored
 * number. Play then goes through the ball and the goals, and the button handlers of the screens
 * are called directly in place of a user. Popups stay open until the test closes them, and closing
 * one runs the callback that lets the manager move on. Level events are static, so a recorder can
 * subscribe before the scene exists.
 */
#include "levels/LevelManager.h"

#include "game/levels/LevelScene.h"
#include "services/AnalyticsKeys.h"
#include "support/EventTestHook.h"

#include <gtest/gtest.h>

#include <limits>

using testing_levels::LevelScene;
using testing_levels::Recorder;

namespace {

using Keys = Integration::AnalyticsKeys;

class LevelManagerTest : public ::testing::Test {
protected:
    // Zero-based: the number of the level being played, which is one less than the number
    // announced with OnLevelCreated.
    int LevelNumber() const { return scene.manager->LastCompletedLevel(); }
    // Needs a built scene, since the wallet is reached through its statistics component. A failed
    // ASSERT in a void helper leaves only the helper: the test is marked failed but runs on.
    void AddCoins(float amount) { ASSERT_TRUE(scene.Model().UpdateWallet<Profile::CoinCurrency>(amount)); }
    void AddKeys(float amount) { ASSERT_TRUE(scene.Model().UpdateWallet<Profile::KeyCurrency>(amount)); }
    /// Wins the level and presses the end screen's next-level button.
    void WinAndGoOn() {
        scene.WinLevel();
        scene.manager->EndScreen_OnNextLevel();
    }
    // StopBall also runs a frame, in which the level judges the resting ball as a loss. Pressing
    // restart before that frame would come ahead of the loss.
    void LoseAndRestart() {
        scene.StopBall();
        scene.manager->DeadScreen_OnRestart();
    }
    std::vector<PopupType>& Shown() { return scene.popups.shown; }

    // GoogleTest constructs a new fixture for each test, so the store, wallet and popups start
    // fresh, and the destructor of the scene tears the objects down.
    LevelScene scene;
};

}

TEST_F(LevelManagerTest, TheFirstRunStartsAtLevelNumberZeroShownAsLevelOne) {
    // Must subscribe before Build, whose first frame raises the creation checked below as
    // calls[0].
    Recorder<const std::vector<engine::Ref<Stage>>&, int, bool> created(LevelManager::OnLevelCreated);
    scene.Build();
    EXPECT_EQ(LevelNumber(), 0);
    ASSERT_EQ(created.Count(), 1u);
    EXPECT_EQ(std::get<1>(created.calls[0]), 1);
    EXPECT_FALSE(std::get<2>(created.calls[0]));
    EXPECT_EQ(std::get<0>(created.calls[0]).size(), 3u);
    EXPECT_EQ(scene.Events("cloud", Keys::ParameterNames::LEVEL_START).size(), 1u);

    WinAndGoOn();
    // StoredIntOf returns -999 for an absent key, so a 1 here proves the number was really written
    // to the store and not just held in memory.
    EXPECT_EQ(scene.StoredIntOf(LevelManager::LAST_COMPLETED_LEVEL), 1);
    EXPECT_EQ(std::get<1>(created.calls.back()), 2);
    LoseAndRestart();
    EXPECT_EQ(LevelNumber(), 1) << "a loss plays the same level again";
    EXPECT_EQ(std::get<1>(created.calls.back()), 2);
}

TEST_F(LevelManagerTest, CalcProgressPercentCountsThePassedStages) {
    scene.Build();
    EXPECT_EQ(scene.manager->CalcProgressPercent(), 0);
    scene.Score();
    // The fraction is dropped, not rounded: 1 of 3 stages gives 33, and 2 of 3 gives 66 rather
    // than 67.
    EXPECT_EQ(scene.manager->CalcProgressPercent(), 33) << "one of three stages passed";
    scene.Score();
    EXPECT_EQ(scene.manager->CalcProgressPercent(), 66);
}

struct RateUsCase {
    const char* name;
    // Chosen so that the step ends at level number 2. A win or a skip adds one and starts from 1,
    // while a loss keeps the number and has to start from 2.
    int levelNumberBefore;
    enum class Step { Win, Skip, Loss } step;
};

class LevelManagerRateUsTest : public LevelManagerTest, public ::testing::WithParamInterface<RateUsCase> {};

TEST_P(LevelManagerRateUsTest, AtLevelNumberTwoTheRateUsPopupAloneShowsOnce) {
    const RateUsCase& c = GetParam();
    scene.store.SetInt(LevelManager::LAST_COMPLETED_LEVEL, c.levelNumberBefore);
    scene.Build(testing_levels::TestConfig(3), true, false, LevelScene::Goods({100.0f}));
    // Three keys and 1000 coins against a skin priced 100 make the chest and the skin offer due as
    // well, so a lone rate-us popup shows that it displaces them. The wallet exists only after
    // Build.
    AddKeys(3.0f);
    AddCoins(1000.0f);
    switch (c.step) {
    case RateUsCase::Step::Win:
        WinAndGoOn();
        break;
    case RateUsCase::Step::Skip:
        scene.manager->UiManager_OnSkip();
        break;
    case RateUsCase::Step::Loss:
        LoseAndRestart();
        break;
    }
    ASSERT_EQ(Shown(), std::vector<PopupType>{PopupType::RateUs}) << "it takes the place of every other";
    EXPECT_EQ(scene.StoredIntOf(LevelManager::SHOW_RATE_US), 1);
    // Subscribed while the popup is still open, so the single creation counted can come only from
    // closing it.
    Recorder<const std::vector<engine::Ref<Stage>>&, int, bool> created(LevelManager::OnLevelCreated);
    scene.popups.CloseLast();
    EXPECT_EQ(created.Count(), 1u) << "closing it starts the next level";

    // The three keys are still in the wallet, so this loss brings the chest, which the rate-us
    // popup held back before.
    LoseAndRestart();
    EXPECT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown().back(), PopupType::GameKey) << "never again once shown";
}

INSTANTIATE_TEST_SUITE_P(Steps, LevelManagerRateUsTest,
                         ::testing::Values(RateUsCase{"Win", 1, RateUsCase::Step::Win},
                                           RateUsCase{"Skip", 1, RateUsCase::Step::Skip},
                                           RateUsCase{"Loss", 2, RateUsCase::Step::Loss}),
                         [](const ::testing::TestParamInfo<RateUsCase>& p) { return p.param.name; });

TEST_F(LevelManagerTest, ALossShowsTheChestAndTheOfferButNeverTheGift) {
    scene.store.SetInt(LevelManager::LAST_COMPLETED_LEVEL, 5);
    // A stored 1 marks the rate-us popup as already shown, which keeps it from taking the place of
    // the popups under test. Other tests seed it for the same reason.
    scene.store.SetInt(LevelManager::SHOW_RATE_US, 1);
    scene.Build(testing_levels::TestConfig(3), true, false, LevelScene::Goods({100.0f}));
    AddKeys(3.0f);
    AddCoins(1000.0f);
    LoseAndRestart();
    EXPECT_EQ(Shown(), std::vector<PopupType>{PopupType::GameKey});
    scene.popups.CloseLast();
    EXPECT_EQ(Shown().back(), PopupType::BuyHuman) << "the chest leads on to the offer";
    Recorder<const std::vector<engine::Ref<Stage>>&, int, bool> created(LevelManager::OnLevelCreated);
    scene.popups.CloseLast();
    EXPECT_EQ(created.Count(), 1u);

    // The loss left the gift countdown alone: the next won step may show the gift.
    ASSERT_TRUE(scene.Model().UpdateWallet<Profile::KeyCurrency>(-3.0f));
    WinAndGoOn();
    EXPECT_EQ(Shown().back(), PopupType::Prize);
    EXPECT_EQ(scene.manager->GameBetweenLevelTMP(), 1);
}

TEST_F(LevelManagerTest, FourKeysShowNoChest) {
    scene.store.SetInt(LevelManager::SHOW_RATE_US, 1);
    scene.Build();
    // Three keys bring the chest in the tests above and four do not, so the condition is a match
    // on three, not three or more. The default catalogue has no priced skin, so no offer can
    // appear either.
    AddKeys(4.0f);
    LoseAndRestart();
    EXPECT_TRUE(Shown().empty());
}

TEST_F(LevelManagerTest, ASkinOfferedTwiceIsNotOfferedAgain) {
    scene.store.SetInt(LevelManager::SHOW_RATE_US, 1);
    scene.Build(testing_levels::TestConfig(1), true, false, LevelScene::Goods({100.0f}));
    AddCoins(150.0f);
    // The count is kept per skin, under the prefix followed by the inventory id. Goods names the
    // first priced skin skin_0; the default skin stands outside this numbering.
    const std::string countKey = std::string(LevelManager::HUMAN_BUY_TRY_COUNT_PREFIX) + "skin_0";
    for (int offer = 1; offer <= 2; ++offer) {
        LoseAndRestart();
        ASSERT_EQ(Shown().size(), static_cast<std::size_t>(offer));
        // Reads with a default of 0 because the key may not exist before the first offer is
        // closed. The value goes 0, then 1 while the popups are open, and 1, then 2 once they are
        // closed.
        EXPECT_EQ(scene.store.GetInt(countKey, 0), offer - 1) << "counted when closed";
        scene.popups.CloseLast();
        EXPECT_EQ(scene.StoredIntOf(countKey), offer);
    }
    // The 150 coins still cover the price of 100, so only the two counted offers can explain why
    // no third popup appears.
    LoseAndRestart();
    EXPECT_EQ(Shown().size(), 2u);
}

TEST_F(LevelManagerTest, TheCheapestAffordableLockedSkinIsOfferedAndTiesGoToTheFirst) {
    struct Case {
        std::vector<float> prices;
        float coins;
        const char* offered;
    };
    // In order: equal prices go to the first skin; the cheapest wins though a dearer one comes
    // earlier and is affordable; a skin beyond the 450 coins is passed over; nothing affordable
    // means no offer.
    const Case cases[] = {
        {{500.0f, 500.0f}, 600.0f, "skin_0"},
        {{800.0f, 500.0f, 500.0f}, 900.0f, "skin_1"},
        {{700.0f, 400.0f}, 450.0f, "skin_1"},
        {{700.0f}, 450.0f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered ? c.offered : "none");
        // Each case needs a clean start: offer counts left in the store and popups left in the
        // recorder would leak into the next one. Clearing also drops SHOW_RATE_US, so it is set
        // again before Build.
        scene.Teardown();
        scene.store.Clear();
        scene.popups = {};
        scene.store.SetInt(LevelManager::SHOW_RATE_US, 1);
        scene.Build(testing_levels::TestConfig(1), true, false, LevelScene::Goods(c.prices));
        AddCoins(c.coins);
        LoseAndRestart();
        if (!c.offered) {
            EXPECT_TRUE(Shown().empty());
            continue;
        }
        ASSERT_EQ(Shown(), std::vector<PopupType>{PopupType::BuyHuman});
        scene.popups.CloseLast();
        // The popup type does not say which skin was offered. The count stored under that skin's
        // key on closing does.
        EXPECT_EQ(scene.StoredIntOf(std::string(LevelManager::HUMAN_BUY_TRY_COUNT_PREFIX) + c.offered), 1);
    }
}

TEST_F(LevelManagerTest, ASkipPassesTheLevelPaysItsRewardAndOffersNothing) {
    scene.store.SetInt(LevelManager::SHOW_RATE_US, 1);
    scene.store.SetInt(LevelManager::LAST_COMPLETED_LEVEL, 6);
    scene.Build(testing_levels::TestConfig(3), true, false, LevelScene::Goods({10.0f}));
    AddKeys(3.0f);
    scene.Score();
    scene.manager->UiManager_OnSkip();
    EXPECT_EQ(LevelNumber(), 7);
    // Exactly the level reward of 20, as no coin was picked up. It covers the skin priced 10, and
    // three keys are held, yet no popup follows.
    EXPECT_FLOAT_EQ(scene.Coins(), 20.0f);
    EXPECT_TRUE(Shown().empty());
    const auto skips = scene.Events("cloud", Keys::ParameterNames::LEVEL_SKIP);
    ASSERT_EQ(skips.size(), 1u);
    EXPECT_EQ(testing_analytics::Find(skips[0].parameters, Keys::KeyNames::STAGES_NUMBER),
              platform::AnalyticsValue(2.0));
    EXPECT_EQ(scene.manager->GameBetweenLevelTMP(), 1) << "a skip does not count toward the gift";
}

TEST_F(LevelManagerTest, TheLevelNumberNeverWrapsNorGoesBelowZero) {
    // Adding one to the largest int would overflow, so a win and a skip must both leave the number
    // where it is.
    scene.store.SetInt(LevelManager::LAST_COMPLETED_LEVEL, std::numeric_limits<int>::max());
    scene.store.SetInt(LevelManager::SHOW_RATE_US, 1);
    scene.Build(testing_levels::TestConfig(1));
    WinAndGoOn();
    EXPECT_EQ(LevelNumber(), std::numeric_limits<int>::max());
    scene.manager->UiManager_OnSkip();
    EXPECT_EQ(LevelNumber(), std::numeric_limits<int>::max());
    scene.manager->DebugScreen_OnSetLevel(-5);
    EXPECT_EQ(LevelNumber(), 0);
    // Writes past the manager, straight into the store, so the reading side has to raise a
    // negative value to 0 by itself.
    scene.store.SetInt(LevelManager::LAST_COMPLETED_LEVEL, -7);
    EXPECT_EQ(LevelNumber(), 0) << "a broken stored value reads as the first level";
}

TEST_F(LevelManagerTest, WithoutScreensTheGamePaysTheLevelAndGoesStraightOn) {
    Recorder<const std::vector<engine::Ref<Stage>>&, int, bool> created(LevelManager::OnLevelCreated);
    scene.Build(testing_levels::TestConfig(2), false, true);
    scene.TakeCoin(0);
    scene.WinLevel();
    // Nobody presses a button in this test: the auto-continue component answers the end of the
    // level after its delay. Wait turns 0.2 seconds into 13 frames, one more than the delay takes
    // at 60 frames a second.
    scene.Wait(scene.managerSettings.delayWithoutScreens);
    EXPECT_EQ(created.Count(), 2u);
    EXPECT_EQ(LevelNumber(), 1);
    // 3 for the coin taken on the first stage plus the level reward of 20.
    EXPECT_FLOAT_EQ(scene.Coins(), 3.0f + 20.0f);

    scene.StopBall();
    scene.Wait(scene.managerSettings.delayWithoutScreens);
    EXPECT_EQ(created.Count(), 3u) << "a loss restarts the level";
    EXPECT_EQ(LevelNumber(), 1);
}

TEST_F(LevelManagerTest, ABonusLevelRestartedBeforeItsEndComesAgainAndThenTheRegularLevel) {
    scene.store.SetInt(LevelManager::SHOW_RATE_US, 1);
    // The theme changes at level number 1: winning level 0 leads to the Field bonus level.
    scene.Build(testing_levels::TestConfig(2, 1), true, false);
    ASSERT_FALSE(scene.manager->IsCurrentLevelBonus());
    WinAndGoOn();
    ASSERT_TRUE(scene.manager->IsCurrentLevelBonus());
    EXPECT_EQ(LevelNumber(), 1) << "a bonus level keeps the number of the level after it";
    // Restarting before the kicks are used up must not count the bonus level as played, or the
    // player would go on to the Forest level without it.
    scene.manager->RestartScreen_OnRestartNew();
    EXPECT_TRUE(scene.manager->IsCurrentLevelBonus()) << "its coins are still to be won";
    scene.PlayBonusLevel();
    scene.manager->EndScreen_OnNextLevel();
    EXPECT_FALSE(scene.manager->IsCurrentLevelBonus());
    EXPECT_EQ(LevelNumber(), 1);
    EXPECT_EQ(scene.manager->CurrentStagesType(), StageType::Forest);
}

TEST_F(LevelManagerTest, TheLevelsEventsReachTheCountersTheHapticsAndTheReminders) {
    scene.Build();
    EXPECT_EQ(scene.localNotifications.Calls().size(), 7u) << "the first level schedules the reminders";
    scene.Score();
    EXPECT_EQ(scene.statistics->CurrentStageNumber(), 1);
    EXPECT_EQ(scene.statistics->CurrentStageName(), "FieldStage");
    // The scene adds this component only when its settings load, so a null pointer has to end the
    // test before the calls below.
    ASSERT_NE(scene.taptics, nullptr);
    engine::EventTestHook::Raise(Ball::OnTrailChanged, true);
    ASSERT_TRUE(scene.taptics->IsFireTapticAvailable());
    scene.StopBall();
    EXPECT_FALSE(scene.taptics->IsFireTapticAvailable()) << "a lost level stops the fire pulses";
    // The loss alone brings the count to 2, before the restart button is pressed. That is why this
    // test does not use LoseAndRestart.
    EXPECT_EQ(scene.statistics->LevelAttemptsCount(), 2);

    scene.manager->DeadScreen_OnRestart();
    // Each creation of the first level makes seven calls, so building and restarting it give 14.
    EXPECT_EQ(scene.localNotifications.Calls().size(), 14u) << "still on the first level";
    WinAndGoOn();
    EXPECT_EQ(scene.localNotifications.Calls().size(), 14u) << "not from the second level on";
    EXPECT_EQ(scene.statistics->LevelAttemptsCount(), 0) << "a won level clears its counters";
}

TEST_F(LevelManagerTest, NoLevelEventKeepsAListenerOnceTheSceneIsTornDown) {
    // Popups and auto-continue are both switched on so that the listeners of both are covered. No
    // Recorder may be alive here, because its own subscription would count as a listener.
    scene.Build(testing_levels::TestConfig(2), true, true);
    scene.WinLevel();
    scene.Teardown();
    // These events are static and outlive the scene. A listener left behind would be called in a
    // later test on an object already destroyed.
    EXPECT_FALSE(Level::OnStageCompleted.HasListeners());
    EXPECT_FALSE(Level::OnNextStageReady.HasListeners());
    EXPECT_FALSE(Level::OnBallCreated.HasListeners());
    EXPECT_FALSE(Level::OnLevelComplete.HasListeners());
    EXPECT_FALSE(Level::OnLevelLosed.HasListeners());
    EXPECT_FALSE(LevelManager::OnLevelCreated.HasListeners());
    EXPECT_FALSE(Generator::OnStageReset.HasListeners());
    EXPECT_EQ(LevelManager::Instance(), nullptr);
}
