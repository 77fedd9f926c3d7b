#pragma once

#include <memory>
#include <string>

namespace platform {
class IKeyValueStore;
}

namespace app {

class PitchScene;
class Sandbox;

/// What the game scene (build index 1) holds until the game's level cycle exists: the scene's
/// services in their creation order (service registry first, then the profile binding, analytics,
/// statistics, the object pool and the touch gate), the pitch with its goal and ball, a row of players
/// cycling through their animations, and the engine sandbox's moving objects. Built when the scene
/// loads; torn down with this object.
class GameScene {
public:
    explicit GameScene(platform::IKeyValueStore& store);
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    /// Builds everything in the active scene; a second call does nothing.
    void Build();
    bool IsBuilt() const { return sandbox != nullptr; }
    /// One line about the run (the sandbox's summary), or a note that the scene never loaded.
    std::string Summary() const;

private:
    platform::IKeyValueStore& store;
    std::unique_ptr<PitchScene> pitch;
    std::unique_ptr<Sandbox> sandbox;
};

}
