#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>

namespace Integration::RemoteConfig {
class RemoteConfig;
}

namespace Managers {

/// Decides when an interstitial and the banner are due: interstitials are paced by level, game time
/// and the number of levels built, with the thresholds of the remote configuration read at every
/// decision; the banner is asked for from a level on. Asks `AdvertisingManager::Instance()`; listens
/// to the ads shown, the level manager's new levels and the level session's completions by itself,
/// and to the screens' restart once connected. A scene component; main thread only.
class AdsChecker : public engine::Component {
public:
    /// Game-time seconds between a completed level and the try to show.
    static constexpr float TIME_TO_SHOW_END = 0.5f;

    AdsChecker();

    /// Connects the screens' restart (an `Event` or a `StaticEvent`): each raise tries to show at once.
    /// The subscription ends with this component.
    template <typename Source>
    void ConnectRestart(Source& source) {
        connections += source.Subscribe([this](auto&&...) { TryShow(); });
    }

    /// Game-time seconds since the checker started or the last ad showed.
    float CurrentTime() const { return currentTime; }
    /// Levels built since the last counted interstitial request.
    int GameNumber() const { return gameNumber; }
    /// True until the first ad shows or the first interstitial is asked for.
    bool IsStartTime() const { return isStartTime; }

    /// Where the level number is read (tests); by default `LevelManager::Instance()`, 0 without one.
    void SetLevelNumberSource(std::function<int()> source) { levelNumberSource = std::move(source); }

    /// One try: an interstitial when the pacing allows it, and the banner from its level on.
    void TryShow();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static const Integration::RemoteConfig::RemoteConfig& Config();
    int LastCompletedLevel() const;

    engine::Connections connections;
    float currentTime = 0.0f;
    int gameNumber = 0;
    bool isStartTime = true;
    float timeToShowEnd = TIME_TO_SHOW_END;
    std::function<int()> levelNumberSource;
};

}
