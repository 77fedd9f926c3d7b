#pragma once

#include "engine/core/Object.h"

#include <string>

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Routine;
class RoutineHandle;

/// Base of every behaviour attached to a `GameObject`. Lifecycle, all on the main thread:
/// `Awake` once, when the object is first active after the component was added (with every field set);
/// `OnEnable`/`OnDisable` whenever the component becomes active-and-enabled or stops being so;
/// `Start` once, before the first `Update` or `FixedUpdate` that follows creation;
/// `Update` every frame, `FixedUpdate` every physics step, `LateUpdate` after the frame's tweens;
/// `OnDestroy` when the component or its object is destroyed. Owned by its game object.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    /// The object this component is attached to (valid for the component's whole life).
    GameObject& GetGameObject() const { return *gameObject; }
    /// Shortcut to the object's transform.
    Transform& GetTransform() const;
    /// Name of the object; empty for a component not (yet) attached to one.
    const std::string& Name() const;

    /// The component's own switch; an enabled component on an inactive object still does not run.
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    /// True when enabled and the object is active in the hierarchy.
    bool IsActiveAndEnabled() const { return activeAndEnabled; }

    /// Runs `routine` owned by this component; it stops when the component is destroyed, its object
    /// is deactivated, or `StopRoutine`/`StopAllRoutines` is called.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    /// Contact began with another solid collider (physics).
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    /// Another collider entered this object's trigger, or this object entered another's trigger.
    virtual void OnTriggerEnter(Collider& /*other*/) {}

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // The base versions only tell the loop that this type has nothing to do there.
    virtual void Update() { skipUpdate = true; }
    virtual void FixedUpdate() { skipFixedUpdate = true; }
    virtual void LateUpdate() { skipLateUpdate = true; }
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class RoutineScheduler;

    GameObject* gameObject = nullptr;
    bool enabled = true;
    bool activeAndEnabled = false;
    bool awoken = false;
    bool started = false;
    bool destroying = false;
    bool skipUpdate = false;
    bool skipFixedUpdate = false;
    bool skipLateUpdate = false;
    bool queued = false;
    int routineCount = 0;
    bool inLoop = false;
};

}
