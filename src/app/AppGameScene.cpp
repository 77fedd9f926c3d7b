/*
 * Builds the game scene in a fixed order: the pitch, a row of showcase players, then the sandbox
 * on the key-value store. The sandbox pointer doubles as the built flag that Build and Summary
 * test.
 */
#include "app/AppGameScene.h"

#include "app/AppPitchScene.h"
#include "app/AppSandbox.h"
#include "engine/anim/RigShowcase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace app {
namespace {

// Players stand between the ball and the goal, turned to the camera so their faces show.
constexpr int SHOWCASE_PLAYERS = 3;
constexpr float SHOWCASE_Z = 12.5f;
constexpr float SHOWCASE_SPACING = 1.7f;

}

GameScene::GameScene(platform::IKeyValueStore& keyValueStore) : store(keyValueStore) {}

GameScene::~GameScene() = default;

void GameScene::Build() {
    // A second call does nothing, so the players are not put in twice.
    if (sandbox) {
        return;
    }
    pitch = std::make_unique<AppPitchScene>();
    for (engine::GameObject* player : engine::RigShowcase::Build(
             SHOWCASE_PLAYERS, engine::Vector3(0.0f, 0.0f, SHOWCASE_Z), SHOWCASE_SPACING)) {
        player->GetTransform().SetRotation(engine::EulerDegrees(0.0f, 180.0f, 0.0f));
    }
    sandbox = std::make_unique<AppSandbox>(store);
    engine::Log::Info("Game scene built");
}

std::string GameScene::Summary() const {
    return sandbox ? sandbox->Summary() : std::string("game scene not loaded");
}

}
