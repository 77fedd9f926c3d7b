/*
 * Drives the screen manager through hand-stepped frames of 1/16 s and checks which screen is
 * current, how many screen objects live, whether input is held, and how coins reach the wallet. A
 * test calls the manager's level handlers or clicks elements by name, runs frames long enough for
 * the animations, then reads the state back. Create has to come first, because it builds the
 * canvas and runs the frame on which the menu appears. Table-driven tests build a new UiScene for
 * each row, so rows don't share screens or progress values.
 */
#include "ui/UiManager.h"

#include "engine/core/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UiScene.h"
#include "support/EventTestHook.h"
#include "ui/BasePopup.h"
#include "ui/CoinBar.h"
#include "ui/DeadScreen.h"
#include "ui/EndScreen.h"
#include "ui/MenuScreen.h"
#include "ui/PopupManager.h"
#include "ui/RestartScreen.h"
#include "ui/ShopWindow.h"

#include <gtest/gtest.h>

#include <string>

using engine::EventTestHook;
using testing_ui::UiScene;
using Ui::ScreenType;

namespace {

class UiManagerTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each starts with its own scene. No manager
    // exists until the test calls Create, which leaves room to pass other settings first.
    UiScene ui;
};

TEST_F(UiManagerTest, FirstFrameShowsTheMenuWithTheSkipButtonHidden) {
    Ui::UiManager& manager = ui.Create();
    EXPECT_EQ(ui.Current(), ScreenType::Menu);
    ASSERT_NE(manager.SkipButton(), nullptr);
    // The button object exists from the first frame and is only inactive, so later tests can look
    // at its active flag without waiting for it to be made.
    EXPECT_FALSE(manager.SkipButton()->GetGameObject().ActiveSelf());
    EXPECT_EQ(Ui::UiManager::Instance(), &manager);
}

TEST_F(UiManagerTest, TwoGameStartsMakeOneGameScreen) {
    Ui::UiManager& manager = ui.Create();
    manager.Level_OnGameStart();
    // The second start arrives with no frame in between, while the first change of screen is still
    // under way. It must neither queue nor build another game screen.
    manager.Level_OnGameStart();
    ui.Run(1.0f);
    EXPECT_EQ(ui.Current(), ScreenType::Game);
    // LiveScreens leaves out objects already marked for destruction, so 1 means that the menu is
    // gone or going and a single game screen remains.
    EXPECT_EQ(ui.LiveScreens(), 1);
}

TEST_F(UiManagerTest, ARequestForTheOutgoingTypeIsIgnoredAndTheFirstCompletes) {
    Ui::UiManager& manager = ui.Create();
    manager.Level_OnGameStart();
    // The menu is still current while it hides, so asking for it again changes nothing.
    manager.Level_OnAimingStopped();
    ui.Run(1.0f);
    EXPECT_EQ(ui.Current(), ScreenType::Game);
    EXPECT_EQ(ui.LiveScreens(), 1);
    // Each hold on touch has to be released even though a request was dropped midway. A count left
    // above zero would keep touch disabled.
    EXPECT_EQ(TouchManager::DisableCount(), 0u);
}

// Stages 0 and 1 go straight to the restart screen and raise OnRestart once. Stages 2 and 4 stay
// on the game screen until timeToShowDead has passed, then show the dead screen without raising
// it.
TEST(UiManagerCases, ALossRoutesByTheStageItHappenedOn) {
    struct Case {
        int stage;
        bool restartAtOnce;
    };
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{4, false}}) {
        SCOPED_TRACE(c.stage);
        UiScene scene;
        Ui::UiSettings settings;
        // With a delay of 1 s, the first check, 0.5 s after the loss, falls before the dead screen
        // is due, and the second, at 1.5 s, falls after it.
        settings.timeToShowDead = 1.0f;
        Ui::UiManager& manager = scene.Create(settings);
        manager.Level_OnGameStart();
        scene.Run(0.5f);
        int restarts = 0;
        engine::Connection counted = Ui::UiManager::OnRestart.Subscribe([&] { ++restarts; });
        // Set before the loss is reported, because the handler picks its route from the current
        // stage.
        scene.progress.stage = c.stage;
        manager.Level_OnLevelLosed();
        scene.Run(0.5f);
        EXPECT_EQ(scene.Current(), c.restartAtOnce ? ScreenType::Restart : ScreenType::Game);
        EXPECT_EQ(restarts, c.restartAtOnce ? 1 : 0);
        scene.Run(1.0f);
        EXPECT_EQ(scene.Current(), c.restartAtOnce ? ScreenType::Restart : ScreenType::Dead);
    }
}

// The offer depends on the last completed level: 2 gives none, while 3, meaning the player is on
// the fourth level, does. The path runs through a loss, the restart screen and back to the menu,
// where the button appears.
TEST(UiManagerCases, SkipIsOfferedFromTheFourthLevelAndSurvivesAShopVisitWithANewToken) {
    for (int level : {2, 3}) {
        SCOPED_TRACE(level);
        UiScene scene;
        Ui::UiManager& manager = scene.Create();
        scene.progress.lastCompletedLevel = level;
        manager.Level_OnGameStart();
        scene.Run(0.5f);
        // The stage is still 0 here, so the loss leads to the restart screen without the dead
        // screen's delay.
        manager.Level_OnLevelLosed();
        scene.Run(1.0f);
        ASSERT_EQ(scene.Current(), ScreenType::Restart);
        ASSERT_TRUE(scene.Click("RestartButton"));
        scene.Run(1.0f);
        ASSERT_EQ(scene.Current(), ScreenType::Menu);
        const bool offered = level >= 3;
        EXPECT_EQ(manager.SkipButton()->GetGameObject().ActiveSelf(), offered);
        EXPECT_EQ(manager.IsNeedSkip(), offered);
        if (!offered) {
            continue;
        }
        // Kept as a copy, so it can be compared with the token the manager holds after the shop
        // visit.
        const Shop::RewardedRequester firstToken = manager.SkipRequester();
        ASSERT_TRUE(scene.Click("ShopButton"));
        EXPECT_FALSE(manager.SkipButton()->GetGameObject().ActiveSelf());
        // The shop only hides the button. The offer itself stands, which is what lets the button
        // come back with the menu.
        EXPECT_TRUE(manager.IsNeedSkip());
        manager.ShopWindow_OnBackClicked();
        scene.Run(1.0f);
        EXPECT_TRUE(manager.SkipButton()->GetGameObject().ActiveSelf());
        // The offer shown after the shop counts as a new request, so an answer meant for the old
        // token can be told from one for the new.
        EXPECT_FALSE(manager.SkipRequester() == firstToken);

        // A failed video leaves the offer; a watched one raises the skip and closes it.
        scene.videos.answer = false;
        ASSERT_TRUE(scene.Click("SkipButton"));
        // FakeVideos answers inside the click, so the result can be read without running a frame.
        EXPECT_TRUE(manager.SkipButton()->GetGameObject().ActiveSelf());
        int skips = 0;
        engine::Connection counted = Ui::UiManager::OnSkip.Subscribe([&] { ++skips; });
        scene.videos.answer = true;
        ASSERT_TRUE(scene.Click("SkipButton"));
        EXPECT_EQ(skips, 1);
        EXPECT_FALSE(manager.SkipButton()->GetGameObject().ActiveSelf());
        EXPECT_FALSE(manager.IsNeedSkip());
        // One request for the failed video and one for the watched one. The last carries the token
        // the manager still holds, so closing the offer does not renew it.
        ASSERT_EQ(scene.videos.requests.size(), 2u);
        EXPECT_TRUE(scene.videos.requests.back().who == manager.SkipRequester());
    }
}

TEST_F(UiManagerTest, ZeroLengthAnimationsReplaceTheScreenInTheSameFrameAndNeverHoldInput) {
    Ui::UiSettings settings;
    settings.screenShowDuration = 0.0f;
    Ui::UiManager& manager = ui.Create(settings);
    // Taken before the game starts, since CurrentScreen gives the new screen from then on.
    Ui::BaseScreen* menu = manager.CurrentScreen();
    ASSERT_NE(menu, nullptr);
    manager.Level_OnGameStart();
    // No frame has run since the start: with a duration of zero the menu is hidden and the game
    // screen made inside the call itself.
    EXPECT_EQ(ui.Current(), ScreenType::Game);
    // Read before the next frame, while the outgoing object is only marked for destruction and can
    // still be reached.
    EXPECT_TRUE(menu->GetGameObject().IsDestroying());
    EXPECT_EQ(TouchManager::DisableCount(), 0u);
    ui.Run(UiScene::DT);
    EXPECT_EQ(ui.LiveScreens(), 1);
    EXPECT_TRUE(ui.events->Enabled());
}

TEST_F(UiManagerTest, InputIsHeldWhileAScreenAnimatesAndGivenBackAfter) {
    Ui::UiManager& manager = ui.Create();
    manager.Level_OnGameStart();
    ui.Run(1.0f);
    // At stage 0 the loss swaps screens at once, so an animation is already running when the next
    // lines look at input.
    manager.Level_OnLevelLosed();
    // Touch and the UI event system are two separate gates and both must close. Only a count above
    // zero is required, so the number of holds taken is left open.
    EXPECT_GT(TouchManager::DisableCount(), 0u);
    EXPECT_FALSE(ui.events->Enabled());
    ui.Run(1.0f);
    EXPECT_EQ(TouchManager::DisableCount(), 0u);
    EXPECT_TRUE(ui.events->Enabled());
}

TEST_F(UiManagerTest, TheShopButtonOpensTheShopAndItsBackButtonReturnsToTheMenu) {
    ui.Create();
    // Raises the menu's static event directly, which tests the manager's subscription without
    // depending on the button's layout. The way back goes through a real click.
    EventTestHook::Raise(Ui::MenuScreen::OnOpenShop);
    ui.Run(1.0f);
    EXPECT_EQ(ui.Current(), ScreenType::Shop);
    ASSERT_TRUE(ui.Click(Ui::ShopWindow::BACK_BUTTON));
    ui.Run(1.5f);
    EXPECT_EQ(ui.Current(), ScreenType::Menu);
    EXPECT_EQ(ui.LiveScreens(), 1);
}

// Each coin carries the reward divided by the coin count, rounded down, and the last one also
// takes the remainder. 10 over 3 coins gives 3, 3 and 10 - 6 = 4; 2 over 3 gives 0, 0 and 2. Coins
// worth nothing still fly and are still counted as landed.
TEST(UiManagerCases, CoinFlightSplitsTheRewardAndCreditsEachCoinAsItLands) {
    struct Case {
        int reward;
        int coins;
        std::vector<int> steps;
    };
    for (const Case& c : {Case{10, 3, {3, 3, 4}}, Case{2, 3, {0, 0, 2}}, Case{0, 2, {0, 0}}}) {
        SCOPED_TRACE(c.reward);
        UiScene scene;
        Ui::UiManager& manager = scene.Create();
        const int before = UiScene::Coins();
        Ui::CoinAnimationInfo info;
        info.animationsCoinsCount = c.coins;
        // These times are whole numbers of 1/16 s frames: a flight takes 4 and the gap between
        // coins 2. The first coin lands at 0.25 s and the second at 0.375 s, so a check at 0.25 s
        // sees exactly one landing.
        info.moveAnimationInfo.duration = 0.25f;
        info.delayBetweenCoins = 0.125f;
        info.delayAfterAnimation = 0.25f;
        std::vector<int> steps;
        int landed = 0;
        int done = 0;
        engine::Connection counted = Ui::UiManager::OnCoinEndFlying.Subscribe([&] { ++landed; });
        manager.StartRoutine(manager.StartCoinAnimation(
            info, c.reward, [&] { ++done; }, [&](int step) { steps.push_back(step); }));
        // The routine runs up to its first wait inside StartRoutine, so the first coin has already
        // left and reported its step, but the wallet changes only on landing.
        EXPECT_EQ(steps.size(), 1u);
        EXPECT_EQ(UiScene::Coins(), before);
        scene.Run(0.25f);
        EXPECT_EQ(landed, 1);
        EXPECT_EQ(UiScene::Coins(), before + c.steps[0]);
        // Three coins leave at 0, 0.125 and 0.25 s, so the last lands at 0.5 s and the closing
        // delay ends at 0.75 s, well inside the 1.25 s run in total.
        scene.Run(1.0f);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(landed, c.coins);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(UiScene::Coins(), before + c.reward);
    }
}

TEST(UiManagerCases, ACoinFlightCutShortStillCreditsTheWholeReward) {
    // The payout runs on a popup or screen that may be hidden while coins are still in the air, or before
    // the last coins have even left; the player keeps the whole reward either way, and only once.
    for (const float cutAfter : {0.3f, 0.05f}) {
        // Coins leave every 0.125 s from 0 to 0.5 s. A cut after 0.3 s rounds up to 5 frames,
        // 0.3125 s, when the first coin has landed and others are flying or waiting. A cut after
        // 0.05 s is a single frame, with just the first coin in the air.
        SCOPED_TRACE(cutAfter);
        UiScene scene;
        Ui::UiManager& manager = scene.Create();
        const int before = UiScene::Coins();
        engine::GameObject& owner = engine::GameObject::Create("PayoutOwner");
        // The canvas serves only as a component that can run the routine, so that the payout
        // belongs to an object the test can destroy.
        engine::ui::Canvas& holder = owner.AddComponent<engine::ui::Canvas>();
        Ui::CoinAnimationInfo info;
        info.animationsCoinsCount = 5;
        info.moveAnimationInfo.duration = 0.25f;
        info.delayBetweenCoins = 0.125f;
        int done = 0;
        holder.StartRoutine(manager.StartCoinAnimation(info, 50, [&] { ++done; }, {}));
        scene.Run(cutAfter);
        // Makes sure that the cut really falls inside the payout, otherwise the final check would
        // prove nothing about interrupted flights.
        EXPECT_LT(UiScene::Coins(), before + 50);
        engine::GameObject::Destroy(owner);
        scene.Run(2.0f);
        // Equality catches both losses: coins dropped with the routine, and coins credited again
        // by flights that finish later.
        EXPECT_EQ(UiScene::Coins(), before + 50);
    }
}

TEST_F(UiManagerTest, PopupPrizesFlyIntoTheCoinBarCoinByCoin) {
    Ui::UiManager& manager = ui.Create();
    const int before = UiScene::Coins();
    int landed = 0;
    int done = 0;
    engine::Connection counted = Ui::UiManager::OnCoinEndFlying.Subscribe([&] { ++landed; });
    Ui::PopupManager::PayCoins(manager, 30, nullptr, {}, [&] { ++done; });
    EXPECT_EQ(UiScene::Coins(), before);
    ui.Run(3.0f);
    EXPECT_EQ(UiScene::Coins(), before + 30);
    // Create was called without settings, so the number of coins comes from the defaults of
    // UiSettings.
    EXPECT_EQ(landed, Ui::UiSettings{}.animationsCoinsCount);
    EXPECT_EQ(done, 1);
}

// A popup's payout shows above the popups: the coin bar moves to a canvas above theirs from the first
// coin until the popup starts hiding (a flight cut short by the popup's end lets it go too), and then
// hangs among the screens' counters again, where it was.
TEST(UiManagerCases, APopupsPayoutLiftsTheCoinBarAboveThePopupsUntilThePopupGoes) {
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut short" : "paid out");
        UiScene scene;
        Ui::UiManager& manager = scene.Create();
        engine::Transform& bar = manager.GetCoinBar()->GetTransform();
        engine::Transform* const counters = bar.Parent();
        // Parent, position among siblings and canvas are noted before the payout, as the bar must
        // return to the same slot and not merely to the same parent.
        const std::size_t index = bar.SiblingIndex();
        // Looks the canvas up anew on each call, because the answer changes while the bar is
        // lifted.
        const auto canvasOf = [&] { return engine::ui::RectTransform::Of(bar.Owner()).GetCanvas(); };
        engine::ui::Canvas* const screens = canvasOf();
        const int before = UiScene::Coins();

        engine::GameObject& object = engine::GameObject::Create("Popup");
        object.AddComponent<engine::ui::Canvas>();
        Ui::BasePopup& popup = object.AddComponent<Ui::BasePopup>();
        popup.Show(nullptr);
        // The popup itself hosts the payout, which ties the lift of the bar to the popup's life.
        Ui::PopupManager::PayCoins(popup, 30, nullptr, {}, {});
        ASSERT_TRUE(manager.IsCoinBarAbovePopups());
        ASSERT_NE(canvasOf(), nullptr);
        EXPECT_GT(canvasOf()->SortOrder(), Ui::PopupManager::CANVAS_SORT_ORDER);
        if (cut) {
            scene.Run(0.1f);
            // Destroying the object without calling Hide covers the second way a popup can end:
            // the bar has to come down and the rest of the reward still has to be paid.
            engine::GameObject::Destroy(object);
        } else {
            scene.Run(3.0f);
            EXPECT_EQ(UiScene::Coins(), before + 30);
            EXPECT_TRUE(manager.IsCoinBarAbovePopups()) << "up while the popup is open";
            popup.Hide();
        }
        scene.Run(2.0f);
        EXPECT_EQ(UiScene::Coins(), before + 30);
        EXPECT_FALSE(manager.IsCoinBarAbovePopups());
        EXPECT_EQ(bar.Parent(), counters);
        EXPECT_EQ(bar.SiblingIndex(), index);
        EXPECT_EQ(canvasOf(), screens);
    }
}

// The long side over the short one decides: 1400 / 1000 = 1.4 still counts as a tablet, 1401 /
// 1000 does not. Height over width alone would not do, since 1920 x 1080 gives about 0.56 and yet
// must use the phone reference.
TEST(UiManagerCases, TabletShapedScreensUseTheTabletReference) {
    struct Case {
        int width;
        int height;
        bool tablet;
    };
    const Case cases[] = {Case{1000, 1400, true}, Case{1000, 1401, false}, Case{1080, 1920, false},
                          Case{1000, 1000, true}, Case{1920, 1080, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        UiScene scene;
        engine::Screen::SetSize(c.width, c.height);
        Ui::UiSettings settings;
        // The width differs from the phone's 1080, so the x value alone tells which reference is
        // in use.
        settings.ipadReferenceResolution = engine::Vector2(1440.0f, 1920.0f);
        Ui::UiManager& manager = scene.Create(settings);
        auto* scaler = manager.GetGameObject().GetComponent<engine::ui::CanvasScaler>();
        ASSERT_NE(scaler, nullptr);
        EXPECT_EQ(scaler->ReferenceResolution().x, c.tablet ? 1440.0f : 1080.0f);
        // A window that changes shape lays out as one opened in its new shape.
        for (const Case& other : cases) {
            // Starting from each shape in turn, the same canvas passes through all five, so a
            // reference left over from an earlier shape would show up. One frame is enough for the
            // manager to notice the change.
            engine::Screen::SetSize(other.width, other.height);
            scene.Run(UiScene::DT);
            EXPECT_EQ(scaler->ReferenceResolution().x, other.tablet ? 1440.0f : 1080.0f)
                << "made " << other.width << "x" << other.height;
        }
    }
}

TEST(UiManagerCases, ALandscapeScreenLetterboxesThePortraitLayoutAndAPortraitOneFillsAgain) {
    UiScene scene;
    // Must follow the scene's constructor, which sets a portrait size, and precede Create, so that
    // the canvas is built in landscape.
    engine::Screen::SetSize(1920, 1080);
    Ui::UiManager& manager = scene.Create();
    scene.Run(0.5f);
    EXPECT_TRUE(manager.IsLetterboxed());
    // Brings the layout up to date, so the rectangle read next belongs to the current window size.
    engine::ui::Canvas::UpdateAll();
    const engine::ui::Rect frame = engine::ui::RectTransform::Of(*manager.ScreenTransform()).ScreenRect();
    // The phone's reference layout at the screen's full height, in the middle.
    const engine::Vector2 reference =
        manager.GetGameObject().GetComponent<engine::ui::CanvasScaler>()->ReferenceResolution();
    EXPECT_EQ(reference.x, 1080.0f);
    // The layout is scaled by screen height over reference height. With a reference height of
    // 1920, for example, the frame would be 1080 * 1080 / 1920 = 607.5 pixels wide.
    EXPECT_NEAR(frame.width, reference.x * 1080.0f / reference.y, 1.0f);
    EXPECT_NEAR(frame.height, 1080.0f, 1.0f);
    EXPECT_NEAR(frame.x + frame.width * 0.5f, 960.0f, 1.0f);
    const engine::Vector3 coin = manager.CoinPosition();
    // The coin target has to lie inside the narrow frame, or coins would fly out into the bars at
    // the sides.
    EXPECT_GT(coin.x, frame.x);
    EXPECT_LT(coin.x, frame.x + frame.width);
    engine::Screen::SetSize(1080, 1920);
    scene.Run(0.5f);
    EXPECT_FALSE(manager.IsLetterboxed());
    engine::ui::Canvas::UpdateAll();
    EXPECT_NEAR(engine::ui::RectTransform::Of(*manager.ScreenTransform()).ScreenRect().width, 1080.0f, 1.0f);
    // Tall again, the window lays out as a phone does: the phone's reference, matched by the width.
    const auto* scaler = manager.GetGameObject().GetComponent<engine::ui::CanvasScaler>();
    EXPECT_EQ(scaler->ReferenceResolution().x, 1080.0f);
    EXPECT_EQ(scaler->MatchWidthOrHeight(), 0.0f);
}

TEST(UiManagerCases, NoStaticEventKeepsAListenerAfterTheScene) {
    {
        // The inner block ends the scene before the checks. The events are static and outlive it,
        // so a listener left behind could be called in a later test after its owner is gone.
        UiScene scene;
        scene.Create();
        scene.Run(0.5f);
    }
    EXPECT_FALSE(Ui::DeadScreen::OnRestart.HasListeners());
    EXPECT_FALSE(Ui::EndScreen::OnNextLevel.HasListeners());
    EXPECT_FALSE(Ui::RestartScreen::OnRestartNew.HasListeners());
    EXPECT_FALSE(Ui::MenuScreen::OnOpenShop.HasListeners());
    EXPECT_FALSE(TouchManager::OnDebug.HasListeners());
}

}
