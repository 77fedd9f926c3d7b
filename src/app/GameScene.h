#pragma once

#include "engine/core/Object.h"

#include <memory>
#include <string>

namespace platform {
class IKeyValueStore;
}

class BezieControll;
class Generator;
class HumanContent;
class Level;
class LevelManager;

namespace app {

class Sandbox;

/// The game scene (build index 1): the scene's services in their creation order (service registry
/// first, then the profile binding, analytics, statistics, the object pool, the touch gate, haptics and
/// reminders), the game camera with its follower, the aiming dots, the kick input on a screen-covering
/// surface of the game canvas (a mouse or touch drag is the swipe), and the level cycle: level session,
/// generator with its instantiation, level manager, and the answer to a level's end while no screens
/// give one. Built when the scene loads; torn down with the scene. On request the engine sandbox takes
/// the place of the game.
class GameScene {
public:
    /// With `sandbox` the scene holds, after its services, only the engine sandbox instead of the game.
    explicit GameScene(platform::IKeyValueStore& store, bool sandbox = false);
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    /// Builds everything in the active scene; a second call does nothing. The first level is built in
    /// the scene's first frame.
    void Build();
    bool IsBuilt() const { return built; }
    /// The level cycle's parts, or nullptr before `Build` (or once the scene is gone).
    LevelManager* GetLevelManager() const { return levelManager.Get(); }
    Level* GetLevel() const { return level.Get(); }
    Generator* LevelGenerator() const { return generator.Get(); }
    /// The kick input on the game canvas, or nullptr.
    BezieControll* KickInput() const { return kickInput.Get(); }
    /// One line about the run: the level shown to the player, the stage, the wallets (the sandbox's
    /// summary in sandbox runs); or a note that the scene never loaded.
    std::string Summary() const;

private:
    platform::IKeyValueStore& store;
    bool sandboxRun = false;
    bool built = false;
    std::unique_ptr<Sandbox> sandbox;
    std::unique_ptr<HumanContent> humanContent;
    engine::Ref<Generator> generator;
    engine::Ref<Level> level;
    engine::Ref<LevelManager> levelManager;
    engine::Ref<BezieControll> kickInput;
};

}
