#pragma once

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"

#include <functional>
#include <memory>

namespace engine {
class Routine;
}
namespace engine::ui {
class Canvas;
class CanvasGroup;
class Slider;
}
namespace platform {
class IRemoteConfigClient;
}
namespace Managers {
class RemoteConfigManager;
}

/// The start-up sequence of the splash scene: shows the loading canvas, starts the remote
/// configuration, loads the game scene (build index 1) additively underneath, runs the progress bar
/// once the configuration is ready, and fades the canvas out once both the bar and the load are done.
class Splashstrap : public engine::Component {
public:
    /// Build index of the game scene.
    static constexpr int GAME_SCENE_INDEX = 1;
    /// The bar's end value; it never shows 1.
    static constexpr float PROGRESS_END = 0.96f;
    /// Seconds the bar runs.
    static constexpr float PROGRESS_SECONDS = 1.5f;
    /// Seconds the canvas fades out.
    static constexpr float FADE_SECONDS = 0.5f;
    /// Frames between the frame after the start and the one that builds the game scene. The remote
    /// configuration answers through the main-thread queue in two hops, one frame each (its
    /// dependency check, then its fetch), and the build holds up its frame for a tenth of a second
    /// or more on a weak machine: built after the answer, which the frame's service completions
    /// bring first, the scene no longer holds back the bar that starts at the answer.
    static constexpr int GAME_SCENE_BUILD_FRAMES_LATER = 1;
    /// Real seconds to wait for the remote configuration before going on with its defaults.
    static constexpr float DEFAULT_REMOTE_CONFIG_TIMEOUT = 5.0f;

    /// Raised once, after the loading canvas has faded out and been deactivated.
    static inline engine::StaticEvent<Splashstrap> OnGameSceneLoad;

    Splashstrap();
    ~Splashstrap() override;

    /// Scene-editor references (any may be left empty).
    void SetCanvas(engine::ui::Canvas* canvas);
    void SetGroup(engine::ui::CanvasGroup* group);
    void SetSlider(engine::ui::Slider* slider);
    /// Starts the game scene's load; by default the scene manager's additive load of build index 1.
    void SetSceneLoader(std::function<engine::AsyncOperationPtr()> loader) {
        sceneLoader = std::move(loader);
    }
    /// Real seconds before start-up goes on without the remote configuration; 0 or less waits for ever.
    void SetRemoteConfigTimeout(float seconds) { remoteConfigTimeout = seconds; }
    /// Gives the configuration manager a specific client (tests); call before the object starts.
    void UseRemoteConfigClient(platform::IRemoteConfigClient* client);

    Managers::RemoteConfigManager& RemoteConfigManager() { return *_remoteConfigManager; }
    bool ScenesLoaded() const { return _scenesLoaded; }
    bool IsEnded() const { return isEnded; }
    /// True once the progress bar was started (configuration ready or timed out).
    bool LoadingStarted() const { return loadingStarted; }
    /// Game seconds (`Time::TimeSinceStart`) of the frame in which the bar started; 0 before.
    double BarStartedAt() const { return barStartedAt; }
    /// True when the bar started because the wait for the configuration ran out.
    bool RemoteConfigTimedOut() const { return timedOut; }
    /// The bar's current value (also without a slider).
    float Progress() const { return progress; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void StartLoading();
    // Starts the fade `alreadyPlayed` seconds into it (less than 0: that much later).
    void BeginFade(float alreadyPlayed);
    void Reveal();
    engine::Routine HideCanvas();
    engine::Routine LoadScenes();
    engine::Routine RemoteConfigTimeout();

    engine::Ref<engine::ui::Canvas> _canvas;
    engine::Ref<engine::ui::CanvasGroup> _group;
    engine::Ref<engine::ui::Slider> _slider;
    std::unique_ptr<Managers::RemoteConfigManager> _remoteConfigManager;
    engine::AsyncOperationPtr async;
    bool _scenesLoaded = false;
    bool isEnded = false;
    bool loadingStarted = false;
    bool fadeBegun = false;
    bool revealed = false;
    bool timedOut = false;
    // Game time of the frame in which the configuration answered (or the wait for it ended).
    double barStartedAt = 0.0;
    float progress = 0.0f;
    float remoteConfigTimeout = DEFAULT_REMOTE_CONFIG_TIMEOUT;
    std::function<engine::AsyncOperationPtr()> sceneLoader;
    engine::Connection initializedConnection;
};
