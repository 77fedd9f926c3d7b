/*
 * Plays whole level endings through the UI manager and checks the screens that follow: the payout
 * after a win, the restart and countdown screens after a loss, the menu and the in-game counters.
 * The fixture's Win and Lose carry a level from its start to a settled result screen. A test then
 * clicks elements by name or presses keys, runs time on, and reads texts, wallet, recorded video
 * requests and logged events. How long each run lasts matters, because many checks look at a state
 * halfway through an animation or a countdown.
 */
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UiScene.h"
#include "levels/BonusStage.h"
#include "levels/Stage.h"
#include "services/AnalyticsKeys.h"
#include "services/PlayerSettings.h"
#include "support/EventTestHook.h"
#include "ui/BonusEndScreen.h"
#include "ui/DeadScreen.h"
#include "ui/EndScreen.h"
#include "ui/GameScreen.h"
#include "ui/MenuScreen.h"
#include "ui/RestartScreen.h"
#include "ui/SettingsPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::EventTestHook;
using testing_ui::UiScene;
using Ui::ScreenType;

namespace {

class ScreensTest : public ::testing::Test {
protected:
    // The time scale is global to the process and one test sets it to zero, so each test starts by
    // putting it back to normal speed.
    ScreensTest() { engine::Time::SetTimeScale(1.0f); }

    // A won level: the end screen after its delay, settled.
    void Win(bool bonus, int coins) {
        manager->Level_OnGameStart();
        ui.Run(1.0f);
        manager->Level_OnLevelComplete(bonus, coins);
        ui.Run(2.5f);
    }
    // A level lost on stage `stage` of three, settled on its screen.
    void Lose(int stage) {
        manager->Level_OnGameStart();
        ui.Run(1.0f);
        // The stage must be in place before the loss is raised, because it decides the outcome: in
        // these tests stage 1 leads to the restart screen and stage 2 to the dead screen with its
        // countdown.
        ui.progress.stage = stage;
        ui.progress.stagesDone = stage;
        manager->Level_OnLevelLosed();
        ui.Run(2.5f);
    }
    int EventCount(const std::string& name) const { return int(ui.scene.Events("cloud", name).size()); }

    UiScene ui;
    // Members are initialised in declaration order, so `ui` has to stay above this line, whose
    // initialiser calls into it.
    Ui::UiManager* manager = &ui.Create();
};

TEST_F(ScreensTest, EndScreenPaysTheCoinsCoinByCoinThenMovesOn) {
    ui.progress.lastCompletedLevel = 7;
    const int before = UiScene::Coins();
    Win(false, 25);
    auto* end = ui.Screen<Ui::EndScreen>();
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(UiScene::TextOf(end->LevelText()), "LEVEL 7");
    EXPECT_EQ(UiScene::TextOf(end->CoinsRewardText()), "25");
    int next = 0;
    // Declared after the counter, the connection is destroyed before it, so the handler never
    // outlives the variable it writes to.
    engine::Connection counted = Ui::EndScreen::OnNextLevel.Subscribe([&] { ++next; });
    ASSERT_TRUE(ui.Click("NextLevelButton"));
    EXPECT_FALSE(end->NextLevelButton()->Interactable());
    // A quarter of a second lands in the middle of the payout: the number on screen has started to
    // fall and the wallet does not yet hold all 25 coins.
    ui.Run(0.25f);
    EXPECT_LT(end->ScreenReward(), 25);
    EXPECT_LT(UiScene::Coins(), before + 25);
    ui.Run(3.0f);
    EXPECT_EQ(UiScene::Coins(), before + 25);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(ui.Current(), ScreenType::Menu);
}

TEST_F(ScreensTest, AZeroRewardStillFliesItsCoinsAndMovesOn) {
    const int before = UiScene::Coins();
    int landed = 0;
    engine::Connection counted = Ui::UiManager::OnCoinEndFlying.Subscribe([&] { ++landed; });
    Win(false, 0);
    ASSERT_TRUE(ui.Click("NextLevelButton"));
    ui.Run(4.0f);
    // The number of flying coins comes from the settings and not from the reward, so a reward of 0
    // still lands the full set while the wallet stays as it was.
    EXPECT_EQ(landed, Ui::UiSettings{}.animationsCoinsCount);
    EXPECT_EQ(UiScene::Coins(), before);
    EXPECT_EQ(ui.Current(), ScreenType::Menu);
}

TEST_F(ScreensTest, BonusOfferMultipliesAndPaysWithoutNextLevel) {
    const int before = UiScene::Coins();
    Win(true, 10);
    auto* bonus = ui.Screen<Ui::BonusEndScreen>();
    ASSERT_NE(bonus, nullptr);
    // The next-level button waits before it can be pressed.
    EXPECT_FALSE(bonus->NextLevelButton()->Interactable());
    ASSERT_TRUE(ui.Click("AdsX5Button"));
    ASSERT_EQ(ui.videos.requests.size(), 1u);
    EXPECT_EQ(ui.videos.requests[0].placement,
              Integration::AnalyticsKeys::Message::PLACEMENT_BONUS_MULTIPLIER);
    EXPECT_EQ(ui.videos.requests[0].who, Shop::RewardedRequester::Of(bonus->AdsX5Button()));
    // The multiplied reward is paid at once: the number on screen already counts down from it.
    EXPECT_EQ(bonus->RewardedCoinsCount(), 50);
    // Compared with the live counter and not with a fixed "50", since the payout may already have
    // taken something off the displayed number.
    EXPECT_EQ(UiScene::TextOf(bonus->CoinsRewardText()), std::to_string(bonus->ScreenReward()));
    // Once the multiplied reward is being paid, the plain one must no longer be on offer, or the
    // level could pay 50 and then 10 more.
    EXPECT_FALSE(bonus->NextLevelButton()->GetGameObject().ActiveSelf());
    ui.Run(4.0f);
    EXPECT_EQ(UiScene::Coins(), before + 50);
    EXPECT_EQ(EventCount(Integration::AnalyticsKeys::Message::OFFER_BONUS_LEVEL_X5_SHOW), 1);
    EXPECT_EQ(EventCount(Integration::AnalyticsKeys::Message::OFFER_BONUS_LEVEL_X5_DONE), 1);
    EXPECT_EQ(ui.Current(), ScreenType::Menu);
}

TEST_F(ScreensTest, BonusNextLevelPaysThePlainRewardOnceAndLogsTheSkip) {
    const int before = UiScene::Coins();
    Win(true, 10);
    auto* bonus = ui.Screen<Ui::BonusEndScreen>();
    ASSERT_NE(bonus, nullptr);
    // Win stops 2.5 seconds after the level is completed, when the button is still locked; three
    // more seconds are enough for it to unlock and fade in fully.
    ui.Run(3.0f);
    EXPECT_TRUE(bonus->NextLevelButton()->Interactable());
    EXPECT_GT(bonus->NextLevelButtonCanvasGroup()->Alpha(), 0.99f);
    ASSERT_TRUE(ui.Click("NextLevelButton"));
    // The offer cannot pay the level a second time once the plain payout runs.
    ui.videos.answer = true;
    // The result of the click is left unchecked, because it does not matter whether the button is
    // gone or merely ignores the press. The wallet total and the event counts below decide.
    ui.Click("AdsX5Button");
    ui.Run(4.0f);
    EXPECT_EQ(UiScene::Coins(), before + 10);
    EXPECT_EQ(EventCount(Integration::AnalyticsKeys::Message::OFFER_BONUS_LEVEL_X5_SKIP), 1);
    EXPECT_EQ(EventCount(Integration::AnalyticsKeys::Message::OFFER_BONUS_LEVEL_X5_DONE), 0);
}

TEST_F(ScreensTest, AFailedBonusVideoLeavesTheOffer) {
    Win(true, 10);
    ui.videos.answer = false;
    ASSERT_TRUE(ui.Click("AdsX5Button"));
    auto* bonus = ui.Screen<Ui::BonusEndScreen>();
    ASSERT_NE(bonus, nullptr);
    // A failed video leaves the reward at 10 and the offer pressable, so the player can still try
    // again.
    EXPECT_EQ(UiScene::TextOf(bonus->CoinsRewardText()), "10");
    EXPECT_TRUE(bonus->AdsX5Button()->Interactable());
}

TEST_F(ScreensTest, RestartAndDeadScreensShowTheShareOfTheLevelPassed) {
    Lose(1);
    auto* restart = ui.Screen<Ui::RestartScreen>();
    ASSERT_NE(restart, nullptr);
    // One stage of three is 33.3 percent, shown as 33.
    EXPECT_EQ(UiScene::TextOf(restart->PercentText()), "33% COMPLETED");
    ASSERT_TRUE(ui.Click("RestartText"));
    ui.Run(1.0f);
    EXPECT_EQ(ui.Current(), ScreenType::Menu);
    Lose(2);
    auto* dead = ui.Screen<Ui::DeadScreen>();
    ASSERT_NE(dead, nullptr);
    // Two of three is 66.67 percent and the text says 66: the fraction is cut off, not rounded.
    EXPECT_EQ(UiScene::TextOf(dead->PercentText()), "66% COMPLETED");
}

TEST_F(ScreensTest, CountdownRunsFromFiveToZeroAndRestartsByItself) {
    std::vector<int> seconds;
    // Subscribed before the level is lost, so that the very first number, 5, is caught as well.
    engine::Connection ticks =
        Ui::DeadScreen::OnCountdownSecond.Subscribe([&](int s) { seconds.push_back(s); });
    int menus = 0;
    engine::Connection menuShown = Ui::MenuScreen::OnMenuShown.Subscribe([&] { ++menus; });
    manager->Level_OnGameStart();
    ui.Run(1.0f);
    ui.progress.stage = 2;
    manager->Level_OnLevelLosed();
    // Shorter than the 2.5 seconds Lose would run, so the timer text still reads 5 and the restart
    // button has not yet appeared.
    ui.Run(1.5f);
    auto* dead = ui.Screen<Ui::DeadScreen>();
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(UiScene::TextOf(dead->TimerText()), "5");
    EXPECT_FALSE(dead->RestartButton()->GetGameObject().ActiveSelf());
    int restarts = 0;
    engine::Connection counted = Ui::DeadScreen::OnRestart.Subscribe([&] { ++restarts; });
    std::string last;
    float fill = 1.0f;
    ui.Run(2.0f);
    EXPECT_TRUE(dead->RestartButton()->GetGameObject().ActiveSelf());
    // Steps one frame at a time and notes text and fill before each step, so that after the
    // automatic restart they still hold the last state that was on screen. The bound of -1 ends
    // the loop if the restart never comes.
    while (restarts == 0 && ui.Current() == ScreenType::Dead && dead->TimerTimeTMP() > -1.0f) {
        last = UiScene::TextOf(dead->TimerText());
        fill = dead->TimerImage()->FillAmount();
        ui.Run(UiScene::DT);
    }
    EXPECT_EQ(last, "0");
    EXPECT_LT(fill, 0.02f);
    EXPECT_EQ(restarts, 1);
    // Comparing the whole list catches a number that is skipped, as well as one raised again on
    // every frame it stays visible.
    EXPECT_EQ(seconds, (std::vector<int>{5, 4, 3, 2, 1, 0})) << "one raise per number shown";
    ui.Run(1.0f);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(ui.Current(), ScreenType::Menu);
    EXPECT_EQ(menus, 1) << "the menu of the next attempt";
}

TEST_F(ScreensTest, AFailedContinueVideoResumesTheCountdownWhereItStopped) {
    Lose(2);
    auto* dead = ui.Screen<Ui::DeadScreen>();
    ASSERT_NE(dead, nullptr);
    // Holds the video's answer back until Finish is called, which gives the test a stretch of time
    // with the request still open.
    ui.videos.holdAnswer = true;
    ASSERT_TRUE(ui.Click("ContinueButton"));
    const float left = dead->TimerTimeTMP();
    std::vector<int> seconds;
    engine::Connection ticks =
        Ui::DeadScreen::OnCountdownSecond.Subscribe([&](int s) { seconds.push_back(s); });
    EXPECT_LT(left, 4.5f);
    ui.Run(2.0f);
    // Two seconds pass with the request open and the timer must not move at all.
    EXPECT_FLOAT_EQ(dead->TimerTimeTMP(), left);
    // A second press while the video is asked for starts no second video.
    ui.Click("ContinueCircleButton");
    EXPECT_EQ(ui.videos.requests.size(), 1u);
    EXPECT_EQ(ui.videos.requests[0].placement, Integration::AnalyticsKeys::Message::PLACEMENT_REBORN);
    ui.videos.Finish(false);
    ui.Run(0.5f);
    // After half a second the timer must lie between `left` and `left - 1`, which shows that it
    // went on from where it stopped and did not start over at 5.
    EXPECT_LT(dead->TimerTimeTMP(), left);
    EXPECT_GT(dead->TimerTimeTMP(), left - 1.0f);
    // The displayed number is the remaining time rounded to the nearest whole. With 3.4 seconds
    // left it shows 3, so only 2 or lower may still be raised. The list may also be empty if no
    // boundary was crossed.
    const int showing = int(std::nearbyint(left));
    for (int s : seconds) {
        EXPECT_LT(s, showing) << "going on raises no number already shown again";
    }

    int reborn = 0;
    engine::Connection counted = Ui::DeadScreen::OnReborn.Subscribe([&] { ++reborn; });
    ui.videos.holdAnswer = false;
    ASSERT_TRUE(ui.Click("ContinueCircleButton"));
    // With the answer no longer held back, it arrives during the click, so the event is expected
    // before any more time runs.
    EXPECT_EQ(reborn, 1);
    ui.Run(1.0f);
    EXPECT_EQ(ui.Current(), ScreenType::Game);
}

TEST_F(ScreensTest, TheCountdownStandsStillWhileTimeIsStopped) {
    Lose(2);
    auto* dead = ui.Screen<Ui::DeadScreen>();
    ASSERT_NE(dead, nullptr);
    const float left = dead->TimerTimeTMP();
    // Stopped only after Lose, which itself needs running time to reach the dead screen.
    engine::Time::SetTimeScale(0.0f);
    ui.Run(2.0f);
    EXPECT_FLOAT_EQ(dead->TimerTimeTMP(), left);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(ScreensTest, TheBackAndConfirmKeysPressTheScreensOwnButtons) {
    Lose(1);
    ASSERT_EQ(ui.Current(), ScreenType::Restart);
    engine::Input::PressKey(engine::Key::Back);
    // The key press gets a single frame to be read before BeginFrame opens the next input frame;
    // the second that follows lets the screens change.
    ui.Run(UiScene::DT);
    engine::Input::BeginFrame();
    ui.Run(1.0f);
    EXPECT_EQ(ui.Current(), ScreenType::Menu);

    const int before = UiScene::Coins();
    Win(false, 12);
    ASSERT_EQ(ui.Current(), ScreenType::End);
    engine::Input::PressKey(engine::Key::Enter);
    ui.Run(UiScene::DT);
    engine::Input::BeginFrame();
    ui.Run(4.0f);
    EXPECT_EQ(UiScene::Coins(), before + 12);
    EXPECT_EQ(ui.Current(), ScreenType::Menu);
}

TEST_F(ScreensTest, TheBackKeyClosesTheMenusSettingsPanelAndOtherwiseLeavesTheMenu) {
    ui.Run(1.0f);
    auto* menu = ui.Screen<Ui::MenuScreen>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ui.Click("SettingsButton"));
    ui.Run(1.0f);
    ASSERT_TRUE(menu->InSettings());
    // The first press finds the panel open and closes it. The second finds it closed already and
    // must leave the player on the menu with the panel still shut.
    for (int press = 0; press < 2; ++press) {
        engine::Input::PressKey(engine::Key::Back);
        ui.Run(UiScene::DT);
        engine::Input::BeginFrame();
        ui.Run(1.0f);
        EXPECT_FALSE(menu->InSettings()) << "press " << press;
        EXPECT_EQ(ui.Current(), ScreenType::Menu);
    }
}

TEST_F(ScreensTest, BonusGameScreenCountsKicksAndCoins) {
    ui.progress.bonus = true;
    manager->Level_OnGameStart();
    ui.Run(1.0f);
    auto* game = ui.Screen<Ui::GameScreen>();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->BallsCount()->ActiveSelf());
    // Raises the stage's static event directly, so no real stage has to play. Amounts add up: 4
    // and then 3 show as 7.
    EventTestHook::Raise(Stage::OnCoinsCollected, 4);
    EventTestHook::Raise(Stage::OnCoinsCollected, 3);
    EXPECT_EQ(UiScene::TextOf(game->CoinBarText()), "7");
    game->BonusStage_OnShot();
    EXPECT_EQ(game->BallsFull(), (std::vector<bool>{true, true, false}));
    // Three more shots make four against three balls, so the last one comes when none are left and
    // the count must stay at 0 instead of going negative.
    for (int i = 0; i < 3; ++i) {
        game->BonusStage_OnShot();
    }
    EXPECT_EQ(game->BallsFull(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(game->ShotsCount(), 0);
}

TEST_F(ScreensTest, RegularGameScreenHidesTheBonusCounters) {
    manager->Level_OnGameStart();
    ui.Run(1.0f);
    auto* game = ui.Screen<Ui::GameScreen>();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->BallsCount()->ActiveSelf());
    EXPECT_FALSE(game->CoinBar()->ActiveSelf());
}

}

TEST_F(ScreensTest, TheMenuMirrorsItsCornerButtonsAndHandForALeftHandedPlayerAndTheGearOpensTheSettings) {
    ui.Run(1.0f);
    ASSERT_EQ(ui.Current(), ScreenType::Menu);
    // Looks the element up on each call, because the menu is built anew after a level and a kept
    // pointer would belong to the old one. A missing element gives -1, which matches neither
    // corner: 0 is the left edge and 1 the right.
    const auto anchorX = [](const char* name) {
        engine::GameObject* element = engine::ui::Canvas::FindElement(name);
        return element ? engine::ui::RectTransform::Of(*element).AnchorMin().x : -1.0f;
    };
    const auto positionX = [](const char* name) {
        engine::GameObject* element = engine::ui::Canvas::FindElement(name);
        return element ? engine::ui::RectTransform::Of(*element).AnchoredPosition().x : 0.0f;
    };
    const float gearX = positionX("SettingsButton");
    const float handX = positionX("TutorialHand");
    EXPECT_EQ(anchorX("SettingsButton"), 0.0f);
    EXPECT_EQ(anchorX("ShopButton"), 1.0f);

    ASSERT_TRUE(ui.Click("SettingsButton"));
    ui.Run(1.0f);
    EXPECT_NE(engine::ui::Canvas::FindElement(Ui::SettingsPanel::SWITCH_NAMES[3]), nullptr)
        << "the gear opens the settings panel with the hand switch";
    ASSERT_TRUE(ui.Click(Ui::SettingsPanel::SWITCH_NAMES[3]));
    ui.Run(UiScene::DT);
    EXPECT_TRUE(PlayerSettings::IsOn(PlayerSettings::Switch::LeftHanded));
    EXPECT_EQ(anchorX("SettingsButton"), 1.0f) << "the gear moves to the other corner";
    EXPECT_EQ(anchorX("ShopButton"), 0.0f);
    EXPECT_NEAR(positionX("TutorialHand"), -handX, 1.0f) << "the hand is mirrored about the centre";

    // The next menu is built for the stored hand.
    Win(false, 0);
    ASSERT_TRUE(ui.Click("NextLevelButton"));
    ui.Run(4.0f);
    ASSERT_EQ(ui.Current(), ScreenType::Menu);
    EXPECT_EQ(anchorX("SettingsButton"), 1.0f);
    // Changes the setting without a click and without running a frame, so the open menu has to
    // react to the change itself. The gear then returns to its first corner and offset.
    PlayerSettings::Set(PlayerSettings::Switch::LeftHanded, false);
    EXPECT_EQ(anchorX("SettingsButton"), 0.0f);
    EXPECT_NEAR(positionX("SettingsButton"), gearX, 1.0f);
}
