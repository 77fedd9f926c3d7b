#pragma once

#include "engine/core/AsyncOperation.h"

#include <functional>

namespace engine {
class Scene;
}
namespace platform {
class IRemoteConfigClient;
}
class Splashstrap;

/// The splash scene (build index 0): the loading canvas (title, a gently bobbing ball, a progress bar)
/// and the start-up sequence that drives it.
class SplashScene {
public:
    static constexpr int BUILD_INDEX = 0;

    struct Options {
        /// Remote-configuration client; the process's one when nullptr.
        platform::IRemoteConfigClient* remoteConfig = nullptr;
        /// Starts the game scene's load; the scene manager's load of build index 1 when empty.
        std::function<engine::AsyncOperationPtr()> sceneLoader;
        /// Real seconds to wait for the remote configuration.
        float remoteConfigTimeout = 5.0f;
    };

    /// Builds the splash objects in the active scene and returns the start-up sequence.
    static Splashstrap& Build(const Options& options);
};
