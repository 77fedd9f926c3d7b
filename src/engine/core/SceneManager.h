#pragma once

#include "engine/core/AsyncOperation.h"
#include "engine/core/Engine.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;

/// Scenes by build index, loaded additively in the background. A scene is described by a builder that
/// fills a fresh `Scene` with its objects in their creation order. Add it to the engine
/// (`engine.AddSystem<SceneManager>()`) and register builders before loading.
class SceneManager : public EngineSystem {
public:
    using Builder = std::function<void(Scene&)>;

    /// Registers the scene of `buildIndex` under `name`; a second registration replaces the first.
    void Register(int buildIndex, std::string name, Builder builder);
    /// True when a builder is registered for `buildIndex`.
    bool IsRegistered(int buildIndex) const { return builders.count(buildIndex) != 0; }

    /// Starts loading scene `buildIndex` next to the loaded ones. The scene is built at the start of a
    /// later frame (never inside this call): the next one, or `framesBetween` frames after it (so work
    /// that answers within those frames is heard before a long build holds up the main thread). It
    /// then becomes the active scene, and the operation completes. An unknown index completes at
    /// once with an error.
    AsyncOperationPtr LoadSceneAsync(int buildIndex, int framesBetween = 0);
    /// Builds scene `buildIndex` now and makes it active; nullptr (with an error logged) when unknown.
    Scene* LoadScene(int buildIndex);

    /// Runs pending loads.
    void OnInput() override;

    /// The running engine's scene manager, or nullptr.
    static SceneManager* Instance() { return Engine::System<SceneManager>(); }

private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    struct Pending {
        int buildIndex;
        AsyncOperationPtr operation;
        // The frame count at whose frame the scene is built.
        std::uint64_t dueFrame;
    };
    Scene* Build(int buildIndex);

    std::map<int, Entry> builders;
    std::vector<Pending> pending;
};

}
