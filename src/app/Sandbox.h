#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
}
namespace platform {
class IKeyValueStore;
}

namespace app {

/// The engine sandbox: a field of objects that drift and orbit by components and routines and grow
/// and breathe by tweens, a few of them replaced every quarter second, so a run exercises creation,
/// updates, routines, tweens and deferred destruction. It lives in the running engine's active scene under
/// one root object; a windowed run draws the same objects. Main thread only.
class Sandbox {
public:
    /// Objects built by default.
    static constexpr int DEFAULT_OBJECT_COUNT = 300;
    /// Store key counting the sandbox runs on this machine.
    static constexpr const char* RUNS_KEY = "sandbox_runs";
    /// Half the side of the square the objects stay in, in world units.
    static constexpr float FIELD_HALF_SIZE = 20.0f;

    /// Builds `objectCount` objects and counts this run in `store`. An engine must be running.
    explicit Sandbox(platform::IKeyValueStore& store, int objectCount = DEFAULT_OBJECT_COUNT);
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    /// Destroys the objects it built.
    ~Sandbox();

    /// The object every sandbox object is a child of (nullptr once the scene took it down).
    engine::GameObject* Root() const { return root.Get(); }
    /// Sandbox objects alive and not being destroyed.
    int ObjectsAlive() const;
    /// Objects replaced so far.
    int Replaced() const;
    /// This run's number on this machine (from 1), or 0 when the store could not count it.
    int RunNumber() const { return runNumber; }
    /// A hash of every object's position and scale, equal across runs with the same seed and frames.
    std::uint64_t StateHash() const;
    /// One line: frames run, objects alive, objects replaced, running routines and tweens, run number,
    /// state hash.
    std::string Summary() const;

private:
    engine::Ref<engine::GameObject> root;
    int runNumber = 0;
};

}
