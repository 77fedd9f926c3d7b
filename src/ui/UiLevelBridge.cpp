/*
 * Passes screen events on to the level manager and answers the screens' questions about level
 * progress from it. `Awake` registers the bridge as the current `ILevelProgress` and subscribes
 * the handlers; `OnDestroy` undoes both. The manager is looked up afresh on each call and never
 * stored, so it may appear or go away independently of the bridge.
 */
#include "ui/UiLevelBridge.h"

#include "levels/LevelManager.h"
#include "ui/DeadScreen.h"
#include "ui/DebugScreen.h"
#include "ui/EndScreen.h"
#include "ui/RestartScreen.h"
#include "ui/UiManager.h"

namespace Ui {

namespace {

// Wraps a manager method as an event handler taking whatever arguments the event sends; with no
// manager present the event is dropped.
template <typename Handler>
auto ToManager(Handler handler) {
    return [handler](auto... args) {
        if (LevelManager* manager = LevelManager::Instance()) {
            (manager->*handler)(args...);
        }
    };
}

}

void UiLevelBridge::Awake() {
    ILevelProgress::SetCurrent(this);
    connections += EndScreen::OnNextLevel.Subscribe(ToManager(&LevelManager::EndScreen_OnNextLevel));
    connections += DeadScreen::OnRestart.Subscribe(ToManager(&LevelManager::DeadScreen_OnRestart));
    connections += DeadScreen::OnReborn.Subscribe(ToManager(&LevelManager::DeadScreen_OnReborn));
    connections +=
        RestartScreen::OnRestartNew.Subscribe(ToManager(&LevelManager::RestartScreen_OnRestartNew));
    connections += DebugScreen::OnSetLevel.Subscribe(ToManager(&LevelManager::DebugScreen_OnSetLevel));
    connections += UiManager::OnSkip.Subscribe(ToManager(&LevelManager::UiManager_OnSkip));
}

void UiLevelBridge::OnDestroy() {
    connections.Clear();
    // Another bridge may have registered itself since, and its registration must survive this
    // one's end.
    if (ILevelProgress::Current() == this) {
        ILevelProgress::SetCurrent(nullptr);
    }
}

int UiLevelBridge::CurrentStageNumber() const {
    const LevelManager* manager = LevelManager::Instance();
    // Without a manager the getters answer 0, false or null, so callers must check the ball before
    // using it.
    return manager ? manager->CurrentStageNumber() : 0;
}

int UiLevelBridge::LastCompletedLevel() const {
    const LevelManager* manager = LevelManager::Instance();
    return manager ? manager->LastCompletedLevel() : 0;
}

int UiLevelBridge::CalcProgressPercent() const {
    const LevelManager* manager = LevelManager::Instance();
    return manager ? manager->CalcProgressPercent() : 0;
}

bool UiLevelBridge::IsCurrentLevelBonus() const {
    const LevelManager* manager = LevelManager::Instance();
    return manager && manager->IsCurrentLevelBonus();
}

Ball* UiLevelBridge::CurrentBall() const {
    const LevelManager* manager = LevelManager::Instance();
    return manager ? manager->CurrentBall() : nullptr;
}

}
