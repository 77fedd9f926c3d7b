/*
 * Gives components their routine calls, their enabled switch and access to their object. Routines
 * are handed to the RoutineScheduler system, and each call copes with that system being absent.
 * Changes of the switch are passed to the game object, which is told to refresh the component.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

Component::~Component() {
    if (routineCount > 0) {
        StopAllRoutines();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    auto* scheduler = Engine::System<RoutineScheduler>();
    if (!scheduler || !gameObject || !gameObject->ActiveInHierarchy() || destroying) {
        // As with a deactivated object: the routine never runs.
        return {};
    }
    return scheduler->Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (auto* scheduler = Engine::System<RoutineScheduler>()) {
        scheduler->Stop(handle.Id());
    }
}

void Component::StopAllRoutines() {
    if (routineCount == 0) {
        return;
    }
    if (auto* scheduler = Engine::System<RoutineScheduler>()) {
        scheduler->StopAll(*this);
    }
}

// Needs an attached component, unlike Name, which accepts one without an object.
Transform& Component::GetTransform() const {
    return gameObject->GetTransform();
}

const std::string& Component::Name() const {
    // Error lines of setters ask for the name; a template's scratch copy has no object yet.
    static const std::string unattached;
    return gameObject ? gameObject->Name() : unattached;
}

void Component::SetEnabled(bool value) {
    if (enabled == value) {
        return;
    }
    // Stored before the refresh, so that the game object sees the new value. Without an object
    // only the flag changes.
    enabled = value;
    if (gameObject) {
        gameObject->RefreshComponent(*this);
    }
}

}
