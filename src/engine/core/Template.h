#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/core/MathUtil.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class GameObject;
class Scene;
class Transform;

/// A parsed stored object definition: a tree of objects with their name, tag, layer, active flag,
/// local transform and components with field values. Immutable once parsed; instantiating builds a
/// fresh, fully independent copy of the tree. Main thread only.
///
/// File format (JSON), one object:
///   {"name": "Marker", "tag": "Untagged", "layer": 0 or "Default", "active": true,
///    "transform": {"position": [x, y, z], "rotation": [x, y, z] (Euler degrees) or [x, y, z, w],
///                  "scale": [x, y, z]},
///    "components": [{"type": "TypeName", "field": value, ...}], "children": [objects]}
/// Only "name" is required. Component fields are read by the type's registered reader (see
/// `FieldReader`); references name objects by their path of names from the root ("" is the root,
/// "Body/Head" the child "Head" of the root's child "Body"; the first of equally named siblings).
///
/// A child entry may place another template instead of describing an object:
///   {"template": "Props/Lamp", "name": "Lamp2", "active": true,
///    "position": [x, y, z], "rotation": [x, y, z] or [x, y, z, w], "scale": [x, y, z],
///    "overrides": {"Lamp.brightness": 2, "Body/MeshRenderer.color": "#FFD23F",
///                  "Spinner.first.duration": 0.5}}
/// Only "template" (a resource path, loaded through the running engine's `Resources`) is required.
/// The placed template's objects become part of this tree, its root named "name" (else its own name)
/// with the given values replacing its own. An override key is "[Child/Path/]Component.field": the
/// first component of that type on the placed root (or on the object at that path inside it), a
/// dotted field reaching into a record; the value is written as the field would be in the placed file
/// and checked the same way. References inside a placed template keep counting from its own root;
/// references from outside reach into it by its place ("Lamps/Lamp2/Body"). A template placed inside
/// a placed one takes overrides addressed through it, the outer value winning. A template that
/// places itself, directly or through others, is refused with the chain of paths; the whole tree may
/// nest at most `MAX_DEPTH` objects deep.
class Template {
public:
    /// Deepest nesting of objects accepted in one template, root at level 1.
    static constexpr int MAX_DEPTH = 32;

    /// Parses a template from its JSON tree. Every component type is built once to read its fields,
    /// so this runs on the main thread. Returns nullptr when anything is wrong, with every problem
    /// appended to `errors` as one line starting with `file`.
    static std::shared_ptr<const Template> Parse(const nlohmann::json& root, const std::string& file,
                                                 std::vector<std::string>& errors);
    /// Parses JSON text; a syntax error is reported with its position.
    static std::shared_ptr<const Template> ParseText(std::string_view text, const std::string& file,
                                                     std::vector<std::string>& errors);

    /// The file (or other source) the template came from, as used in error lines.
    const std::string& File() const { return file; }
    /// Name of the root object.
    const std::string& Name() const { return objects.front().name; }
    /// Number of objects in the tree, root included.
    std::size_t ObjectCount() const { return objects.size(); }
    /// The root's own local position, rotation and scale.
    Vector3 Position() const { return objects.front().position; }
    Quaternion Rotation() const { return objects.front().rotation; }
    Vector3 Scale() const { return objects.front().scale; }
    /// True when the root object has a component registered for exactly type T.
    template <typename T>
    bool HasComponent() const {
        return HasComponent(std::type_index(typeid(T)));
    }
    /// True when the root object has a component registered as `typeName`.
    bool HasComponent(std::string_view typeName) const;
    /// Sets the fields of `out` as the root's first component of exactly `out`'s type would get them,
    /// without building anything (reference fields stay unset). False when the root has no such one.
    bool ReadRootFields(Component& out) const;

    /// Builds a copy as a root object of `scene` (the active scene by default) with the template's
    /// own transform. All objects and components are made and every field and reference set before
    /// any `Awake`/`OnEnable` runs. Returns the new root.
    /// Needs a running engine, like `GameObject::Create`.
    GameObject& Instantiate(Scene* scene = nullptr) const;
    /// Builds a copy as the last child of `parent` (in its scene); the root's transform is local to it.
    GameObject& Instantiate(Transform& parent) const;
    /// Builds a copy whose root is at the world `position` and `rotation`, under `parent` when given.
    GameObject& Instantiate(const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr) const;
    /// Builds a copy whose root is at the world `position` and `rotation`, a root object of `scene`.
    GameObject& Instantiate(const Vector3& position, const Quaternion& rotation, Scene& scene) const;

private:
    struct ComponentRecipe {
        const ComponentRegistry::Entry* type = nullptr;
        std::vector<detail::FieldOp> ops;
    };
    struct ObjectRecipe {
        std::string name;
        std::string path;
        std::string tag = "Untagged";
        int layer = 0;
        bool active = true;
        int parent = -1;
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1, 1, 1};
        std::vector<ComponentRecipe> components;
        std::vector<int> children;
    };
    class Parser;

    Template() = default;
    // Runs `type`'s reader on `scratch` against `node`, recording its reads into `ops`.
    static void RecordFields(const ComponentRegistry::Entry& type, Component& scratch,
                             const nlohmann::json& node, std::vector<detail::FieldOp>& ops,
                             std::string context, std::vector<std::string>& errors,
                             std::vector<detail::RefRequest>& refs, std::size_t object,
                             std::size_t component);
    bool HasComponent(std::type_index type) const;
    Scene& DefaultScene() const;
    GameObject& Build(Scene& scene, Transform* parent, const Vector3* position,
                      const Quaternion* rotation) const;

    std::string file;
    std::vector<ObjectRecipe> objects;
    // The parsed file, kept so that a template placing this one can read it again with its overrides.
    std::shared_ptr<const nlohmann::json> source;
};

}
