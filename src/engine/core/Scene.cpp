/*
 * Keeps one scene's game objects in two lists: objects owns them, while roots holds plain pointers
 * for walking the top level. Add enters an object in both, whereas Remove ends its life without
 * touching roots, so its pointer has to leave roots through RemoveRoot first.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

Scene::Scene(std::string sceneName) : name(std::move(sceneName)) {}

Scene::~Scene() {
    Clear();
}

GameObject& Scene::Add(std::unique_ptr<GameObject> object) {
    GameObject& ref = *object;
    objects.push_back(std::move(object));
    roots.push_back(&ref);
    return ref;
}

void Scene::Remove(GameObject& object) {
    auto it = std::find_if(objects.begin(), objects.end(), [&](const auto& p) { return p.get() == &object; });
    if (it == objects.end()) {
        return;
    }
    // Keep the owning pointer alive until it is out of the list, so a destructor that looks at the
    // scene never sees itself half-removed.
    std::unique_ptr<GameObject> doomed = std::move(*it);
    *it = std::move(objects.back());
    // The last owner now fills the gap, so nothing is shifted but objects loses its creation
    // order; roots keeps its own.
    objects.pop_back();
    doomed.reset();
}

void Scene::AddRoot(GameObject& object) {
    roots.push_back(&object);
}

void Scene::RemoveRoot(GameObject& object) {
    std::erase(roots, &object);
}

GameObject* Scene::Find(const std::string& objectName) const {
    for (GameObject* root : roots) {
        if (root->Name() == objectName) {
            return root;
        }
    }
    for (const auto& o : objects) {
        if (o->Name() == objectName) {
            return o.get();
        }
    }
    return nullptr;
}

void Scene::Clear() {
    // Rereads the back on every pass, because destroying an object may change the list.
    while (!roots.empty()) {
        GameObject::DestroyImmediate(*roots.back());
    }
    objects.clear();
}

}
