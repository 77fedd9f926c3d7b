#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class Template;

/// One entry of an enumeration's name table: the name a template may use for `value`.
template <typename E>
struct EnumName {
    std::string_view name;
    E value;
};

namespace detail {

struct StoredValue {
    virtual ~StoredValue() = default;
    virtual void AssignTo(void* destination) const = 0;
};

template <typename T>
struct StoredOf final : StoredValue {
    explicit StoredOf(T v) : value(std::move(v)) {}
    void AssignTo(void* destination) const override { *static_cast<T*>(destination) = value; }
    T value;
};

/// Target of a reference inside one template: object index, and component index on it (-1 = the object).
struct RefTarget {
    int object = -1;
    int component = -1;
};

using RefAssign = void (*)(void* destination, GameObject* object, Component* component);
using RefCheck = bool (*)(const Component& candidate);

/// One recorded read of a component's field; a template keeps these and replays them on each instance.
struct FieldOp {
    enum class Kind : std::uint8_t { Absent, Value, Record, List, Ref };
    Kind kind = Kind::Absent;
    std::string name;
    const std::type_info* type = nullptr;
    std::uint32_t count = 0;
    std::unique_ptr<const StoredValue> value;
    std::vector<RefTarget> refs;
    RefAssign assignRef = nullptr;
};

/// A reference seen while parsing; checked and resolved once the whole tree is known.
struct RefRequest {
    std::size_t object = 0;
    std::size_t component = 0;
    std::size_t op = 0;
    std::size_t element = 0;
    std::string path;
    std::string componentType;
    RefCheck check = nullptr;
    std::string context;
};

/// A reference field of a new instance waiting for the instance's objects to exist.
struct RefAssignment {
    void* destination = nullptr;
    const FieldOp* op = nullptr;
    std::uint32_t element = 0;
};

}

/// Typed access to the fields of one component description in a template. A component type's reader
/// function calls it once per field; every read returns true when the template gave the field and
/// leaves `out` untouched (the component's default) when it did not.
///
/// Templates run each reader twice: once while parsing, where the reader checks the JSON and records
/// the values, and once per instance, where the same calls replay the recorded values without any
/// parsing. A reader must therefore make the same calls whenever it sees the same values, and must not
/// move a reference field (or the list holding it) after reading it: references are filled in after
/// every object of the instance exists, before any `Awake`.
///
/// Value formats: bool, integers (whole numbers), floats (any number), strings; vectors as arrays of 2,
/// 3 or 4 numbers; rotations as Euler degrees [x, y, z] (applied z, x, y) or a quaternion [x, y, z, w];
/// colours as "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1; enumerations by integer value or by
/// name; templates by resource path; curves as lists of keys (see the curve read); references as null,
/// {"ref": "Path/From/Root"} (an object; "" is the root) or with "component": "TypeName" to pick that
/// component of the object.
class FieldReader {
public:
    FieldReader(const FieldReader&) = delete;
    FieldReader& operator=(const FieldReader&) = delete;

    /// A bool, whole number, float, string, vector or rotation in the formats above.
    bool Read(std::string_view name, bool& out) { return ReadValue(name, out); }
    bool Read(std::string_view name, int& out) { return ReadValue(name, out); }
    bool Read(std::string_view name, float& out) { return ReadValue(name, out); }
    bool Read(std::string_view name, std::string& out) { return ReadValue(name, out); }
    bool Read(std::string_view name, Vector2& out) { return ReadValue(name, out); }
    bool Read(std::string_view name, Vector3& out) { return ReadValue(name, out); }
    bool Read(std::string_view name, Vector4& out) { return ReadValue(name, out); }
    bool Read(std::string_view name, Quaternion& out) { return ReadValue(name, out); }
    /// A curve as a list of keys {"time", "value", "inTangent", "outTangent"} (tangents default to 0;
    /// "inf" or "-inf" makes a step); keys may come in any order but not share a time.
    bool Read(std::string_view name, AnimationCurve& out) { return ReadValue(name, out); }
    /// Another template, by resource path ("Stands/Tribune"), or null for none. It is loaded through
    /// the running engine's `Resources` while this template is parsed, and stays loaded while this one
    /// (or a component holding it) does.
    bool Read(std::string_view name, std::shared_ptr<const Template>& out);
    /// Refuses a field that was read but breaks the component's own rule (a negative duration): while
    /// parsing, `error` joins the template's errors under the field's name, so the template is not
    /// built; replays ignore it.
    void Reject(std::string_view name, std::string_view error);
    /// A colour as RGBA in 0..1.
    bool ReadColour(std::string_view name, Vector4& out);
    /// A list of colours.
    bool ReadColours(std::string_view name, std::vector<Vector4>& out);

    /// A list of bools, integers, floats, strings, vectors or rotations; replaces `out` when given.
    template <typename T>
    bool Read(std::string_view name, std::vector<T>& out) {
        return ReadValue(name, out);
    }

    /// An enumeration by integer value or by a name of `names`; an integer must be one of the table's
    /// values (any integer when the table is empty).
    template <typename E>
    bool ReadEnum(std::string_view name, E& out, std::span<const EnumName<std::type_identity_t<E>>> names) {
        static_assert(std::is_enum_v<E>);
        if (replaying) {
            return Replay(name, out);
        }
        const nlohmann::json* node = Find(name);
        if (!node) {
            return false;
        }
        E value{};
        std::string error;
        if (!ParseEnum(*node, value, names, error)) {
            return Fail(name, error);
        }
        out = value;
        Record(std::make_unique<detail::StoredOf<E>>(value), typeid(E));
        return true;
    }
    /// A list of enumeration values, each as `ReadEnum` reads one.
    template <typename E>
    bool ReadEnums(std::string_view name, std::vector<E>& out,
                   std::span<const EnumName<std::type_identity_t<E>>> names) {
        if (replaying) {
            return Replay(name, out);
        }
        const nlohmann::json* node = Find(name);
        if (!node) {
            return false;
        }
        std::vector<E> values;
        std::string error;
        const std::size_t n = ArraySize(*node, error);
        for (std::size_t i = 0; i < n && error.empty(); ++i) {
            E value{};
            if (ParseEnum(Element(*node, i), value, names, error)) {
                values.push_back(value);
            } else {
                error = "[" + std::to_string(i) + "]: " + error;
            }
        }
        if (!error.empty()) {
            return Fail(name, error);
        }
        out = values;
        Record(std::make_unique<detail::StoredOf<std::vector<E>>>(std::move(values)), typeid(std::vector<E>));
        return true;
    }

    /// A nested record (a JSON object) whose fields `readFields(R&, FieldReader&)` reads like a
    /// component's; fields it does not read are errors.
    template <typename R, typename F>
    bool ReadRecord(std::string_view name, R& out, F&& readFields) {
        if (replaying) {
            if (!NextOp(name, detail::FieldOp::Kind::Record, nullptr)) {
                return false;
            }
            readFields(out, *this);
            return true;
        }
        const nlohmann::json* node = Find(name);
        if (!node || !BeginRecord(name, *node)) {
            return false;
        }
        readFields(out, *this);
        EndScope();
        return true;
    }
    /// A list of nested records; replaces `out` with one default-built R per entry, then reads each.
    template <typename R, typename F>
    bool ReadRecords(std::string_view name, std::vector<R>& out, F&& readFields) {
        if (replaying) {
            const detail::FieldOp* op = NextOp(name, detail::FieldOp::Kind::List, nullptr);
            if (!op) {
                return false;
            }
            out.clear();
            out.resize(op->count);
            for (R& r : out) {
                readFields(r, *this);
            }
            return true;
        }
        const nlohmann::json* node = Find(name);
        if (!node) {
            return false;
        }
        const std::size_t n = BeginList(name, *node);
        if (n == NONE) {
            return false;
        }
        out.clear();
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (BeginElement(name, *node, i)) {
                readFields(out[i], *this);
                EndScope();
            }
        }
        return true;
    }

    /// A reference to an object of the same template.
    bool Read(std::string_view name, Ref<GameObject>& out) {
        return ReadRef(name, &out, &AssignRef<GameObject>, nullptr);
    }
    /// A reference to a component of type T on an object of the same template (the first T there, or
    /// the one named by "component").
    template <typename T>
    bool Read(std::string_view name, Ref<T>& out) {
        static_assert(std::is_base_of_v<Component, T>);
        return ReadRef(name, &out, &AssignRef<T>, &IsA<T>);
    }
    /// A list of references (objects or components).
    template <typename T>
    bool Read(std::string_view name, std::vector<Ref<T>>& out) {
        const detail::FieldOp* op = nullptr;
        const std::size_t n = ReadRefList(name, &AssignRef<T>, CheckFor<T>(), op);
        if (n == NONE) {
            return false;
        }
        out.assign(n, Ref<T>());
        if (replaying) {
            for (std::size_t i = 0; i < n; ++i) {
                QueueRef(&out[i], *op, i);
            }
        }
        return true;
    }

private:
    friend class Template;
    // Data files outside templates parse their values the same way.
    friend class DataReader;
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

    struct Scope {
        const nlohmann::json* node;
        std::string prefix;
        std::vector<std::string> used;
    };

    // Parsing: checks `node` (the component's JSON object) and records into `ops`.
    FieldReader(const nlohmann::json& node, std::vector<detail::FieldOp>& ops, std::string context,
                std::vector<std::string>& errors, std::vector<detail::RefRequest>& refs, std::size_t object,
                std::size_t component);
    // Replaying: applies `ops` and queues reference fields in `assignments`.
    FieldReader(const std::vector<detail::FieldOp>& ops, std::vector<detail::RefAssignment>& assignments);

    // Parsing only: reports fields of the component's object that no read asked for.
    void CheckUnread(std::string_view skipKey);
    // Replaying only: true when every recorded read was replayed.
    bool ReplayedAll() const;

    template <typename T>
    bool ReadValue(std::string_view name, T& out) {
        if (replaying) {
            return Replay(name, out);
        }
        const nlohmann::json* node = Find(name);
        if (!node) {
            return false;
        }
        T value = out;
        std::string error;
        if (!Parse(*node, value, error)) {
            return Fail(name, error);
        }
        out = value;
        Record(std::make_unique<detail::StoredOf<T>>(std::move(value)), typeid(T));
        return true;
    }

    template <typename T>
    bool Replay(std::string_view name, T& out) {
        const detail::FieldOp* op = NextOp(name, detail::FieldOp::Kind::Value, &typeid(T));
        if (!op) {
            return false;
        }
        op->value->AssignTo(&out);
        return true;
    }

    template <typename E>
    static bool ParseEnum(const nlohmann::json& node, E& out, std::span<const EnumName<E>> names,
                          std::string& error) {
        long long number = 0;
        std::string text;
        if (!EnumNode(node, number, text, error)) {
            return false;
        }
        for (const auto& entry : names) {
            if (text.empty() ? static_cast<long long>(entry.value) == number : entry.name == text) {
                out = entry.value;
                return true;
            }
        }
        if (text.empty() && names.empty()) {
            out = static_cast<E>(number);
            return true;
        }
        error = text.empty() ? "no value " + std::to_string(number) : "unknown name \"" + text + "\"";
        error += " (expected one of";
        for (const auto& entry : names) {
            error += " ";
            error += entry.name;
            error += "=" + std::to_string(static_cast<long long>(entry.value));
        }
        error += ")";
        return false;
    }

    template <typename T>
    static bool Parse(const nlohmann::json& node, std::vector<T>& out, std::string& error) {
        const std::size_t n = ArraySize(node, error);
        if (n == NONE) {
            return false;
        }
        std::vector<T> values(n);
        for (std::size_t i = 0; i < n; ++i) {
            T value{};
            if (!Parse(Element(node, i), value, error)) {
                error = "[" + std::to_string(i) + "]: " + error;
                return false;
            }
            values[i] = std::move(value);
        }
        out = std::move(values);
        return true;
    }

    template <typename T>
    static void AssignRef(void* destination, GameObject* object, Component* component) {
        if constexpr (std::is_same_v<T, GameObject>) {
            (void)component;
            *static_cast<Ref<GameObject>*>(destination) = Ref<GameObject>(object);
        } else {
            (void)object;
            *static_cast<Ref<T>*>(destination) = Ref<T>(dynamic_cast<T*>(component));
        }
    }
    template <typename T>
    static bool IsA(const Component& candidate) {
        return dynamic_cast<const T*>(&candidate) != nullptr;
    }
    template <typename T>
    static detail::RefCheck CheckFor() {
        if constexpr (std::is_same_v<T, GameObject>) {
            return nullptr;
        } else {
            return &IsA<T>;
        }
    }

    static bool Parse(const nlohmann::json& node, bool& out, std::string& error);
    static bool Parse(const nlohmann::json& node, int& out, std::string& error);
    static bool Parse(const nlohmann::json& node, float& out, std::string& error);
    static bool Parse(const nlohmann::json& node, std::string& out, std::string& error);
    static bool Parse(const nlohmann::json& node, Vector2& out, std::string& error);
    static bool Parse(const nlohmann::json& node, Vector3& out, std::string& error);
    static bool Parse(const nlohmann::json& node, Vector4& out, std::string& error);
    static bool Parse(const nlohmann::json& node, Quaternion& out, std::string& error);
    static bool Parse(const nlohmann::json& node, AnimationCurve& out, std::string& error);
    static bool ParseColour(const nlohmann::json& node, Vector4& out, std::string& error);
    static bool EnumNode(const nlohmann::json& node, long long& number, std::string& name,
                         std::string& error);
    static std::size_t ArraySize(const nlohmann::json& node, std::string& error);
    static const nlohmann::json& Element(const nlohmann::json& node, std::size_t index);

    const nlohmann::json* Find(std::string_view name);
    bool Fail(std::string_view name, const std::string& error);
    void Record(std::unique_ptr<const detail::StoredValue> value, const std::type_info& type);
    const detail::FieldOp* NextOp(std::string_view name, detail::FieldOp::Kind kind,
                                  const std::type_info* type);
    void Push(detail::FieldOp op);
    bool BeginRecord(std::string_view name, const nlohmann::json& node);
    std::size_t BeginList(std::string_view name, const nlohmann::json& node);
    bool BeginElement(std::string_view name, const nlohmann::json& list, std::size_t index);
    void EndScope();
    bool ReadRef(std::string_view name, void* destination, detail::RefAssign assign, detail::RefCheck check);
    std::size_t ReadRefList(std::string_view name, detail::RefAssign assign, detail::RefCheck check,
                            const detail::FieldOp*& op);
    bool ParseRef(std::string_view field, const nlohmann::json& node, detail::RefCheck check,
                  std::size_t element);
    void QueueRef(void* destination, const detail::FieldOp& op, std::size_t element);

    bool replaying;
    bool broken = false;
    // Parsing.
    std::vector<detail::FieldOp>* recordOps = nullptr;
    std::string context;
    std::vector<std::string>* errors = nullptr;
    std::vector<detail::RefRequest>* refRequests = nullptr;
    std::size_t objectIndex = 0;
    std::size_t componentIndex = 0;
    std::vector<Scope> scopes;
    std::string fieldName;
    // Replaying.
    const std::vector<detail::FieldOp>* replayOps = nullptr;
    std::size_t cursor = 0;
    std::vector<detail::RefAssignment>* assignments = nullptr;
};

}
