/*
 * Checks how the pitch scene is framed and what it costs to draw. The first test needs no rendered
 * frame: it projects world points through the scene's camera and counts draws in a prepared list.
 * The second renders through the offscreen fixture and samples the captured pixels. Both cap the
 * scene at 40 draws.
 */
#include "app/PitchScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"
#include "support/OffscreenGlTest.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(PitchSceneTest, FramingPutsGoalHighAndBallLowInFewDraws) {
    Engine engine;
    Screen::SetSize(720, 1280);
    app::PitchScene scene;
    ASSERT_EQ(Camera::Main(), scene.GetCamera());
    const Camera& cam = *scene.GetCamera();
    const Vector3 ball = cam.WorldToViewportPoint(scene.Ball()->GetTransform().Position());
    const Vector3 crossbar =
        cam.WorldToViewportPoint({0, app::PitchScene::GOAL_HEIGHT, app::PitchScene::GOAL_LINE_Z});
    const Vector3 goalFoot = cam.WorldToViewportPoint({0, 0, app::PitchScene::GOAL_LINE_Z});
    // Viewport y runs upward from 0 to 1, so the ball must project into the bottom third.
    EXPECT_LT(ball.y, 1.0f / 3.0f);
    EXPECT_GT(ball.y, 0.0f);
    EXPECT_NEAR(ball.x, 0.5f, 1e-3f);
    // The bound is about 0.567, letting the goal's foot sit slightly below the top third.
    EXPECT_GT(goalFoot.y, 2.0f / 3.0f - 0.1f);
    EXPECT_LT(crossbar.y, 1.0f);

    DrawList list;
    list.Prepare(cam);
    EXPECT_LE(list.DrawCount(), 40) << list.DrawCount();
    EXPECT_EQ(list.Shadows().size(), 1u);
}

using PitchSceneDrawTest = test_support::OffscreenGlTest;

TEST_F(PitchSceneDrawTest, DrawsUnderTheOffscreenDriver) {
    app::PitchScene scene;
    engine.RunFrames(2);
    const gfx::Image& image = gfx->CapturedFrame();
    // Column 360 below is the middle only at this width.
    ASSERT_EQ(image.width, 720);
    KeepScreenshot(image, "pitch_scene.png");
    // Sky at the top, grass in the middle below the goal, the white ball where it projects.
    EXPECT_GT(image.At(360, 5, 2), 200);
    const Vector3 grass = scene.GetCamera()->WorldToScreenPoint({-3.0f, 0, 14.0f});
    EXPECT_GT(test_support::PixelAt(image, grass).g, 140);
    // The blue cap tells grass from sky, which must exceed 200.
    EXPECT_LT(test_support::PixelAt(image, grass).b, 120);
    EXPECT_LE(gfx->GetRenderer()->DrawCount(), 40);
}

}
