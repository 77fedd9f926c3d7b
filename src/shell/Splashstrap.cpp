#include "shell/Splashstrap.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTweens.h"
#include "services/RemoteConfigManager.h"

Splashstrap::Splashstrap() : _remoteConfigManager(std::make_unique<Managers::RemoteConfigManager>()) {}

Splashstrap::~Splashstrap() = default;

void Splashstrap::SetCanvas(engine::ui::Canvas* canvas) {
    _canvas = canvas;
}
void Splashstrap::SetGroup(engine::ui::CanvasGroup* group) {
    _group = group;
}
void Splashstrap::SetSlider(engine::ui::Slider* slider) {
    _slider = slider;
}

void Splashstrap::UseRemoteConfigClient(platform::IRemoteConfigClient* client) {
    _remoteConfigManager = std::make_unique<Managers::RemoteConfigManager>(client);
}

void Splashstrap::Start() {
    engine::Time::SetTargetFrameRate(60);
    if (sceneLoader) {
        async = sceneLoader();
    } else if (auto* scenes = engine::SceneManager::Instance()) {
        async = scenes->LoadSceneAsync(GAME_SCENE_INDEX, GAME_SCENE_BUILD_FRAMES_LATER);
    } else {
        engine::Log::Error("Splashstrap: no scene manager to load the game scene");
    }
    initializedConnection = _remoteConfigManager->OnInitialized.Subscribe([this] { StartLoading(); });
    _remoteConfigManager->Init();
    if (remoteConfigTimeout > 0.0f) {
        StartRoutine(RemoteConfigTimeout());
    }
}

void Splashstrap::OnDestroy() {
    initializedConnection.Disconnect();
    engine::Tweens::Kill(*this);
}

engine::Routine Splashstrap::RemoteConfigTimeout() {
    co_await engine::WaitForSecondsRealtime(remoteConfigTimeout);
    if (loadingStarted) {
        co_return;
    }
    engine::Log::Info("Remote configuration not ready after {} s; starting with its defaults",
                      remoteConfigTimeout);
    // From here on the configuration keeps its defaults for the whole run.
    _remoteConfigManager->StopWaiting();
    timedOut = true;
    StartLoading();
}

void Splashstrap::StartLoading() {
    initializedConnection.Disconnect();
    if (loadingStarted) {
        return;
    }
    loadingStarted = true;
    barStartedAt = engine::Time::TimeSinceStart();
    StartRoutine(HideCanvas());
    StartRoutine(LoadScenes());
    engine::Tweens::To([this] { return progress; },
                       [this](float v) {
                           progress = v;
                           if (auto* s = _slider.Get()) {
                               s->SetValue(v, false);
                           }
                       },
                       PROGRESS_END, PROGRESS_SECONDS)
        .SetEase(engine::Ease::Linear)
        .SetId(*this)
        .OnComplete([this] {
            isEnded = true;
            // With the game scene there already, the fade follows the bar without a frame's gap,
            // timed from the moment the bar's seconds since the configuration answered were up
            // (a tween counts the whole frame it was made in, so that moment may also lie a little
            // ahead): the canvas is gone on the first frame at which the designed time has passed.
            if (_scenesLoaded) {
                const double fadeFrom = barStartedAt + PROGRESS_SECONDS;
                BeginFade(static_cast<float>(engine::Time::TimeSinceStart() - fadeFrom));
            }
        });
}

engine::Routine Splashstrap::LoadScenes() {
    if (async) {
        co_await engine::WaitForOperation(async);
    }
    _scenesLoaded = true;
}

engine::Routine Splashstrap::HideCanvas() {
    while (!(_scenesLoaded && isEnded)) {
        co_await engine::NextFrame();
    }
    if (!fadeBegun) {
        // Made before this frame's tween update, which advances it by the whole frame.
        BeginFade(-engine::Time::DeltaTime());
    }
}

void Splashstrap::BeginFade(float alreadyPlayed) {
    fadeBegun = true;
    auto* group = _group.Get();
    if (!group || alreadyPlayed >= FADE_SECONDS) {
        if (group) {
            group->SetAlpha(0.0f);
        }
        Reveal();
        return;
    }
    // The canvas goes when the fade completes, in that frame's tween update, so the game takes
    // input from the next frame on.
    engine::Tween fade =
        engine::ui::UiTweens::Fade(*group, 0.0f, FADE_SECONDS).SetId(*this).OnComplete([this] { Reveal(); });
    if (alreadyPlayed > 0.0f) {
        fade.Goto(alreadyPlayed, true);
    } else if (alreadyPlayed < 0.0f) {
        fade.SetDelay(-alreadyPlayed);
    }
}

void Splashstrap::Reveal() {
    if (revealed) {
        return;
    }
    revealed = true;
    if (auto* canvas = _canvas.Get()) {
        canvas->GetGameObject().SetActive(false);
    }
    OnGameSceneLoad.Raise();
}
