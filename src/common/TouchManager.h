#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"

#include <vector>

namespace engine::ui {
class EventSystem;
}

/// The touch-input gate of the game scene: screens and popups switch the UI's input off around their
/// show and hide animations, and any one of them that switched it off switches it back on. In
/// development builds it also raises `OnDebug` on every frame three fingers touch the screen.
class TouchManager : public engine::Component {
public:
    /// Raised on every frame exactly three fingers touch the screen, in development builds only.
    static inline engine::StaticEvent<TouchManager> OnDebug;

    TouchManager();
    ~TouchManager() override;

    /// The gate of the game scene, or nullptr before it is created and after it is destroyed.
    static TouchManager* Instance() { return instance; }

    /// Switches UI input off on behalf of `who` (remembered once however often it asks). Ignored when
    /// there is no touch manager.
    static void DisableInput(const engine::Object& who);
    /// Switches UI input back on when `who` is one that switched it off (and forgets it); otherwise,
    /// or when there is no touch manager, does nothing.
    static void EnableInput(const engine::Object& who);
    /// Number of objects that switched input off and have not switched it on again.
    static std::size_t DisableCount() { return disableObjects.size(); }

    /// The UI event system the gate switches; the running engine's one unless set.
    engine::ui::EventSystem* MainEventSystem() const;
    void SetMainEventSystem(engine::ui::EventSystem* value) { mainEventSystem = value; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    static bool Holds(const engine::Object& who);
    void Release();

    static inline TouchManager* instance = nullptr;
    static inline std::vector<engine::Ref<const engine::Object>> disableObjects;
    engine::ui::EventSystem* mainEventSystem = nullptr;
};
