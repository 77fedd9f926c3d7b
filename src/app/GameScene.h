#pragma once

#include "engine/core/Object.h"

#include <memory>
#include <string>

namespace platform {
class IKeyValueStore;
}

class Generator;

namespace app {

class PitchScene;
class Sandbox;

/// What the game scene (build index 1) holds until the game's level cycle exists: the scene's
/// services in their creation order (service registry first, then the profile binding, analytics,
/// statistics, the object pool and the touch gate), the level generator, the pitch with its goal and
/// ball, a row of players cycling through their animations, and the engine sandbox's moving objects.
/// Built when the scene loads; torn down with this object.
class GameScene {
public:
    explicit GameScene(platform::IKeyValueStore& store);
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    /// Builds everything in the active scene; a second call does nothing.
    void Build();
    bool IsBuilt() const { return sandbox != nullptr; }
    /// The level generator of the scene (with its instantiation on the same object), or nullptr
    /// before `Build`.
    Generator* LevelGenerator() const { return generator.Get(); }
    /// One line about the run (the sandbox's summary), or a note that the scene never loaded.
    std::string Summary() const;

private:
    platform::IKeyValueStore& store;
    engine::Ref<Generator> generator;
    std::unique_ptr<PitchScene> pitch;
    std::unique_ptr<Sandbox> sandbox;
};

}
