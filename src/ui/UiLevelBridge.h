#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "ui/ILevelProgress.h"

namespace Ui {

/// Joins the screens to the level cycle: the screens read the level manager's facts through it (it is
/// the registered `ILevelProgress` while it lives), and the screens' buttons reach the level manager's
/// handlers (next level, restart, continue, skip, the debug level choice). Put one in the game scene
/// beside the screen manager; its subscriptions end when it is destroyed. Main thread only.
class UiLevelBridge : public engine::Component, public ILevelProgress {
public:
    int CurrentStageNumber() const override;
    int LastCompletedLevel() const override;
    int CalcProgressPercent() const override;
    bool IsCurrentLevelBonus() const override;
    Ball* CurrentBall() const override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Connections connections;
};

}
