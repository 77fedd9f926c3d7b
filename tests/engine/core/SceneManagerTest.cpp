#include "engine/core/SceneManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(SceneManagerTest, AsyncLoadBuildsInALaterFrameAndActivatesTheScene) {
    Engine engine;
    auto& scenes = engine.AddSystem<SceneManager>();
    int built = 0;
    scenes.Register(1, "Game", [&](Scene&) {
        ++built;
        GameObject::Create("Level");
    });
    auto op = scenes.LoadSceneAsync(1);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(built, 0);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Error().empty());
    EXPECT_EQ(engine.ActiveScene().Name(), "Game");
    EXPECT_NE(engine.ActiveScene().Find("Level"), nullptr);
    EXPECT_EQ(engine.Scenes().size(), 2u) << "additive: the first scene stays";
}

TEST(SceneManagerTest, AnAsyncLoadCanWaitFramesBeforeItsBuild) {
    Engine engine;
    auto& scenes = engine.AddSystem<SceneManager>();
    int built = 0;
    scenes.Register(1, "Game", [&](Scene&) { ++built; });
    auto op = scenes.LoadSceneAsync(1, 2);
    for (int frame = 1; frame <= 3; ++frame) {
        engine.Tick(1.0f / 60);
        SCOPED_TRACE(frame);
        EXPECT_EQ(built, frame == 3 ? 1 : 0);
        EXPECT_EQ(op->IsDone(), frame == 3);
    }
}

TEST(SceneManagerTest, UnknownIndexFailsAtOnce) {
    Engine engine;
    auto& scenes = engine.AddSystem<SceneManager>();
    Log::SetConsole(false);
    auto op = scenes.LoadSceneAsync(7);
    Log::SetConsole(true);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Error().empty());
}
