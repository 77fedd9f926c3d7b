/*
 * Keeps one Entry per component type and finds it by name or by type. Register holds names and
 * types one to one, so both lookups lead to the same Entry. Refused registrations are logged and
 * change nothing.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

bool ComponentRegistry::Register(std::string name, std::type_index type, Factory factory, Reader reader) {
    if (name.empty() || !factory || !reader) {
        Log::Error("ComponentRegistry: a component type needs a name, a factory and a reader");
        return false;
    }
    if (auto it = byName.find(name); it != byName.end()) {
        Entry& entry = *it->second;
        if (entry.type != type) {
            Log::Error("ComponentRegistry: \"{}\" is already registered for another type", name);
            return false;
        }
        // Templates parsed earlier point at this entry, so it is updated in place.
        entry.factory = std::move(factory);
        entry.reader = std::move(reader);
        return true;
    }
    // Only a new name gets here. A second name for a known type is refused, since byType can hold
    // one entry per type.
    if (auto it = byType.find(type); it != byType.end()) {
        Log::Error("ComponentRegistry: \"{}\" names a type already registered as \"{}\"", name,
                   it->second->name);
        return false;
    }
    // The name is copied here because it is moved into byName below. Each Entry has its own
    // allocation, so pointers to it stay valid when the vector grows.
    entries.push_back(std::make_unique<Entry>(Entry{name, type, std::move(factory), std::move(reader)}));
    Entry* entry = entries.back().get();
    byName.emplace(std::move(name), entry);
    byType.emplace(type, entry);
    return true;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) const {
    // The map's transparent comparison searches with the string_view directly, without building a
    // string.
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::type_index type) const {
    const auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    // Map order is key order, which makes the result sorted.
    for (const auto& [name, entry] : byName) {
        names.push_back(name);
    }
    return names;
}

}
