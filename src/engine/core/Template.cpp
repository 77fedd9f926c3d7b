/*
 * Turns the JSON of a template into a flat list of object recipes and later replays that list to
 * build live copies in a scene. The parser appends objects parent first, runs component readers on
 * scratch instances to record field operations, and leaves references as requests until
 * ResolveRefs can see the whole tree. Parse hands out a template only when no error was added, so
 * Build can rely on a non-empty list with valid indexes. Build creates the objects and replays the
 * operations, then assigns the references and wakes the root last.
 */
#include "engine/core/Template.h"

#include "engine/core/Component.h"
#include "engine/core/DataReader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerNames.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace engine {

using Json = nlohmann::json;

namespace {

std::string Describe(const Json& node) {
    return DataReader::Shown(node);
}

}

// Builds the recipe list depth first and keeps one scratch instance of every component, so that
// references can be checked against real types once the whole tree is known.
class Template::Parser {
public:
    // Both arguments are held as references, so the template and the error list must outlive the
    // parser.
    Parser(Template& target, std::vector<std::string>& errorList) : result(target), errors(errorList) {}

    // Reads one entry and its subtree. An object takes the next free index before its children are
    // read, so parents sit ahead of their descendants: a root with children A and B, where A has a
    // child C, gives root 0, A 1, C 2, B 3. Build depends on this order.
    void Object(const Json& node, int parent, const std::string& parentPath, int depth) {
        if (depth > MAX_DEPTH) {
            // Refused before anything is built, so a hostile tree costs neither stack nor memory.
            Error(fmt::format("object \"{}\": children nested deeper than {} levels", parentPath, MAX_DEPTH));
            return;
        }
        if (node.is_object() && node.contains("template")) {
            Place(node, parent, parentPath, depth);
            return;
        }
        // The slot is addressed by index from here on, because reading children grows the vector
        // and a reference into it would dangle. scratch grows together with it, so both lists
        // share one object index.
        const std::size_t index = result.objects.size();
        result.objects.emplace_back();
        scratch.emplace_back();
        ObjectRecipe recipe;
        recipe.parent = parent;
        std::string where = parentPath;
        if (!where.empty()) {
            where += '/';
        }
        // Such an entry keeps its blank slot but is not linked to its parent. The error makes
        // Parse return null, so the slot never reaches Build.
        if (!node.is_object()) {
            Error(parent < 0 ? "a template is one object, got " + Describe(node)
                             : fmt::format("a child of \"{}\": expected an object, got {}", parentPath,
                                           Describe(node)));
            return;
        }
        const auto name = node.find("name");
        if (name == node.end() || !name->is_string() || name->get<std::string>().empty()) {
            // The '?' gives later error lines a path to print, such as "Body/?" for a nameless
            // child of Body.
            recipe.name.assign(1, '?');
            Error(fmt::format("object \"{}?\": \"name\" must be a non-empty string", where));
        } else {
            recipe.name = name->get<std::string>();
            // FindPath splits paths at '/', so it could never match a name that holds one.
            if (recipe.name.find('/') != std::string::npos) {
                Error(fmt::format("object \"{}{}\": a name cannot contain '/'", where, recipe.name));
            }
        }
        recipe.path = where + recipe.name;
        const std::string at = fmt::format("object \"{}\"", recipe.path);

        // Both keys are only remembered in the loop and handled after it, whatever their order in
        // the file. They need the finished recipe in its slot: Components appends to it and the
        // children take their path from it.
        const Json* components = nullptr;
        const Json* children = nullptr;
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            const Json& value = *it;
            if (key == "name") {
                continue;
            }
            if (key == "tag") {
                if (value.is_string() && !value.get<std::string>().empty()) {
                    recipe.tag = value.get<std::string>();
                } else {
                    Error(
                        fmt::format("{} \"tag\": expected a non-empty string, got {}", at, Describe(value)));
                }
            } else if (key == "layer") {
                Layer(at, value, recipe.layer);
            } else if (key == "active") {
                if (value.is_boolean()) {
                    recipe.active = value.get<bool>();
                } else {
                    Error(fmt::format("{} \"active\": expected true or false, got {}", at, Describe(value)));
                }
            } else if (key == "transform") {
                TransformValues(at, value, recipe);
            } else if (key == "components") {
                components = &value;
            } else if (key == "children") {
                children = &value;
            } else {
                Error(fmt::format("{}: unknown key \"{}\"", at, key));
            }
        }
        // Children are linked in file order, which is why FindPath returns the first of equally
        // named siblings.
        if (parent >= 0) {
            result.objects[static_cast<std::size_t>(parent)].children.push_back(static_cast<int>(index));
        }
        // The move has to come before Components runs, as it would otherwise overwrite the
        // component list filled in there.
        result.objects[index] = std::move(recipe);
        if (components) {
            Components(index, at, *components);
        }
        if (children) {
            if (!children->is_array()) {
                Error(fmt::format("{} \"children\": expected a list, got {}", at, Describe(*children)));
            } else {
                // A copy rather than a reference, since reading a child may reallocate
                // result.objects while the loop still needs the path.
                const std::string path = result.objects[index].path;
                for (const Json& child : *children) {
                    Object(child, static_cast<int>(index), path, depth + 1);
                }
            }
        }
    }

    // Turns recorded paths into object and component indexes. This waits until the tree is read,
    // so a reference may point to an object that comes later in the file. A request without a type
    // check names an object and keeps component -1.
    void ResolveRefs() {
        for (std::size_t r = 0; r < refs.size(); ++r) {
            const detail::RefRequest& request = refs[r];
            const int object = FindPath(refBases[r], request.path);
            if (object < 0) {
                // Pushed directly instead of through Error, because the context built in
                // Components already starts with the file name.
                errors.push_back(
                    fmt::format("{}: no object \"{}\" in the template", request.context, request.path));
                continue;
            }
            detail::RefTarget target{object, -1};
            if (request.check) {
                const auto& recipes = result.objects[static_cast<std::size_t>(object)].components;
                const auto& made = scratch[static_cast<std::size_t>(object)];
                // Stops at the first match. An empty componentType accepts any name and leaves the
                // choice to the check on the scratch instance: if the second and third components
                // both pass, the target is component 1.
                for (std::size_t c = 0; c < recipes.size() && target.component < 0; ++c) {
                    const bool named =
                        request.componentType.empty() || recipes[c].type->name == request.componentType;
                    if (named && made[c] && request.check(*made[c])) {
                        target.component = static_cast<int>(c);
                    }
                }
                if (target.component < 0) {
                    errors.push_back(fmt::format("{}: object \"{}\" has no component {}of the field's type",
                                                 request.context, request.path,
                                                 request.componentType.empty()
                                                     ? std::string()
                                                     : "\"" + request.componentType + "\" "));
                    continue;
                }
            }
            // The target goes into the recorded operation itself, at the element the request came
            // from. Build reads it there when it assigns references.
            result.objects[request.object]
                .components[request.component]
                .ops[request.op]
                .refs[request.element] = target;
        }
    }

private:
    // A child entry that places another template: its objects are read here as if written in place,
    // with the entry's name, active flag, transform and field overrides on top.
    void Place(const Json& node, int parent, const std::string& parentPath, int depth) {
        // Works on JSON, not on recipes: the loaded source is copied, edited and passed to Object,
        // so the replaced values meet the same checks as values written in place. The early
        // returns add no object, and the error they record makes Parse fail.
        const std::string where = parentPath.empty() ? std::string() : parentPath + "/";
        const Json& path = node.at("template");
        if (!path.is_string() || path.get_ref<const std::string&>().empty()) {
            Error(fmt::format("a child of \"{}\" \"template\": expected a template's resource path, got {}",
                              parentPath, Describe(path)));
            return;
        }
        const std::string& resourcePath = path.get_ref<const std::string&>();
        Resources* resources = Resources::Instance();
        if (!resources) {
            Error(fmt::format("a child of \"{}\": no resource system to load template \"{}\" with",
                              parentPath, resourcePath));
            return;
        }
        const TemplateResult loaded = resources->Load(resourcePath);
        if (!loaded) {
            Error(fmt::format("a child of \"{}\": template \"{}\" did not load: {}", parentPath, resourcePath,
                              loaded.error));
            return;
        }
        // The source is const and shared, so each placement edits its own copy and two placements
        // of one template do not see each other's overrides.
        Json placed = *loaded.asset->source;
        const auto name = node.find("name");
        const std::string at = fmt::format("object \"{}{}\" (template \"{}\")", where,
                                           name != node.end() && name->is_string() ? name->get<std::string>()
                                                                                   : loaded.asset->Name(),
                                           resourcePath);
        const Json* overrides = nullptr;
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            if (key == "template") {
                continue;
            }
            if (key == "name" || key == "active") {
                // Copied without a type check, since Object tests both keys when it reads the
                // edited tree.
                placed[key] = *it;
            } else if (key == "position" || key == "rotation" || key == "scale") {
                // These keys sit directly on the placing entry but under "transform" in a
                // described object. Each replaces just its own value, so giving only "position"
                // keeps the placed template's rotation and scale.
                placed["transform"][key] = *it;
            } else if (key == "overrides") {
                overrides = &*it;
            } else {
                Error(fmt::format("{}: unknown key \"{}\" (a placed template takes \"template\", \"name\", "
                                  "\"active\", \"position\", \"rotation\", \"scale\" and \"overrides\")",
                                  at, key));
            }
        }
        if (overrides && !overrides->is_object()) {
            Error(fmt::format("{} \"overrides\": expected an object, got {}", at, Describe(*overrides)));
        } else if (overrides) {
            for (auto it = overrides->begin(); it != overrides->end(); ++it) {
                Override(placed, it.key(), *it, at);
            }
        }
        // base becomes the index the placed root is about to get. With 5 objects read so far it is
        // 5, so an empty reference path inside the placed template means object 5. The old value
        // is restored afterwards because placements nest and the outer template may have more
        // entries to read.
        const int outer = base;
        base = static_cast<int>(result.objects.size());
        // The depth is passed on unchanged, because the placed root takes the entry's own level
        // and not one below it.
        Object(placed, parent, parentPath, depth);
        base = outer;
    }

    // Applies one override "[Child/Path/]Component.field[.inner]" to the JSON of a placed template.
    void Override(Json& root, const std::string& key, const Json& value, const std::string& at) {
        // The last '/' ends the object path, and the first '.' after it ends the component type.
        // "Body/MeshRenderer.color" gives path "Body", type "MeshRenderer" and field "color". A
        // member with no dot, or with an empty type or field, is refused.
        const std::size_t slash = key.rfind('/');
        const std::string member = slash == std::string::npos ? key : key.substr(slash + 1);
        const std::size_t dot = member.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == member.size()) {
            Error(fmt::format(
                "{} override \"{}\": expected \"Component.field\" or \"Child/Path/Component.field\"", at,
                key));
            return;
        }
        Json* object = &root;
        std::string rest = slash == std::string::npos ? std::string() : key.substr(0, slash);
        // Follows one name per pass, but stops early at an entry that places a template, since
        // that template's objects are not in this JSON. What is left of the path is then handed to
        // that entry.
        while (!object->contains("template") && !rest.empty()) {
            const std::size_t end = std::min(rest.find('/'), rest.size());
            const std::string part = rest.substr(0, end);
            rest = end < rest.size() ? rest.substr(end + 1) : std::string();
            Json* found = nullptr;
            if (auto children = object->find("children"); children != object->end() && children->is_array()) {
                for (Json& child : *children) {
                    // Taking the first match keeps to the same rule for equally named siblings as
                    // FindPath.
                    if (EntryName(child) == part) {
                        found = &child;
                        break;
                    }
                }
            }
            if (!found) {
                Error(fmt::format("{} override \"{}\": no object \"{}\" in the template", at, key, part));
                return;
            }
            object = found;
        }
        if (object->contains("template")) {
            // A template placed inside the placed one takes the override on, so the outer value wins.
            Json& inner = (*object)["overrides"];
            // Indexing adds a null "overrides" when the entry has none, so it is made an object
            // before a key is set in it.
            if (!inner.is_object()) {
                inner = Json::object();
            }
            // For "Lamps/Lamp2/Body/Lamp.color", where Lamp2 places a template, the walk has used
            // up "Lamps" and "Lamp2", and the key stored here is "Body/Lamp.color". Place applies
            // it when it reads that entry in turn.
            inner[rest.empty() ? member : rest + "/" + member] = value;
            return;
        }
        const std::string type = member.substr(0, dot);
        Json* component = nullptr;
        if (auto list = object->find("components"); list != object->end() && list->is_array()) {
            for (Json& entry : *list) {
                // Entries that are not objects or lack a "type" compare equal to end() and are
                // passed over. Components reports them when the edited tree is read.
                const auto named = entry.is_object() ? entry.find("type") : entry.end();
                if (named != entry.end() && named->is_string() && *named == type) {
                    component = &entry;
                    break;
                }
            }
        }
        if (!component) {
            Error(fmt::format("{} override \"{}\": the object has no component \"{}\"", at, key, type));
            return;
        }
        std::string field = member.substr(dot + 1);
        // Each pass goes one record deeper: "first.duration" moves component to the record "first"
        // and leaves "duration" as the field to set. A missing record is created, while an
        // existing value of another kind is an error because it cannot hold an inner field.
        for (std::size_t next = field.find('.'); next != std::string::npos; next = field.find('.')) {
            Json& record = (*component)[field.substr(0, next)];
            if (record.is_null()) {
                record = Json::object();
            }
            if (!record.is_object()) {
                Error(fmt::format("{} override \"{}\": \"{}\" is not a record", at, key,
                                  field.substr(0, next)));
                return;
            }
            component = &record;
            field.erase(0, next + 1);
        }
        (*component)[field] = value;
    }

    // The name an entry of "children" gets: its own, or its placed template's root name.
    static std::string EntryName(const Json& entry) {
        if (!entry.is_object()) {
            return {};
        }
        // The entry's own name wins, in line with Place, which writes it over the template's name.
        if (auto name = entry.find("name"); name != entry.end() && name->is_string()) {
            return name->get<std::string>();
        }
        auto path = entry.find("template");
        Resources* resources = Resources::Instance();
        if (path == entry.end() || !path->is_string() || !resources) {
            return {};
        }
        // An unnamed entry takes its name from the placed file, so that file has to be loaded. A
        // failed load gives an empty name, and this lookup reports nothing itself.
        const TemplateResult loaded = resources->Load(path->get<std::string>());
        return loaded ? loaded.asset->Name() : std::string();
    }

    // The prefix names the file being parsed, even when the problem lies in a template it places.
    void Error(const std::string& text) { errors.push_back(result.file + ": " + text); }

    void Layer(const std::string& at, const Json& value, int& layer) {
        // The range is tested as long long before narrowing: 4294967296 would otherwise become 0
        // in a 32-bit int. On an error the layer keeps the value it had.
        if (value.is_number_integer() && value.get<long long>() >= 0 &&
            value.get<long long>() < LayerNames::COUNT) {
            layer = value.get<int>();
        } else if (value.is_string() && LayerNames::IndexOf(value.get<std::string>()) >= 0) {
            layer = LayerNames::IndexOf(value.get<std::string>());
        } else {
            Error(fmt::format("{} \"layer\": expected a layer index 0..31 or a layer name, got {}", at,
                              Describe(value)));
        }
    }

    void TransformValues(const std::string& at, const Json& value, ObjectRecipe& recipe) {
        if (!value.is_object()) {
            Error(fmt::format("{} \"transform\": expected an object, got {}", at, Describe(value)));
            return;
        }
        std::string error;
        // Absent keys leave the recipe's defaults alone, so {"scale": [2, 2, 2]} changes nothing
        // but the scale.
        for (auto it = value.begin(); it != value.end(); ++it) {
            bool ok = true;
            if (it.key() == "position") {
                ok = FieldReader::Parse(*it, recipe.position, error);
            } else if (it.key() == "rotation") {
                ok = FieldReader::Parse(*it, recipe.rotation, error);
            } else if (it.key() == "scale") {
                ok = FieldReader::Parse(*it, recipe.scale, error);
            } else {
                Error(fmt::format("{} \"transform\": unknown key \"{}\"", at, it.key()));
                continue;
            }
            if (!ok) {
                Error(fmt::format("{} transform \"{}\": {}", at, it.key(), error));
            }
        }
    }

    // Fills the object's recipe list and scratch list in step, so a component has the same index
    // in both. An entry without a known type is added to neither.
    void Components(std::size_t object, const std::string& at, const Json& list) {
        if (!list.is_array()) {
            Error(fmt::format("{} \"components\": expected a list, got {}", at, Describe(list)));
            return;
        }
        const ComponentRegistry& registry = ComponentRegistry::Instance();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& node = list[i];
            const auto type = node.is_object() ? node.find("type") : node.end();
            if (!node.is_object() || type == node.end() || !type->is_string()) {
                Error(fmt::format("{} component {}: expected an object with a \"type\" name, got {}", at, i,
                                  Describe(node)));
                continue;
            }
            const std::string typeName = type->get<std::string>();
            const ComponentRegistry::Entry* entry = registry.Find(typeName);
            if (!entry) {
                Error(fmt::format("{} component \"{}\": unknown component type", at, typeName));
                continue;
            }
            auto& recipes = result.objects[object].components;
            const std::size_t index = recipes.size();
            recipes.push_back(ComponentRecipe{entry, {}});
            std::unique_ptr<Component> made = entry->factory();
            if (!made) {
                Error(fmt::format("{} component \"{}\": the factory made nothing", at, typeName));
                // The null keeps scratch aligned with the recipe already added, and ResolveRefs
                // tests for it.
                scratch[object].push_back(nullptr);
                continue;
            }
            // New reference requests are tagged with this object and component index. The resize
            // after the call gives the current base to just those requests, since earlier ones
            // already have theirs.
            Template::RecordFields(*entry, *made, node, recipes[index].ops,
                                   fmt::format("{}: {} component \"{}\"", result.file, at, typeName), errors,
                                   refs, object, index);
            // References inside a placed template count from its own root.
            refBases.resize(refs.size(), base);
            // Kept until the parser is destroyed, because ResolveRefs runs the type checks on this
            // instance.
            scratch[object].push_back(std::move(made));
        }
    }

    // "Body/Head" first looks for "Body" among the children of `from`, then for "Head" among the
    // children of that object. An empty path returns `from` itself, and a missing name gives -1.
    int FindPath(int from, const std::string& path) const {
        int current = from;
        std::size_t start = 0;
        while (start < path.size()) {
            // The last name has no '/' after it, so the npos from find is cut to the path's size.
            // start then moves past the end and the loop stops.
            const std::size_t end = std::min(path.find('/', start), path.size());
            const std::string_view part(path.data() + start, end - start);
            int found = -1;
            for (int child : result.objects[static_cast<std::size_t>(current)].children) {
                if (result.objects[static_cast<std::size_t>(child)].name == part) {
                    found = child;
                    break;
                }
            }
            if (found < 0) {
                return -1;
            }
            current = found;
            start = end + 1;
        }
        return current;
    }

    Template& result;
    std::vector<std::string>& errors;
    // Requests in the order they were recorded, each saying which operation and element its target
    // belongs to.
    std::vector<detail::RefRequest> refs;
    // The object each reference's path starts from, by index of `refs`.
    std::vector<int> refBases;
    // Root of the template whose objects are being read: 0, or the root of a placed template.
    int base = 0;
    // Indexed by object and then by component, in parallel with the recipes; null where a factory
    // made nothing.
    std::vector<std::vector<std::unique_ptr<Component>>> scratch;
};

// One reader function per type serves both phases: here it runs against JSON and leaves operations
// in `ops`, and in Build it runs against those operations. CheckUnread has to follow it, since no
// field has been asked for before that. "type" is the key Components has already used.
void Template::RecordFields(const ComponentRegistry::Entry& type, Component& scratch, const Json& node,
                            std::vector<detail::FieldOp>& ops, std::string context,
                            std::vector<std::string>& errors, std::vector<detail::RefRequest>& refs,
                            std::size_t object, std::size_t component) {
    FieldReader reader(node, ops, std::move(context), errors, refs, object, component);
    type.reader(scratch, reader);
    reader.CheckUnread("type");
}

// References are resolved even when reading the tree failed, so one call can report both kinds of
// problem.
std::shared_ptr<const Template> Template::Parse(const Json& root, const std::string& file,
                                                std::vector<std::string>& errors) {
    // The constructor is private and out of reach for make_shared, hence the plain new.
    std::shared_ptr<Template> result(new Template());
    result->file = file;
    // The caller's list may already hold lines, so success means that it did not grow: 2 before
    // and 2 after is a success.
    const std::size_t before = errors.size();
    Parser parser(*result, errors);
    parser.Object(root, -1, "", 1);
    parser.ResolveRefs();
    if (errors.size() != before) {
        return nullptr;
    }
    // Copied only once the tree is known to be of a sane depth.
    result->source = std::make_shared<const Json>(root);
    return result;
}

std::shared_ptr<const Template> Template::ParseText(std::string_view text, const std::string& file,
                                                    std::vector<std::string>& errors) {
    std::string error;
    std::optional<Json> root = DataReader::Parse(text, file, error);
    if (!root) {
        errors.push_back(std::move(error));
        return nullptr;
    }
    return Parse(*root, file, errors);
}

// front() is valid on a parsed template, because Parse fails when no root was added.
bool Template::HasComponent(std::string_view typeName) const {
    for (const ComponentRecipe& c : objects.front().components) {
        if (c.type->name == typeName) {
            return true;
        }
    }
    return false;
}

// Compares registered types for equality, so a component of a derived type does not count.
bool Template::HasComponent(std::type_index type) const {
    for (const ComponentRecipe& c : objects.front().components) {
        if (c.type->type == type) {
            return true;
        }
    }
    return false;
}

// Replays the recorded operations onto `out`, so no JSON is needed. Reference assignments land in
// a local list that is dropped on return.
bool Template::ReadRootFields(Component& out) const {
    for (const ComponentRecipe& c : objects.front().components) {
        if (c.type->type == std::type_index(typeid(out))) {
            std::vector<detail::RefAssignment> unresolved;
            FieldReader reader(c.ops, unresolved);
            c.type->reader(out, reader);
            return true;
        }
    }
    return false;
}

// The result is a reference, so there is nothing to return without an engine; the process is ended
// instead.
Scene& Template::DefaultScene() const {
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("{}: instantiated with no running engine", file);
        std::abort();
    }
    return engine->ActiveScene();
}

GameObject& Template::Instantiate(Scene* scene) const {
    return Build(scene ? *scene : DefaultScene(), nullptr, nullptr, nullptr);
}

GameObject& Template::Instantiate(Transform& parent) const {
    return Build(parent.Owner().GetScene(), &parent, nullptr, nullptr);
}

// A given parent decides the scene, and the default scene is asked for only without one.
GameObject& Template::Instantiate(const Vector3& position, const Quaternion& rotation,
                                  Transform* parent) const {
    Scene& scene = parent ? parent->Owner().GetScene() : DefaultScene();
    return Build(scene, parent, &position, &rotation);
}

GameObject& Template::Instantiate(const Vector3& position, const Quaternion& rotation, Scene& scene) const {
    return Build(scene, nullptr, &position, &rotation);
}

// position and rotation must be both set or both null, since rotation is dereferenced after
// testing position alone. A null parent leaves the copy as a root object.
GameObject& Template::Build(Scene& scene, Transform* parent, const Vector3* position,
                            const Quaternion* rotation) const {
    std::vector<GameObject*> made(objects.size(), nullptr);
    std::vector<detail::RefAssignment> pending;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const ObjectRecipe& recipe = objects[i];
        GameObject& object = GameObject::Create(recipe.name, &scene);
        made[i] = &object;
        object.SetTag(recipe.tag);
        object.SetLayer(recipe.layer);
        Transform& transform = object.GetTransform();
        // The root takes the caller's parent, which may be null. Other objects find theirs in
        // `made`, already filled because parents come first in the recipe list.
        Transform* over = i == 0 ? parent : &made[static_cast<std::size_t>(recipe.parent)]->GetTransform();
        if (over) {
            transform.SetParent(over, false);
        }
        transform.SetLocalScale(recipe.scale);
        // The parent is attached before this, so the world pose is applied to the root where it
        // finally sits. Descendants use their local values in either case.
        if (i == 0 && position) {
            transform.SetPositionAndRotation(*position, *rotation);
        } else {
            transform.SetLocalPosition(recipe.position);
            transform.SetLocalRotation(recipe.rotation);
        }
        if (!recipe.active) {
            object.SetActive(false);
        }
        for (const ComponentRecipe& c : recipe.components) {
            Component& component = object.AddComponentDeferred(c.type->factory());
            // `pending` is shared by the whole tree, because a component of object 1 may refer to
            // object 3, which is not built yet.
            FieldReader reader(c.ops, pending);
            c.type->reader(component, reader);
            if (!reader.ReplayedAll()) {
                // The reader took another path than while parsing; the fields it reached are set.
                Log::Error("{}: object \"{}\" component \"{}\": its reader read differently than when the "
                           "template was parsed",
                           file, recipe.path, c.type->name);
            }
        }
    }
    for (const detail::RefAssignment& a : pending) {
        const detail::RefTarget& target = a.op->refs[a.element];
        // A negative index means there is no target, and the destination is left as it is.
        if (target.object < 0) {
            continue;
        }
        GameObject* object = made[static_cast<std::size_t>(target.object)];
        // The recipe index is used directly on the built object, so its component list must have
        // the same order as the recipe, with nothing inserted ahead.
        Component* component = target.component < 0
                                   ? nullptr
                                   : object->Components()[static_cast<std::size_t>(target.component)].get();
        a.op->assignRef(a.destination, object, component);
    }
    // Waking comes last so that code run by it finds the tree complete and its references
    // assigned.
    made.front()->Wake();
    return *made.front();
}

}
