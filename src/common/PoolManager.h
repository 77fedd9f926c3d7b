#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

#include <deque>
#include <map>
#include <string>

namespace engine {
class Template;
class Transform;
}

/// Recycles short-lived objects (mostly effects): copies of templates that carry a `PoolObject` with
/// a pool name go back to that pool instead of being destroyed, and the least recently returned copy
/// is the next one handed out. One lives in the game scene; pooled objects wait as its inactive
/// children. Main thread only.
class PoolManager : public engine::Component {
public:
    PoolManager();
    ~PoolManager() override;

    /// The pool of the game scene, or nullptr before it is created and after it is destroyed.
    static PoolManager* Instance() { return instance; }

    /// An active copy of `prefab` at the world `position`, a child of `parent` (keeping that position;
    /// a root object when null), with the template's local scale: taken from the front of the pool the
    /// template's marker names when it holds one, else made afresh. Returns its component T, or nullptr
    /// (with an error line) when the copy has none.
    template <typename T>
    T* Pop(const engine::Template& prefab, const engine::Vector3& position, engine::Transform* parent) {
        engine::GameObject& object = PopObject(prefab, position, parent);
        T* component = object.GetComponent<T>();
        if (!component) {
            engine::Log::Error("PoolManager: object \"{}\" has no component of the requested type",
                               object.Name());
        }
        return component;
    }
    /// Returns `gameObj` to the end of its pool at once: deactivated, a child of the pool at its origin.
    /// An object without a pool marker or with an empty pool name is destroyed instead; one already
    /// waiting in its pool stays where it is.
    void Push(engine::GameObject& gameObj);
    /// Returns `gameObj` after `time` seconds of game time; nothing happens when it is destroyed first.
    /// Pending returns are dropped with the pool.
    void Push(engine::GameObject& gameObj, float time);

    /// Number of objects waiting in the pool `name`.
    std::size_t PooledCount(const std::string& name) const;

protected:
    void OnDestroy() override;

private:
    engine::GameObject& PopObject(const engine::Template& prefab, const engine::Vector3& position,
                                  engine::Transform* parent);
    // Pool name on a template's marker; empty when it has none.
    static std::string PoolNameOf(const engine::Template& prefab);

    static inline PoolManager* instance = nullptr;
    std::map<std::string, std::deque<engine::Ref<engine::GameObject>>, std::less<>> gameObjectsByPrefab;
};
