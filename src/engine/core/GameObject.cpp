/*
 * Runs the life cycle of scene objects and their components, from adding and waking to destroying.
 * Changes of state funnel into RefreshComponent, which compares what a component should be with
 * what it was last told and fires the callbacks that are due. Active state flows from parent to
 * child through RefreshActive. Destruction flags the whole subtree first, runs the callbacks while
 * its objects still exist, and then has the scene remove them, children before parents.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

GameObject::GameObject(std::string objectName, Scene& owner)
    : name(std::move(objectName)), scene(&owner), transform(*this) {}

GameObject::~GameObject() {
    // Components go first, newest last added first, while the transform still exists.
    while (!components.empty()) {
        components.pop_back();
    }
}

GameObject& GameObject::Create(const std::string& name, Scene* scene) {
    Engine* engine = Engine::Current();
    // Needed even when a scene is passed, because RefreshComponent queues Start calls on the
    // current engine. The function returns a reference, so it has no way to report failure.
    if (!engine) {
        Log::Error("GameObject::Create({}) with no running engine", name);
        std::abort();
    }
    Scene& target = scene ? *scene : engine->ActiveScene();
    // The constructor is private, so std::make_unique could not call it.
    return target.Add(std::unique_ptr<GameObject>(new GameObject(name, target)));
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Set before RefreshComponent, which may run Awake at once.
    c.gameObject = this;
    components.push_back(std::move(component));
    RefreshComponent(c);
}

Component& GameObject::AddComponentDeferred(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject = this;
    c.awoken = false;
    // Marked as awake-pending: RefreshComponent skips it until Wake.
    c.destroying = false;
    components.push_back(std::move(component));
    // The flag covers the whole object, so a component added through Attach in the meantime waits
    // for Wake too.
    deferredWake = true;
    return c;
}

void GameObject::Wake() {
    // Cleared first, since RefreshComponent does nothing while it is set.
    deferredWake = false;
    // Indexed, with the size read again on each pass, because Awake may add components and so
    // invalidate iterators.
    for (std::size_t i = 0; i < components.size(); ++i) {
        RefreshComponent(*components[i]);
    }
    for (std::size_t i = 0; i < transform.Children().size(); ++i) {
        transform.Children()[i]->Owner().Wake();
    }
}

void GameObject::RefreshComponent(Component& c) {
    if (deferredWake || c.destroying) {
        return;
    }
    if (activeInHierarchy && !c.awoken) {
        // Set before the call, so a refresh started from inside Awake does not run Awake again.
        c.awoken = true;
        c.Awake();
        // Awake may have destroyed its own component, which must then not be enabled.
        if (c.destroying) {
            return;
        }
    }
    const bool want = c.enabled && activeInHierarchy && c.awoken;
    if (want == c.activeAndEnabled) {
        return;
    }
    // Stored before the callbacks, so a nested refresh compares against the new state.
    c.activeAndEnabled = want;
    if (want) {
        // A component switched off and on again before its Start is still queued, so it is not
        // queued twice.
        if (!c.started && !c.queued) {
            c.queued = true;
            Engine::Current()->QueueStart(c);
        }
        c.OnEnable();
    } else {
        c.OnDisable();
    }
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value) {
        return;
    }
    activeSelf = value;
    const Transform* p = transform.Parent();
    // A root counts as having an active parent.
    RefreshActive(p ? p->Owner().activeInHierarchy : true);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf;
    // An object that stays inactive has inactive children already, so the walk ends here. For
    // example, SetActive(true) under an inactive parent gives now = false, and just activeSelf
    // changes until the parent is activated.
    if (now == activeInHierarchy && !now) {
        return;
    }
    const bool changed = now != activeInHierarchy;
    activeInHierarchy = now;
    if (changed) {
        if (!now) {
            // A deactivated object's routines stop, as its components stop running.
            for (auto& c : components) {
                c->StopAllRoutines();
            }
        }
        for (std::size_t i = 0; i < components.size(); ++i) {
            RefreshComponent(*components[i]);
        }
    }
    for (std::size_t i = 0; i < transform.Children().size(); ++i) {
        transform.Children()[i]->Owner().RefreshActive(now);
    }
}

// Keeps the scene's root list in step with the parent link, then takes over the new parent's
// active state. The search avoids listing an object twice.
void GameObject::OnParentChanged() {
    const Transform* p = transform.Parent();
    if (p) {
        scene->RemoveRoot(*this);
    } else if (std::find(scene->roots.begin(), scene->roots.end(), this) == scene->roots.end()) {
        scene->AddRoot(*this);
    }
    RefreshActive(p ? p->Owner().activeInHierarchy : true);
}

// Gives the size of the root list when the object is not a root.
std::size_t GameObject::RootIndex() const {
    auto it = std::find(scene->roots.begin(), scene->roots.end(), this);
    return static_cast<std::size_t>(it - scene->roots.begin());
}

void GameObject::Destroy(GameObject& object) {
    if (object.destroying) {
        return;
    }
    // Flags the descendants too, so a later Destroy on one of them returns early instead of
    // queuing it separately.
    object.MarkDestroying();
    Engine::Current()->QueueDestroy(object);
}

void GameObject::Destroy(Component& component) {
    if (component.destroying) {
        return;
    }
    // From here on GetComponent passes over it and RefreshComponent leaves it alone.
    component.destroying = true;
    Engine::Current()->QueueDestroy(component);
}

void GameObject::MarkDestroying() {
    destroying = true;
    for (Transform* child : transform.Children()) {
        child->Owner().MarkDestroying();
    }
}

// Each flag is cleared before its callback, so ending a component twice runs nothing twice. One
// that never woke gets no OnDestroy.
void GameObject::EndComponent(Component& c) {
    c.StopAllRoutines();
    if (c.activeAndEnabled) {
        c.activeAndEnabled = false;
        c.OnDisable();
    }
    if (c.awoken) {
        c.awoken = false;
        c.OnDestroy();
    }
}

void GameObject::RunDestroyCallbacks() {
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        EndComponent(c);
        // EndComponent has cleared awoken, so without this flag a later refresh would run Awake
        // again.
        c.destroying = true;
    }
    for (std::size_t i = 0; i < transform.Children().size(); ++i) {
        transform.Children()[i]->Owner().RunDestroyCallbacks();
    }
}

namespace {
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.GetTransform().Children()) {
        CollectSubtree(child->Owner(), out);
    }
}
}

void GameObject::DestroyImmediate(GameObject& object) {
    object.MarkDestroying();
    object.RunDestroyCallbacks();
    // Unlinked after the callbacks, so they can still reach the parent.
    if (Transform* p = object.transform.parent) {
        p->DetachChild(&object.transform);
        object.transform.parent = nullptr;
    } else {
        object.scene->RemoveRoot(object);
    }
    std::vector<GameObject*> doomed;
    // Lists parents before children: A with children B and C gives A, B, C, which the reverse loop
    // removes as C, B, A.
    CollectSubtree(object, doomed);
    Scene* owner = object.scene;
    // Children first, so no object outlives its parent even for a moment.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        owner->Remove(**it);
    }
}

void GameObject::RemoveComponentNow(Component& c) {
    EndComponent(c);
    // Searched after the callbacks, which may have changed the vector.
    auto it =
        std::find_if(components.begin(), components.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != components.end()) {
        components.erase(it);
    }
}

void GameObject::DestroyImmediate(Component& component) {
    component.destroying = true;
    component.gameObject->RemoveComponentNow(component);
}

}
