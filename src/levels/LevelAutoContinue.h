#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

/// Answers the end of a level where no screens do (a game scene without the end and dead screens, a
/// headless run): after a completed level it credits the coins the level reports, as the end screen's
/// payout would, and goes on to the next level; after a loss it restarts the level. Each answer comes
/// `Delay()` seconds of game time later, so the goal or the miss is seen first. A scene with the
/// screens does not create it. Main thread only.
class LevelAutoContinue : public engine::Component {
public:
    /// Seconds between a level's end and the answer (at least 0).
    float Delay() const { return delay; }
    void SetDelay(float seconds) { delay = seconds < 0.0f ? 0.0f : seconds; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Level_OnLevelComplete(int coinsCount);
    void Level_OnLevelLosed();

    float delay = 1.5f;
    engine::Connections connections;
};
