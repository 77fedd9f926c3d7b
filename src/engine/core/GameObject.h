#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;

/// A named object of the scene with a transform and components. Created through `Create` and owned
/// by its scene; refer to it by `Ref<GameObject>`, which compares empty once it is destroyed.
class GameObject : public Object {
public:
    /// Makes a new active root object in the engine's active scene (or `scene`).
    static GameObject& Create(const std::string& name = "GameObject", Scene* scene = nullptr);
    /// Destroys the object, its components and children at the end of the current frame
    /// (at once when no frame is running). A second call does nothing.
    static void Destroy(GameObject& object);
    static void Destroy(Component& component);
    /// Destroys at once; do not use on the object whose callback is running.
    static void DestroyImmediate(GameObject& object);
    static void DestroyImmediate(Component& component);

    ~GameObject() override;

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(const std::string& value) const { return tag == value; }
    /// Layer index 0..31.
    int Layer() const { return layer; }
    void SetLayer(int value) { layer = value < 0 ? 0 : (value > 31 ? 31 : value); }

    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }
    Scene& GetScene() const { return *scene; }

    /// The object's own active flag.
    bool ActiveSelf() const { return activeSelf; }
    /// True when this object and all its parents are active.
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    /// Activates or deactivates the object and, through it, its children.
    void SetActive(bool value);
    /// True once `Destroy` was called on this object or an ancestor.
    bool IsDestroying() const { return destroying; }

    /// Adds a new component; `Awake` (and `OnEnable`) run at once when the object is active.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    /// Adds an already built component without waking it; `Wake` must follow (templates use this
    /// to set every field first).
    Component& AddComponentDeferred(std::unique_ptr<Component> component);
    /// Runs `Awake`/`OnEnable` for components added deferred, for this object and its children.
    void Wake();

    /// First component of type T on this object, or nullptr.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying) {
                return t;
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying) {
                out.push_back(t);
            }
        }
        return out;
    }
    /// First T on this object or its descendants (depth first); inactive ones only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (Transform* child : transform.Children()) {
            if (T* t = child->Owner().GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// First T on this object or its ancestors.
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->Parent()) {
            if (T* c = t->Owner().GetComponent<T>()) {
                return c;
            }
        }
        return nullptr;
    }
    /// All components, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

private:
    friend class Transform;
    friend class Scene;
    friend class Component;
    friend class Engine;

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy) {
            return;
        }
        for (T* t : GetComponents<T>()) {
            out.push_back(t);
        }
        for (Transform* child : transform.Children()) {
            child->Owner().CollectInChildren<T>(out, includeInactive);
        }
    }

    GameObject(std::string name, Scene& scene);
    void Attach(std::unique_ptr<Component> component);
    void RefreshActive(bool parentActive);
    void RefreshComponent(Component& c);
    void OnParentChanged();
    std::size_t RootIndex() const;
    void MarkDestroying();
    void RunDestroyCallbacks();
    void RemoveComponentNow(Component& c);
    // Stops the component's routines, then runs OnDisable and OnDestroy where each is due.
    static void EndComponent(Component& c);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroying = false;
    bool deferredWake = false;
    Scene* scene;
    Transform transform;
    std::vector<std::unique_ptr<Component>> components;
};

}
