/*
 * Drives the stage, key and coin bars, the tutorial hand and the goal captions, then reads their
 * transforms and texts. Input comes in as direct calls to the manager's handlers or as raised
 * static events, and Run then gives the animations time to settle. Positions are mostly compared
 * with one measured earlier in the same test plus an offset from UiSettings, so retuning the
 * settings does not break them. The tutorial tests set the ball and the progress before Create,
 * because those decide whether and when the hand appears.
 */
#include "ball/Ball.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UiScene.h"
#include "levels/FootballGoal.h"
#include "levels/Stage.h"
#include "profile/KeyCurrency.h"
#include "services/PlayerSettings.h"
#include "support/EventTestHook.h"
#include "ui/AnnouncerController.h"
#include "ui/BonusGoalAnnouncer.h"
#include "ui/CoinBar.h"
#include "ui/GameScreen.h"
#include "ui/KeyBar.h"
#include "ui/KeyImage.h"
#include "ui/StageImage.h"
#include "ui/StagesBar.h"
#include "ui/TutorialAnimation.h"
#include "ui/WinAnnouncer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using engine::EventTestHook;
using testing_ui::UiScene;

namespace {

class CountersTest : public ::testing::Test {
protected:
    // Scales of the stage discs in bar order: 1 for a completed stage, 0.5 for the current one and
    // 0 for one still to come.
    std::vector<float> Discs() const {
        std::vector<float> out;
        for (const auto& circle : manager->GetStagesBar()->ExistedStages()) {
            out.push_back(circle->DiscScale());
        }
        return out;
    }
    std::vector<bool> KeysFull() const {
        std::vector<bool> out;
        for (const auto& key : manager->GetKeyBar()->Keys()) {
            out.push_back(key->IsFull());
        }
        return out;
    }
    // The first key speaks for the whole bar: 0 when it is hidden, 1 when it is fully shown.
    float KeyScale() const { return manager->GetKeyBar()->Keys()[0]->GetTransform().LocalScale().x; }

    // Must stay above manager, whose initializer calls ui.Create(); members are initialized in the
    // order they are declared.
    UiScene ui;
    Ui::UiManager* manager = &ui.Create();
};

TEST_F(CountersTest, StageBarShowsTheLevelNumbersAndFillsStageByStage) {
    // Three stages, level 7, not a bonus level.
    manager->LevelManager_OnLevelCreated(3, 7, false);
    ui.Run(1.0f);
    Ui::StagesBar& bar = *manager->GetStagesBar();
    EXPECT_EQ(UiScene::TextOf(bar.CurrentLevelText()), "7");
    EXPECT_EQ(UiScene::TextOf(bar.NextLevelText()), "8");
    EXPECT_EQ(Discs(), (std::vector<float>{0.5f, 0.0f, 0.0f}));
    manager->Level_OnStageCompleted(0);
    ui.Run(1.0f);
    EXPECT_EQ(Discs(), (std::vector<float>{1.0f, 0.5f, 0.0f}));
    // Stage 2 is reported without stage 1, yet the whole row ends full: the bar goes by the index
    // it is given and does not count calls.
    manager->Level_OnStageCompleted(2);
    ui.Run(1.0f);
    EXPECT_EQ(Discs(), (std::vector<float>{1.0f, 1.0f, 1.0f}));
    // The caps sit just outside the row: half its length plus the border distance.
    const Ui::UiSettings s;
    // Three stages have two gaps between them.
    const float length = s.distanceBetweenStages * 2.0f + 3.0f * 56.0f;
    EXPECT_FLOAT_EQ(bar.BeginStage()->AnchoredPosition().x, -0.5f * length - s.distanceForBorderElements);
    EXPECT_FLOAT_EQ(bar.EndStage()->AnchoredPosition().x, 0.5f * length + s.distanceForBorderElements);
    // Destroying the level empties the bar at once, with no frame run, so the next level shows its
    // own 5 stages and not 3 + 5.
    manager->LevelManager_OnLevelDestroyed();
    EXPECT_TRUE(bar.ExistedStages().empty());
    manager->LevelManager_OnLevelCreated(5, 8, false);
    EXPECT_EQ(bar.ExistedStages().size(), 5u);
}

TEST_F(CountersTest, StageBarSlidesAwayOnBonusLevelsAndPopups) {
    Ui::StagesBar& bar = *manager->GetStagesBar();
    // Taken before any level event, this is the resting place that the bar must return to.
    const float shown = bar.AnimationTransform()->AnchoredPosition().y;
    manager->LevelManager_OnLevelCreated(1, 4, true);
    ui.Run(1.0f);
    EXPECT_FLOAT_EQ(bar.AnimationTransform()->AnchoredPosition().y,
                    shown + Ui::UiSettings{}.stagesBarYOffset);
    // Coming back to exactly the same place shows that the offset is undone and does not add up
    // over levels.
    manager->LevelManager_OnLevelCreated(3, 4, false);
    ui.Run(1.0f);
    EXPECT_FLOAT_EQ(bar.AnimationTransform()->AnchoredPosition().y, shown);
    manager->PopupManager_OnPopupShow();
    ui.Run(1.0f);
    // For a popup just the direction is checked, not the distance.
    EXPECT_GT(bar.AnimationTransform()->AnchoredPosition().y, shown);
}

TEST_F(CountersTest, KeyBarFollowsTheWalletAndTheSpentChest) {
    Ui::UiWallet::AddKeys(2.0f);
    // The bar gets one frame to take up the new keys, while the spending call below empties all
    // slots with no frame in between.
    ui.Run(UiScene::DT);
    EXPECT_EQ(KeysFull(), (std::vector<bool>{true, true, false}));
    manager->GetKeyBar()->GameKeyPopup_OnAllKeySpend();
    EXPECT_EQ(KeysFull(), (std::vector<bool>{false, false, false}));
}

TEST_F(CountersTest, ACollectedKeyShowsTheBarForAWhileAndALossKeepsItShown) {
    Ui::KeyBar& bar = *manager->GetKeyBar();
    EXPECT_EQ(KeyScale(), 0.0f);
    EventTestHook::Raise(Stage::OnGameKeyCollected);
    ui.Run(1.0f);
    EXPECT_EQ(KeyScale(), 1.0f);
    EXPECT_FLOAT_EQ(bar.BackImage()->Alpha(), 1.0f);
    // Three seconds after the key was collected the bar is gone again.
    ui.Run(2.0f);
    EXPECT_EQ(KeyScale(), 0.0f);

    EventTestHook::Raise(Stage::OnGameKeyCollected);
    ui.Run(1.0f);
    manager->Level_OnGameStart();
    // The loss comes 1.5 s after the second key. The bar is then read 3 s later, at 4.5 s, well
    // past the 3 s after which it was hidden above, so it must be the loss that keeps it.
    ui.Run(0.5f);
    manager->Level_OnLevelLosed();
    ui.Run(3.0f);
    EXPECT_EQ(KeyScale(), 1.0f);
}

TEST_F(CountersTest, CoinBarCountsTheWalletAndBouncesWhenACoinLands) {
    Ui::CoinBar& bar = *manager->GetCoinBar();
    Ui::UiWallet::AddCoins(120.0f);
    EXPECT_EQ(UiScene::TextOf(bar.CoinText()), "120");
    bar.CoinCollected();
    engine::Transform* effect = bar.GetTransform().Find("Panel/CoinIcon/CoinEffect");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Children().size(), 1u);
    float peak = 0.0f;
    // The bounce is over when the loop ends, so the largest scale is gathered frame by frame;
    // reading the scale once afterwards would just give 1.
    for (int i = 0; i < 16; ++i) {
        ui.Run(UiScene::DT);
        peak = std::max(peak, bar.GetTransform().LocalScale().x);
    }
    EXPECT_GT(peak, 1.15f);
    EXPECT_LE(peak, 1.2f + 1e-4f);
    EXPECT_NEAR(bar.GetTransform().LocalScale().x, 1.0f, 1e-4f);
    ui.Run(2.0f);
    // The effect object removes itself, so repeated coins do not pile up children under the icon.
    EXPECT_TRUE(effect->Children().empty());
}

TEST_F(CountersTest, CoinBarSlidesOutOnTheGameScreenAndBack) {
    Ui::CoinBar& bar = *manager->GetCoinBar();
    // Lets the opening movement finish first; otherwise the place measured next could be one the
    // bar is still passing through.
    ui.Run(1.0f);
    const float shown = bar.AnimationTransform()->AnchoredPosition().x;
    manager->Level_OnGameStart();
    ui.Run(1.0f);
    EXPECT_FLOAT_EQ(bar.AnimationTransform()->AnchoredPosition().x, shown + Ui::UiSettings{}.coinBarXOffset);
    manager->Level_OnAimingStopped();
    manager->NeedShowCoinBar();
    ui.Run(1.0f);
    EXPECT_FLOAT_EQ(bar.AnimationTransform()->AnchoredPosition().x, shown);
}

// A camera and a ball (only its presence counts for the hand) beside the screens.
void AddCameraAndBall(UiScene& scene) {
    // Callers run this before scene.Create(), so that the camera and ball are there when the
    // screens are built.
    engine::GameObject::Create("Camera").AddComponent<engine::Camera>();
    engine::GameObject& ballObject = engine::GameObject::Create("Ball");
    // Switched off before Ball is attached, so the component is added to an inactive object.
    ballObject.SetActive(false);
    scene.progress.ball = &ballObject.AddComponent<Ball>();
}

// Looks the hand up anew on each call and gives null when the element is missing. The element can
// exist while the hand is hidden, so whether it shows has to be asked with IsHandShown().
Ui::TutorialAnimation* Hand() {
    engine::GameObject* hand = engine::ui::Canvas::FindElement("TutorialHand");
    return hand ? hand->GetComponent<Ui::TutorialAnimation>() : nullptr;
}

// Leaves Create() to each test, which can then change the progress or take the ball away first.
class TutorialTest : public ::testing::Test {
protected:
    TutorialTest() { AddCameraAndBall(ui); }
    UiScene ui;
};

TEST(TutorialCases, TheHandShowsAtOnceOnTheFirstTwoLevelsAndLaterOnlyAfterItsDelay) {
    // The limit lies between 1 and 2: with 0 or 1 as the last completed level the hand shows at
    // once, with 2 or 5 it waits.
    for (int level : {0, 1, 2, 5}) {
        SCOPED_TRACE(level);
        UiScene scene;
        AddCameraAndBall(scene);
        scene.progress.lastCompletedLevel = level;
        scene.Create();
        scene.Run(0.25f);
        ASSERT_NE(Hand(), nullptr);
        // The animation counts as started on all four levels; what differs is whether the hand is
        // visible yet.
        EXPECT_TRUE(Hand()->IsAnimationStarted());
        EXPECT_EQ(Hand()->IsHandShown(), level < 2);
        if (level >= 2) {
            // A quarter of a second has already passed, so this run ends just beyond the delay.
            scene.Run(Ui::UiSettings{}.tutorialDelayForStart);
            EXPECT_TRUE(Hand()->IsHandShown());
        }
    }
}

TEST(TutorialCases, TheHandSwipesClearOfTheMenuCaptionsOnEitherHand) {
    // A missing element gives an empty rectangle, which could not overlap anything. The height
    // checks on both captions below keep the test from passing for that reason.
    const auto rectOf = [](const char* name) {
        engine::GameObject* element = engine::ui::Canvas::FindElement(name);
        return element ? engine::ui::RectTransform::Of(*element).ScreenRect() : engine::ui::Rect{};
    };
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "left-handed" : "right-handed");
        // Set before the scene is built, so that the hand is created for the chosen side.
        PlayerSettings::Set(PlayerSettings::Switch::LeftHanded, left);
        UiScene scene;
        AddCameraAndBall(scene);
        scene.Create();
        scene.Run(0.25f);
        ASSERT_NE(Hand(), nullptr);
        const engine::ui::Rect hint = rectOf("SwipeHint");
        const engine::ui::Rect subtitle = rectOf("SwipeSubtitle");
        ASSERT_GT(hint.height, 0.0f);
        ASSERT_GT(subtitle.height, 0.0f);
        // Two whole cycles, frame by frame: the captions must read while the hand slides over the pitch.
        int shownFrames = 0;
        // Both limits start far outside the screen, on the wrong side, so the first rectangle seen
        // replaces them.
        float lowest = 1e9f;
        float highest = -1e9f;
        for (float t = 0.0f; t < 5.0f; t += UiScene::DT) {
            scene.Run(UiScene::DT);
            if (!Hand()->IsHandShown()) {
                continue;
            }
            ++shownFrames;
            for (const char* part : {"PalmOutline", "FingerOutline"}) {
                const engine::ui::Rect r = rectOf(part);
                lowest = std::min(lowest, r.y);
                highest = std::max(highest, r.y);
                for (const engine::ui::Rect& caption : {hint, subtitle}) {
                    const engine::ui::Rect overlap = engine::ui::Rect::Intersect(r, caption);
                    // Both sides must be positive for an overlap to count; rectangles that merely
                    // share an edge are allowed.
                    EXPECT_FALSE(overlap.width > 0.0f && overlap.height > 0.0f)
                        << part << " at y " << r.y << " covers a caption spanning y " << caption.y << " to "
                        << caption.y + caption.height;
                }
            }
        }
        // Without enough visible frames the overlap checks above would have had nothing to look
        // at.
        EXPECT_GT(shownFrames, 10);
        EXPECT_GT(highest - lowest, hint.height) << "the hand slides down while it shows";
    }
    // The switch is set through a static call, so it is turned off again here and not left on for
    // the tests that follow.
    PlayerSettings::Set(PlayerSettings::Switch::LeftHanded, false);
}

TEST_F(TutorialTest, ADragBeforeTheDelayKeepsTheHandAwayForGood) {
    // A level on which the hand waits, so that there is a delay to drag in. Without the drag, the
    // run below would be long enough to show the hand.
    ui.progress.lastCompletedLevel = 3;
    ui.Create();
    ui.Run(1.0f);
    ASSERT_NE(Hand(), nullptr);
    Hand()->BezieControll_OnBallDrag();
    ui.Run(Ui::UiSettings{}.tutorialDelayForStart + 2.0f);
    EXPECT_FALSE(Hand()->IsHandShown());
}

TEST_F(TutorialTest, WithoutABallThereIsNoHand) {
    // Undoes what the fixture's constructor put there, before Create() can use it.
    ui.progress.ball = nullptr;
    ui.Create();
    ui.Run(2.0f);
    ASSERT_NE(Hand(), nullptr);
    EXPECT_FALSE(Hand()->IsAnimationStarted());
    EXPECT_FALSE(Hand()->IsHandShown());
}

// Starts a game so that the game screen is current, takes its announcer controller and gives it
// one known text for each kind of win. The text on show then tells which of the two lists was
// used.
class AnnouncerTest : public ::testing::Test {
protected:
    AnnouncerTest() {
        manager->Level_OnGameStart();
        ui.Run(1.0f);
        auto* game = ui.Screen<Ui::GameScreen>();
        controller = game ? game->Announcers() : nullptr;
        Ui::UiSettings s;
        normal = {{"NORMAL"}};
        difficult = {{"HARD"}};
        Apply();
    }
    // Passes both lists on to the controller. A test that changes normal or difficult has to call
    // this again for the change to take effect.
    void Apply() {
        auto make = [](const std::vector<std::vector<std::string>>& sets) {
            std::vector<Ui::AnnouncerController::AnnouncerTemplate> out;
            for (const auto& texts : sets) {
                if (texts.empty()) {
                    // An empty set of texts becomes a default-built template, one that creates no
                    // caption.
                    out.emplace_back();
                } else {
                    // The texts are captured by value because the template is called later, when
                    // the loop variable is gone.
                    out.emplace_back([texts](engine::GameObject& parent) -> Ui::BaseAnnouncer& {
                        return Ui::WinAnnouncer::Create(parent, texts, AnimationInfo{}, 2.0f);
                    });
                }
            }
            return out;
        };
        controller->SetWinAnnouncersPrefabs(make(normal));
        controller->SetDifficultWinAnnouncerPrefabs(make(difficult));
    }
    std::string Shown() const {
        auto* caption = dynamic_cast<Ui::WinAnnouncer*>(controller->LastWinAnnouncer());
        return caption ? UiScene::TextOf(caption->GetText()) : "<none>";
    }

    UiScene ui;
    Ui::UiManager* manager = &ui.Create();
    Ui::AnnouncerController* controller = nullptr;
    std::vector<std::vector<std::string>> normal;
    std::vector<std::vector<std::string>> difficult;
};

TEST_F(AnnouncerTest, ATouchOfAnythingButTheGoalMakesTheWinDifficultForTheStage) {
    ASSERT_NE(controller, nullptr);
    engine::GameObject& goal = engine::GameObject::Create("Goal");
    goal.AddComponent<FootballGoal>();
    engine::GameObject& post = engine::GameObject::Create("Post");
    // The post has no FootballGoal of its own; it is recognised as part of the goal through its
    // parent.
    post.GetTransform().SetParent(&goal.GetTransform(), false);
    auto& postCollider = post.AddComponent<engine::BoxCollider>();
    engine::GameObject& defender = engine::GameObject::Create("Defender");
    auto& defenderCollider = defender.AddComponent<engine::BoxCollider>();

    controller->BallPhysics_OnBallCollided(postCollider);
    EventTestHook::Raise(FootballGoal::OnAnnouncerGoal);
    EXPECT_EQ(Shown(), "NORMAL");
    controller->BallPhysics_OnBallCollided(defenderCollider);
    EventTestHook::Raise(FootballGoal::OnAnnouncerGoal);
    EXPECT_EQ(Shown(), "HARD");
    // The difficult mark lasts for one stage; the next one starts without it.
    controller->Level_OnNextStageReady();
    EXPECT_FALSE(controller->IsDifficultWin());
}

TEST_F(AnnouncerTest, ANewCaptionFadesThePreviousOneOutAndEachRemovesItself) {
    ASSERT_NE(controller, nullptr);
    EventTestHook::Raise(FootballGoal::OnAnnouncerGoal);
    Ui::BaseAnnouncer* first = controller->LastWinAnnouncer();
    ASSERT_NE(first, nullptr);
    ui.Run(0.5f);
    EventTestHook::Raise(FootballGoal::OnAnnouncerGoal);
    // The Ref turns false once the caption is destroyed, which the plain pointer could not tell.
    // It is made before another frame runs, while the first caption is still fading.
    engine::Ref<Ui::BaseAnnouncer> firstRef(first);
    ui.Run(0.5f);
    EXPECT_FALSE(firstRef);
    ASSERT_NE(controller->LastWinAnnouncer(), nullptr);
    ui.Run(3.0f);
    // The controller must report null here and not keep a pointer to the caption that removed
    // itself.
    EXPECT_EQ(controller->LastWinAnnouncer(), nullptr);
}

TEST_F(AnnouncerTest, AnEmptyEntryShowsNothing) {
    ASSERT_NE(controller, nullptr);
    // One empty set, not an empty list: the controller does have an entry to pick, and that entry
    // shows nothing.
    normal = {{}};
    Apply();
    EventTestHook::Raise(FootballGoal::OnAnnouncerGoal);
    EXPECT_EQ(controller->LastWinAnnouncer(), nullptr);
}

TEST_F(AnnouncerTest, TheBonusCoinCaptionReadsPlusTheCount) {
    ASSERT_NE(controller, nullptr);
    // The fixture makes no camera, so one is added before a caption is asked for at a point in the
    // scene.
    engine::GameObject::Create("Camera").AddComponent<engine::Camera>();
    controller->ShowBonusCoinsAnnouncer(engine::Vector3(0.0f, 0.0f, 10.0f), 15);
    engine::Transform* caption = controller->GetTransform().Find("BonusGoalAnnouncer");
    ASSERT_NE(caption, nullptr);
    auto* announcer = caption->Owner().GetComponent<Ui::BonusGoalAnnouncer>();
    EXPECT_EQ(UiScene::TextOf(announcer->CoinsText()), "+15");
    ui.Run(3.0f);
    EXPECT_EQ(controller->GetTransform().Find("BonusGoalAnnouncer"), nullptr);
}

}
