/*
 * Keeps a shared list of the objects that switched UI input off and turns the event system off and
 * on for them. `DisableInput` adds a holder and `EnableInput` removes it, both working through the
 * current instance. The list is static, so the current manager clears it on its way out.
 */
#include "common/TouchManager.h"

#include "engine/core/BuildInfo.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>

TouchManager::TouchManager() {
    instance = this;
}

TouchManager::~TouchManager() {
    if (instance == this) {
        instance = nullptr;
        disableObjects.clear();
    }
}

void TouchManager::OnDestroy() {
    Release();
}

void TouchManager::Release() {
    // A manager that a newer one has replaced must not clear the newer one's holders.
    if (instance != this) {
        return;
    }
    instance = nullptr;
    // The event system outlives the scene: leaving it off would lock the next scene's UI.
    if (!disableObjects.empty()) {
        disableObjects.clear();
        if (engine::ui::EventSystem* events = MainEventSystem()) {
            events->SetEnabled(true);
        }
    }
}

engine::ui::EventSystem* TouchManager::MainEventSystem() const {
    return mainEventSystem ? mainEventSystem : engine::ui::EventSystem::Current();
}

bool TouchManager::Holds(const engine::Object& who) {
    engine::Ref<const engine::Object> ref(&who);
    return std::find(disableObjects.begin(), disableObjects.end(), ref) != disableObjects.end();
}

void TouchManager::DisableInput(const engine::Object& who) {
    if (!instance) {
        return;
    }
    // Objects destroyed while holding the gate can never release it; keep the list from growing.
    std::erase_if(disableObjects, [](const auto& ref) { return !ref.IsValid(); });
    if (!Holds(who)) {
        disableObjects.emplace_back(&who);
    }
    // Done even for a known holder, since another holder may have switched input on since.
    if (engine::ui::EventSystem* events = instance->MainEventSystem()) {
        events->SetEnabled(false);
    }
}

void TouchManager::EnableInput(const engine::Object& who) {
    if (!instance || !Holds(who)) {
        return;
    }
    // One release is enough: with A and B holding, A's call turns input on while B stays listed
    // and `DisableCount` is 1.
    std::erase(disableObjects, engine::Ref<const engine::Object>(&who));
    if (engine::ui::EventSystem* events = instance->MainEventSystem()) {
        events->SetEnabled(true);
    }
}

void TouchManager::Update() {
    if (engine::Input::TouchCount() == 3 && engine::BuildInfo::IsDevelopmentBuild()) {
        OnDebug.Raise();
    }
}
