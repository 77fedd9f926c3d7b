#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// A set of game objects loaded together (the splash scene, the game scene). Owns its objects;
/// unloading a scene destroys them all.
class Scene {
public:
    explicit Scene(std::string sceneName);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return name; }
    /// Objects without a parent, in creation (sibling) order.
    const std::vector<GameObject*>& RootObjects() const { return roots; }
    /// Number of live objects in the scene, children included.
    std::size_t ObjectCount() const { return objects.size(); }
    /// First object named `name` anywhere in the scene (roots first), or nullptr.
    GameObject* Find(const std::string& objectName) const;
    /// Destroys every object at once.
    void Clear();

private:
    friend class GameObject;
    friend class Transform;
    GameObject& Add(std::unique_ptr<GameObject> object);
    void Remove(GameObject& object);
    void AddRoot(GameObject& object);
    void RemoveRoot(GameObject& object);

    std::string name;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<GameObject*> roots;
};

}
