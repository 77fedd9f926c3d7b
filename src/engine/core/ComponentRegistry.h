#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class FieldReader;

/// The component types templates may name: each registers its type name, a factory and a field
/// reader. Process-wide; register at start-up, on the main thread, before loading templates:
///   registry.Register<Marker>("Marker", [](Marker& m, FieldReader& r) { r.Read("radius", m.radius); });
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    using Reader = std::function<void(Component&, FieldReader&)>;

    /// One registered type. Entries live as long as the process; templates keep pointers to them.
    struct Entry {
        std::string name;
        std::type_index type;
        Factory factory;
        Reader reader;
    };

    /// The process-wide registry.
    static ComponentRegistry& Instance();

    /// Registers T (default-constructed) under `name` with `readFields(T&, FieldReader&)`, which reads
    /// every field a template may set. Registering the same name again for the same type replaces
    /// the reader; for another type it is refused with an error.
    template <typename T, typename F>
    bool Register(std::string name, F readFields) {
        return Register(
            std::move(name), std::type_index(typeid(T)), [] { return std::unique_ptr<Component>(new T()); },
            [read = std::move(readFields)](Component& c, FieldReader& r) { read(static_cast<T&>(c), r); });
    }
    /// Registers T, which has no fields a template can set.
    template <typename T>
    bool Register(std::string name) {
        return Register<T>(std::move(name), [](T&, FieldReader&) {});
    }
    /// Untyped registration; the factory must make a `type`.
    bool Register(std::string name, std::type_index type, Factory factory, Reader reader);

    /// The entry named `name`, or nullptr.
    const Entry* Find(std::string_view name) const;
    /// The entry of `type`, or nullptr.
    const Entry* Find(std::type_index type) const;
    /// Registered type names, sorted (for error messages and tools).
    std::vector<std::string> Names() const;

private:
    std::vector<std::unique_ptr<Entry>> entries;
    std::map<std::string, Entry*, std::less<>> byName;
    std::map<std::type_index, Entry*> byType;
};

}
