#include "app/GameScene.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "platform/MemoryKeyValueStore.h"
#include "support/OffscreenGlTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {

// A pixel of a captured frame: column, and row counted from the top.
struct Probe {
    int x = 0;
    int y = 0;
};

Probe Project(const Vector3& world, const gfx::Image& image) {
    const Vector3 screen = Camera::Main()->WorldToScreenPoint(world);
    return {int(screen.x), image.height - 1 - int(screen.y)};
}

bool IsGrass(const gfx::Image& image, Probe p) {
    const int r = image.At(p.x, p.y, 0);
    const int g = image.At(p.x, p.y, 1);
    const int b = image.At(p.x, p.y, 2);
    return g > r + 30 && g > b + 30;
}

long Difference(const gfx::Image& a, const gfx::Image& b, Probe centre, int radius) {
    long sum = 0;
    for (int y = centre.y - radius; y <= centre.y + radius; ++y) {
        for (int x = centre.x - radius; x <= centre.x + radius; ++x) {
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(int(a.At(x, y, c)) - int(b.At(x, y, c)));
            }
        }
    }
    return sum;
}

using GameSceneTest = test_support::OffscreenGlTest;

}

TEST_F(GameSceneTest, ThePlayersStandOnThePitchAndMoveThroughTheirClips) {
    platform::MemoryKeyValueStore store;
    app::GameScene scene(store);
    scene.Build();
    engine.RunFrames(2);
    const gfx::Image first = gfx->CapturedFrame();
    ASSERT_GT(first.width, 0);
    // The middle player's chest, between the ball and the goal.
    const Probe chest = Project({0.0f, 1.25f, 12.5f}, first);
    const Probe grassBeside = Project({-0.8f, 0.0f, 11.0f}, first);
    EXPECT_FALSE(IsGrass(first, chest));
    EXPECT_TRUE(IsGrass(first, grassBeside));

    engine.RunFrames(45);
    const gfx::Image later = gfx->CapturedFrame();
    KeepScreenshot(later, "game_scene.png");
    EXPECT_GT(Difference(first, later, Project({0.0f, 0.9f, 12.5f}, first), 40), 0) << "the rigs animate";
}
