/*
 * Keeps returned objects for reuse, in one queue for each pool name. `PopObject` takes the oldest
 * usable one or makes a copy of the template, and `Push` switches an object off and parks it under
 * the manager. Both sides use the name in the `PoolObject` marker; without one, objects are made
 * anew and destroyed on return. The manager constructed last is the one that `Instance` is meant
 * to reach.
 */
#include "common/PoolManager.h"

#include "common/PoolObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"

#include <algorithm>

PoolManager::PoolManager() {
    instance = this;
}

PoolManager::~PoolManager() {
    // A newer manager may have taken the place, and it must not be cleared.
    if (instance == this) {
        instance = nullptr;
    }
}

void PoolManager::OnDestroy() {
    // Pending timed returns hold a bare `this`, so they must not outlive the manager.
    engine::Tweens::Kill(*this);
    if (instance == this) {
        instance = nullptr;
    }
}

std::string PoolManager::PoolNameOf(const engine::Template& prefab) {
    if (!prefab.HasComponent<PoolObject>()) {
        return {};
    }
    PoolObject marker;
    // The marker is filled from the template itself, so the name is known without making a copy.
    prefab.ReadRootFields(marker);
    return marker.Name();
}

engine::GameObject& PoolManager::PopObject(const engine::Template& prefab, const engine::Vector3& position,
                                           engine::Transform* parent) {
    engine::GameObject* object = nullptr;
    const std::string name = PoolNameOf(prefab);
    if (!name.empty()) {
        if (auto it = gameObjectsByPrefab.find(name); it != gameObjectsByPrefab.end()) {
            auto& pool = it->second;
            // Pooled objects can still be destroyed from outside (their scene going away).
            while (!object && !pool.empty()) {
                object = pool.front().Get();
                pool.pop_front();
                if (object && object->IsDestroying()) {
                    object = nullptr;
                }
            }
        }
    }
    if (!object) {
        engine::Scene& scene = parent ? parent->Owner().GetScene() : GetGameObject().GetScene();
        object = &prefab.Instantiate(&scene);
    }
    engine::Transform& transform = object->GetTransform();
    // Placed while it has no parent, so that `position` isn't relative to an old one. The
    // template's scale is set last, replacing what earlier use or the new parent left.
    transform.SetParent(nullptr);
    transform.SetPosition(position);
    transform.SetParent(parent, true);
    transform.SetLocalScale(prefab.Scale());
    object->SetActive(true);
    return *object;
}

void PoolManager::Push(engine::GameObject& gameObj) {
    const PoolObject* marker = gameObj.GetComponent<PoolObject>();
    if (!marker || marker->Name().empty()) {
        engine::GameObject::Destroy(gameObj);
        return;
    }
    auto& pool = gameObjectsByPrefab[marker->Name()];
    // A second return of the same object would hand it out twice.
    if (std::find(pool.begin(), pool.end(), engine::Ref<engine::GameObject>(&gameObj)) != pool.end()) {
        return;
    }
    gameObj.SetActive(false);
    gameObj.GetTransform().SetParent(&GetTransform(), true);
    gameObj.GetTransform().SetLocalPosition(engine::Vector3(0.0f));
    pool.emplace_back(&gameObj);
}

void PoolManager::Push(engine::GameObject& gameObj, float time) {
    // The object may be destroyed during the wait, so a reference is kept and tested when the time
    // is up.
    engine::Ref<engine::GameObject> target(&gameObj);
    engine::Tweens::DelayedCall(time, [this, target] {
        if (engine::GameObject* object = target.Get(); object && !object->IsDestroying()) {
            Push(*object);
        }
    }).SetId(*this);
}

std::size_t PoolManager::PooledCount(const std::string& name) const {
    auto it = gameObjectsByPrefab.find(name);
    if (it == gameObjectsByPrefab.end()) {
        return 0;
    }
    // References to destroyed objects stay queued until `PopObject` meets them, so the queue's
    // size could be too high.
    return static_cast<std::size_t>(
        std::count_if(it->second.begin(), it->second.end(), [](const auto& ref) { return ref.IsValid(); }));
}
