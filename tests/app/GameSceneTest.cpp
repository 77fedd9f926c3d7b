/*
 * Builds the game scene on the fixture's engine with an in-memory store, runs three frames and
 * judges the captured picture. World positions taken from the live ball and goal are projected to
 * pixels, so the checks follow the objects and not fixed coordinates. The systems are added and
 * the store is swapped in before the scene is built.
 */
#include "app/GameScene.h"

#include "ball/Ball.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "levels/FootballGoal.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "levels/Stage.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "support/OffscreenGlTest.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A pixel of a captured frame: column, and row counted from the top.
struct Probe {
    int x = 0;
    int y = 0;
};

Probe Project(const Vector3& world, const gfx::Image& image) {
    const Vector3 screen = Camera::Main()->WorldToScreenPoint(world);
    // Screen y grows upward while image rows count down, hence the flip: in an image 100 high, y
    // 0.5 gives row 99 and y 99.5 gives row 0.
    return {int(screen.x), image.height - 1 - int(screen.y)};
}

bool IsGrass(const gfx::Image& image, Probe p) {
    const int r = image.At(p.x, p.y, 0);
    const int g = image.At(p.x, p.y, 1);
    const int b = image.At(p.x, p.y, 2);
    return g > r + 30 && g > b + 30;
}

using GameSceneTest = test_support::OffscreenGlTest;

}

TEST_F(GameSceneTest, TheFirstLevelShowsTheBallOnTheGrassOfItsStageWithTheGoalAbove) {
    engine.AddSystem<engine::ui::EventSystem>();
    engine.AddSystem<PhysicsWorld>();
    engine.AddSystem<Resources>();
    platform::MemoryKeyValueStore store;
    platform::PlatformServices& services = platform::PlatformServices::Current();
    // A copy, not a reference, so the old services survive the change of store on the next line.
    const platform::PlatformServices previous = services;
    services.store = &store;
    {
        // The inner block destroys the scene before the services are put back, so it lives
        // entirely with the test's store.
        app::GameScene scene(store);
        scene.Build();
        engine.RunFrames(3);
        const gfx::Image frame = gfx->CapturedFrame();
        ASSERT_GT(frame.width, 0);
        KeepScreenshot(frame, "game_scene.png");
        Ball* ball = scene.GetLevelManager()->CurrentBall();
        ASSERT_NE(ball, nullptr);
        const Vector3 at = ball->GetTransform().Position();
        EXPECT_FALSE(IsGrass(frame, Project(at, frame))) << "the white ball";
        // Adding -at.y brings the point down to height zero, beside and beyond the ball.
        EXPECT_TRUE(IsGrass(frame, Project(at + Vector3(1.5f, -at.y, 2.0f), frame))) << "its stage's grass";
        const Stage& stage = *scene.GetLevel()->CurrentStages().front().Get();
        const Probe goal = Project(stage.FootballGoals().front()->GetTransform().Position(), frame);
        EXPECT_LT(goal.y, frame.height / 2) << "the goal sits in the upper half";
        EXPECT_GT(Project(at, frame).y, frame.height / 2) << "the ball in the lower half";
    }
    services = previous;
}
