#include "app/GameScene.h"

#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "common/BallState.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "levels/Stage.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "ui/GDPRPopup.h"
#include "ui/PopupManager.h"

#include <gtest/gtest.h>

namespace {

/// The program's game scene, headless, over an in-memory store.
class GamePlayTest : public ::testing::Test {
protected:
    GamePlayTest() {
        engine::Log::SetConsole(false);
        engine::Screen::SetSize(720, 1280);
        previous = platform::PlatformServices::Current();
        platform::PlatformServices::Current().store = &store;
        events = &engine.AddSystem<engine::ui::EventSystem>();
        engine.AddSystem<engine::PhysicsWorld>();
        engine.AddSystem<engine::Resources>();
    }
    ~GamePlayTest() override {
        scene.reset();
        engine::Log::SetConsole(true);
    }
    void TearDown() override { platform::PlatformServices::Current() = previous; }

    /// A drag up the screen in small steps, one frame apart, as a mouse makes it; the finger rests
    /// `holdFrames` frames at the end before it lifts.
    void Swipe(engine::Vector2 from, engine::Vector2 to, int holdFrames = 0) {
        events->PointerDown(0, from);
        engine.RunFrames(1);
        for (int i = 1; i <= 10; ++i) {
            events->PointerMove(0, from + (to - from) * (static_cast<float>(i) / 10.0f));
            engine.RunFrames(1);
        }
        engine.RunFrames(holdFrames);
        events->PointerUp(0, to);
        engine.RunFrames(1);
    }

    /// Clicks the UI element named `name`; false when it is not there.
    bool Press(const std::string& name) {
        engine::GameObject* element = engine::ui::Canvas::FindElement(name);
        return element && element->ActiveInHierarchy() && events->Click(*element);
    }

    engine::Engine engine;
    platform::MemoryKeyValueStore store;
    platform::PlatformServices previous;
    engine::ui::EventSystem* events = nullptr;
    std::unique_ptr<app::GameScene> scene = std::make_unique<app::GameScene>(store);
};

}

TEST_F(GamePlayTest, AMouseDragOnThePitchKicksTheBallAndTheGameGoesOnToTheNextLevel) {
    int levelsCreated = 0;
    engine::Connection created = LevelManager::OnLevelCreated.Subscribe(
        [&](const std::vector<engine::Ref<Stage>>&, int, bool) { ++levelsCreated; });
    scene->Build();
    engine.RunFrames(60);
    // A first run asks for consent before anything else can be touched.
    EXPECT_TRUE(Press(Ui::GDPRPopup::ACCEPT_BUTTON));
    EXPECT_TRUE(Press(Ui::GDPRPopup::OK_BUTTON));
    engine.RunFrames(30);
    EXPECT_EQ(store.GetInt(Ui::PopupManager::GDPR_ACCEPT, 0), 1);
    LevelManager* manager = scene->GetLevelManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->LastCompletedLevel(), 0);
    Ball* ball = manager->CurrentBall();
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(scene->GetLevel()->IsShotAvailable());

    Swipe({360.0f, 250.0f}, {370.0f, 800.0f});
    EXPECT_FALSE(scene->GetLevel()->IsShotAvailable()) << "the release started the kick";
    EXPECT_TRUE(engine.RunUntil(
        [&] { return ball->BallPhysics()->CurrentBallState() != BallState::PrepareShot; }, 5.0f))
        << "the kicker's foot met the ball";
    EXPECT_NE(scene->Summary().find("game: level 1"), std::string::npos) << scene->Summary();

    // Scored or missed, the player answers the screen that comes up: next level, or restart.
    EXPECT_TRUE(engine.RunUntil(
        [&] {
            for (const char* name : {"NextLevelButton", "RestartButton"}) {
                engine::GameObject* button = engine::ui::Canvas::FindElement(name);
                if (button && button->ActiveInHierarchy() && events->Enabled()) {
                    events->Click(*button);
                }
            }
            return levelsCreated == 2;
        },
        30.0f));
    EXPECT_NE(manager->CurrentBall(), nullptr);
    EXPECT_TRUE(scene->GetLevel()->IsShotAvailable());
}

TEST_F(GamePlayTest, ASwipeHeldStillWhileTheMenuGivesWayToTheGameScreenStillKicks) {
    store.SetInt(Ui::PopupManager::GDPR_ACCEPT, 1);
    scene->Build();
    engine.RunFrames(60);
    ASSERT_TRUE(scene->GetLevel()->IsShotAvailable());
    // A second of aiming: long enough for the menu to hide and the game screen to show under the finger.
    Swipe({360.0f, 250.0f}, {370.0f, 800.0f}, 60);
    EXPECT_FALSE(scene->GetLevel()->IsShotAvailable()) << "the release started the kick";
}
