/*
 * Reads component fields from JSON and records each read as a `FieldOp`, so that the same reader
 * code can later be replayed from the ops without the JSON. While recording, `Find` looks a field
 * up, a `Parse` overload converts it, and `Record` or `Fail` appends the op; problems go to the
 * shared error list. While replaying, `NextOp` hands the ops back one by one, which works only if
 * fields are read in the recorded order. References are not resolved here: recording queues
 * requests and replay queues assignments. A stack of scopes tracks nested objects, their path
 * prefix and the keys already read.
 */
#include "engine/core/FieldReader.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace engine {
namespace {

using Json = nlohmann::json;

// A short picture of a wrong value for an error line.
std::string Describe(const Json& node) {
    return DataReader::Shown(node);
}

// Accepts an array of minCount to maxCount numbers. On failure `out` may be partly filled, so
// callers pass a local buffer and copy it only on success.
bool Numbers(const Json& node, std::size_t minCount, std::size_t maxCount, float* out, std::size_t& count,
             std::string& error, const char* what) {
    if (!node.is_array() || node.size() < minCount || node.size() > maxCount) {
        error = std::string("expected ") + what + ", got " + Describe(node);
        return false;
    }
    count = node.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!node[i].is_number()) {
            error = std::string("expected ") + what + ", got " + Describe(node);
            return false;
        }
        out[i] = node[i].get<float>();
        // Tested after the conversion, because a number such as 1e39 is finite as a double but too
        // large for a float.
        if (!std::isfinite(out[i])) {
            error = "expected finite numbers, got " + Describe(node);
            return false;
        }
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}

// Starts in recording mode with the component's own object as the bottom scope. The node, ops,
// errors and requests are kept by pointer and must outlive the reader.
FieldReader::FieldReader(const Json& node, std::vector<detail::FieldOp>& ops, std::string componentContext,
                         std::vector<std::string>& errorList, std::vector<detail::RefRequest>& refs,
                         std::size_t object, std::size_t component)
    : replaying(false), recordOps(&ops), context(std::move(componentContext)), errors(&errorList),
      refRequests(&refs), objectIndex(object), componentIndex(component) {
    scopes.push_back(Scope{&node, {}, {}});
}

// Replay mode gets no scopes, error list or request list, so the shared entry points must branch
// on `replaying` before touching any of them.
FieldReader::FieldReader(const std::vector<detail::FieldOp>& ops, std::vector<detail::RefAssignment>& pending)
    : replaying(true), replayOps(&ops), assignments(&pending) {}

// Returns the field's node, or null when the caller has nothing to parse. A missing field is not
// an error, but a repeated read is. The name is remembered in `fieldName`, which `Push` stamps on
// the next op, so look the field up before recording it.
const Json* FieldReader::Find(std::string_view name) {
    Scope& scope = scopes.back();
    const auto it = scope.node->find(name);
    if (std::find(scope.used.begin(), scope.used.end(), name) != scope.used.end()) {
        // Two reads of one field would replay out of step with the recording.
        errors->push_back(fmt::format("{} field \"{}{}\": read twice by the component's reader", context,
                                      scope.prefix, name));
        return nullptr;
    }
    scope.used.emplace_back(name);
    fieldName.assign(name);
    if (it == scope.node->end()) {
        // A missing field still gets an op, because the replayed read of that name will consume
        // one.
        Push(detail::FieldOp{});
        return nullptr;
    }
    return &*it;
}

// Reports the error with its full path and records a placeholder op, keeping one op per field
// read. It returns false so that callers can return its result directly.
bool FieldReader::Fail(std::string_view name, const std::string& error) {
    errors->push_back(fmt::format("{} field \"{}{}\": {}", context, scopes.back().prefix, name, error));
    Push(detail::FieldOp{});
    return false;
}

// Adds an error without recording an op. It does nothing in replay, where there is neither an
// error list nor a scope to take the prefix from.
void FieldReader::Reject(std::string_view name, std::string_view error) {
    if (replaying) {
        return;
    }
    errors->push_back(fmt::format("{} field \"{}{}\": {}", context, scopes.back().prefix, name, error));
}

void FieldReader::Push(detail::FieldOp op) {
    op.name = fieldName;
    recordOps->push_back(std::move(op));
}

// Keeps the address of the type, which is fine because `type_info` objects last until the program
// ends. `NextOp` compares it before a value is handed back.
void FieldReader::Record(std::unique_ptr<const detail::StoredValue> value, const std::type_info& type) {
    detail::FieldOp op;
    op.kind = detail::FieldOp::Kind::Value;
    op.type = &type;
    op.value = std::move(value);
    Push(std::move(op));
}

// Takes the next op and checks that it fits the read being replayed. Any mismatch sets `broken`,
// and from then on every call returns null. If the ops are "speed" then "size" and the reader asks
// for "size" first, the replay breaks at once.
const detail::FieldOp* FieldReader::NextOp(std::string_view name, detail::FieldOp::Kind kind,
                                           const std::type_info* type) {
    if (broken) {
        return nullptr;
    }
    if (cursor >= replayOps->size()) {
        broken = true;
        return nullptr;
    }
    const detail::FieldOp& op = (*replayOps)[cursor++];
    if (op.name != name) {
        broken = true;
        return nullptr;
    }
    // The field was absent or failed when recorded. Its op is used up but the replay stays intact,
    // so the caller just keeps its present value.
    if (op.kind == detail::FieldOp::Kind::Absent) {
        return nullptr;
    }
    // References pass a null type and are matched on kind alone; values must match in type as
    // well.
    if (op.kind != kind || (type && (!op.type || *op.type != *type))) {
        broken = true;
        return nullptr;
    }
    return &op;
}

// The cursor test catches a reader that made fewer reads than were recorded, which `broken` alone
// would not show.
bool FieldReader::ReplayedAll() const {
    return !broken && cursor == replayOps->size();
}

// Reports the keys of the innermost object that no read asked for, which is how a misspelt field
// name comes to light. Call it only after all reads of that object are done.
void FieldReader::CheckUnread(std::string_view skipKey) {
    const Scope& scope = scopes.back();
    for (auto it = scope.node->begin(); it != scope.node->end(); ++it) {
        if (it.key() == skipKey) {
            continue;
        }
        if (std::find(scope.used.begin(), scope.used.end(), it.key()) == scope.used.end()) {
            errors->push_back(
                fmt::format("{} field \"{}{}\": unknown field", context, scope.prefix, it.key()));
        }
    }
}

// On true a scope is open and needs a matching `EndScope`; on false none was opened. The record's
// op comes before those of its fields, so replay meets them in the same order.
bool FieldReader::BeginRecord(std::string_view name, const Json& node) {
    if (!node.is_object()) {
        return Fail(name, "expected an object, got " + Describe(node));
    }
    detail::FieldOp op;
    op.kind = detail::FieldOp::Kind::Record;
    Push(std::move(op));
    // Prefixes add up for error messages: field "armour" inside "stats." opens the scope
    // "stats.armour.".
    scopes.push_back(Scope{&node, scopes.back().prefix + std::string(name) + ".", {}});
    return true;
}

// Returns the element count, with `NONE` for a failure so that an empty list, 0, stays distinct.
// It opens no scope; `BeginElement` does that for each element.
std::size_t FieldReader::BeginList(std::string_view name, const Json& node) {
    if (!node.is_array()) {
        Fail(name, "expected a list, got " + Describe(node));
        return NONE;
    }
    detail::FieldOp op;
    op.kind = detail::FieldOp::Kind::List;
    op.count = static_cast<std::uint32_t>(node.size());
    Push(std::move(op));
    return node.size();
}

// Opens the scope of one element, with a prefix such as "waves[2].". A wrong element adds an error
// but no op, since the list's op already covers it, and it must not be followed by `EndScope`. The
// index has to be below the list's size.
bool FieldReader::BeginElement(std::string_view name, const Json& list, std::size_t index) {
    const Json& node = list[index];
    const std::string prefix = scopes.back().prefix + std::string(name) + "[" + std::to_string(index) + "]";
    if (!node.is_object()) {
        errors->push_back(
            fmt::format("{} field \"{}\": expected an object, got {}", context, prefix, Describe(node)));
        return false;
    }
    scopes.push_back(Scope{&node, prefix + ".", {}});
    return true;
}

void FieldReader::EndScope() {
    // Has to come before the pop, because it inspects the scope on top.
    CheckUnread({});
    scopes.pop_back();
}

// Recording leaves `destination` untouched and queues a request; replay queues the assignment to
// it. A true result therefore does not mean that the destination has been set.
bool FieldReader::ReadRef(std::string_view name, void* destination, detail::RefAssign assign,
                          detail::RefCheck check) {
    if (replaying) {
        const detail::FieldOp* op = NextOp(name, detail::FieldOp::Kind::Ref, nullptr);
        if (!op) {
            return false;
        }
        QueueRef(destination, *op, 0);
        return true;
    }
    const Json* node = Find(name);
    if (!node) {
        return false;
    }
    detail::FieldOp op;
    op.kind = detail::FieldOp::Kind::Ref;
    op.count = 1;
    // One slot for the single reference this op stands for.
    op.refs.resize(1);
    op.assignRef = assign;
    // Pushed before parsing because `ParseRef` takes the last op as the one its request belongs
    // to.
    Push(std::move(op));
    return ParseRef(name, *node, check, 0);
}

// The list form of `ReadRef`. In replay `op` receives the recorded op, or null, so the caller can
// queue each element; recording leaves `op` alone. The count includes elements that turn out to be
// null or wrong, so positions keep matching the slots.
std::size_t FieldReader::ReadRefList(std::string_view name, detail::RefAssign assign, detail::RefCheck check,
                                     const detail::FieldOp*& op) {
    if (replaying) {
        op = NextOp(name, detail::FieldOp::Kind::Ref, nullptr);
        return op ? op->count : NONE;
    }
    const Json* node = Find(name);
    if (!node) {
        return NONE;
    }
    if (!node->is_array()) {
        Fail(name, "expected a list of references, got " + Describe(*node));
        return NONE;
    }
    detail::FieldOp recorded;
    recorded.kind = detail::FieldOp::Kind::Ref;
    recorded.count = static_cast<std::uint32_t>(node->size());
    recorded.refs.resize(node->size());
    recorded.assignRef = assign;
    Push(std::move(recorded));
    for (std::size_t i = 0; i < node->size(); ++i) {
        // The element's index goes into the field name, so an error reads like "targets[1]".
        ParseRef(std::string(name) + "[" + std::to_string(i) + "]", (*node)[i], check, i);
    }
    return node->size();
}

// Validates one reference, such as {"ref": "Door/Handle", "component": "Lever"}, and queues it for
// later resolution.
bool FieldReader::ParseRef(std::string_view field, const Json& node, detail::RefCheck check,
                           std::size_t element) {
    const std::string where = fmt::format("{} field \"{}{}\"", context, scopes.back().prefix, field);
    // Null is a valid empty reference: no request is made and its slot stays as it was created.
    if (node.is_null()) {
        return true;
    }
    const auto ref = node.is_object() ? node.find("ref") : node.end();
    if (!node.is_object() || ref == node.end() || !ref->is_string()) {
        errors->push_back(where + ": expected null or {\"ref\": \"path\"}, got " + Describe(node));
        return false;
    }
    detail::RefRequest request;
    request.object = objectIndex;
    request.component = componentIndex;
    // An index rather than a pointer, since the op list may reallocate as more fields are
    // recorded.
    request.op = recordOps->size() - 1;
    request.element = element;
    request.path = ref->get<std::string>();
    request.check = check;
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (it.key() == "ref") {
            continue;
        }
        // A "component" that is not a string falls through to the error below.
        if (it.key() == "component" && it->is_string()) {
            request.componentType = it->get<std::string>();
            continue;
        }
        errors->push_back(where + ": unexpected \"" + it.key() + "\" in a reference");
        return false;
    }
    // Without a check function the target is an object, so a component type has no meaning.
    if (!request.componentType.empty() && !check) {
        errors->push_back(where + ": an object reference cannot name a component");
        return false;
    }
    request.context = where;
    // Queued only after every test has passed, so a malformed reference leaves no request behind.
    refRequests->push_back(std::move(request));
    return true;
}

// Stores addresses and writes nothing yet. Both the destination and the op must stay where they
// are until the assignments are used.
void FieldReader::QueueRef(void* destination, const detail::FieldOp& op, std::size_t element) {
    assignments->push_back(detail::RefAssignment{destination, &op, static_cast<std::uint32_t>(element)});
}

// Loads the template while recording; replay takes the recorded value instead of loading it here.
// Null is a valid value and is recorded as an empty pointer.
bool FieldReader::Read(std::string_view name, std::shared_ptr<const Template>& out) {
    if (replaying) {
        return Replay(name, out);
    }
    const Json* node = Find(name);
    if (!node) {
        return false;
    }
    std::shared_ptr<const Template> value;
    if (!node->is_null()) {
        if (!node->is_string()) {
            return Fail(name, "expected a template's resource path or null, got " + Describe(*node));
        }
        const std::string path = node->get<std::string>();
        Resources* resources = Resources::Instance();
        if (!resources) {
            return Fail(name, "no resource system to load template \"" + path + "\" with");
        }
        TemplateResult loaded = resources->Load(path);
        if (!loaded) {
            return Fail(name, "template \"" + path + "\" did not load: " + loaded.error);
        }
        value = std::move(loaded.asset);
    }
    // Copied to the caller first, because the next statement moves `value` into the op.
    out = value;
    Record(std::make_unique<detail::StoredOf<std::shared_ptr<const Template>>>(std::move(value)),
           typeid(std::shared_ptr<const Template>));
    return true;
}

// Recorded as a plain `Vector4`, so replay has no colour text to parse.
bool FieldReader::ReadColour(std::string_view name, Vector4& out) {
    if (replaying) {
        return Replay(name, out);
    }
    const Json* node = Find(name);
    if (!node) {
        return false;
    }
    Vector4 value = out;
    std::string error;
    if (!ParseColour(*node, value, error)) {
        return Fail(name, error);
    }
    out = value;
    Record(std::make_unique<detail::StoredOf<Vector4>>(value), typeid(Vector4));
    return true;
}

bool FieldReader::ReadColours(std::string_view name, std::vector<Vector4>& out) {
    if (replaying) {
        return Replay(name, out);
    }
    const Json* node = Find(name);
    if (!node) {
        return false;
    }
    std::string error;
    const std::size_t n = ArraySize(*node, error);
    if (n == NONE) {
        return Fail(name, error);
    }
    // Filled separately so that one bad colour leaves `out` unchanged. The error names the
    // element, as in "[2]: expected a colour".
    std::vector<Vector4> values(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!ParseColour((*node)[i], values[i], error)) {
            return Fail(name, "[" + std::to_string(i) + "]: " + error);
        }
    }
    out = values;
    Record(std::make_unique<detail::StoredOf<std::vector<Vector4>>>(std::move(values)),
           typeid(std::vector<Vector4>));
    return true;
}

// Strict on purpose of type: the numbers 0 and 1 are refused.
bool FieldReader::Parse(const Json& node, bool& out, std::string& error) {
    if (!node.is_boolean()) {
        error = "expected true or false, got " + Describe(node);
        return false;
    }
    out = node.get<bool>();
    return true;
}

bool FieldReader::Parse(const Json& node, int& out, std::string& error) {
    if (node.is_number_integer()) {
        const long long v = node.get<long long>();
        // Unsigned values are compared as unsigned, since 18446744073709551615 would turn into -1
        // as a `long long` and pass the signed test.
        if (node.is_number_unsigned() ? node.get<unsigned long long>() > INT_MAX
                                      : v < INT_MIN || v > INT_MAX) {
            error = "integer out of range, got " + Describe(node);
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    if (node.is_number_float()) {
        const double v = node.get<double>();
        // Lets 3.0 through as 3 but not 3.5. The range is tested before the cast, because casting
        // an out-of-range double to int is undefined.
        if (std::floor(v) == v && v >= INT_MIN && v <= INT_MAX) {
            out = static_cast<int>(v);
            return true;
        }
    }
    error = "expected a whole number, got " + Describe(node);
    return false;
}

bool FieldReader::Parse(const Json& node, float& out, std::string& error) {
    if (!node.is_number() || !std::isfinite(node.get<double>())) {
        error = "expected number, got " + Describe(node);
        return false;
    }
    out = node.get<float>();
    return true;
}

bool FieldReader::Parse(const Json& node, std::string& out, std::string& error) {
    if (!node.is_string()) {
        error = "expected a string, got " + Describe(node);
        return false;
    }
    out = node.get<std::string>();
    return true;
}

// Like the other fixed-size vectors, needs exactly its own number of elements and assigns `out`
// only once all of them are valid.
bool FieldReader::Parse(const Json& node, Vector2& out, std::string& error) {
    float v[2];
    std::size_t n = 0;
    if (!Numbers(node, 2, 2, v, n, error, "[x, y]")) {
        return false;
    }
    out = Vector2(v[0], v[1]);
    return true;
}

bool FieldReader::Parse(const Json& node, Vector3& out, std::string& error) {
    float v[3];
    std::size_t n = 0;
    if (!Numbers(node, 3, 3, v, n, error, "[x, y, z]")) {
        return false;
    }
    out = Vector3(v[0], v[1], v[2]);
    return true;
}

bool FieldReader::Parse(const Json& node, Vector4& out, std::string& error) {
    float v[4];
    std::size_t n = 0;
    if (!Numbers(node, 4, 4, v, n, error, "[x, y, z, w]")) {
        return false;
    }
    out = Vector4(v[0], v[1], v[2], v[3]);
    return true;
}

// The length of the array selects the form: three numbers are Euler angles in degrees, four are a
// quaternion.
bool FieldReader::Parse(const Json& node, Quaternion& out, std::string& error) {
    float v[4];
    std::size_t n = 0;
    if (!Numbers(node, 3, 4, v, n, error, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]")) {
        return false;
    }
    if (n == 3) {
        out = EulerDegrees(Vector3(v[0], v[1], v[2]));
        return true;
    }
    // The data lists w last while the constructor takes it first, hence the changed order.
    const Quaternion q(v[3], v[0], v[1], v[2]);
    const float length = glm::length(q);
    // Dividing by a length near zero would give unusable components. Other lengths are normalised:
    // [0, 0, 0, 2] becomes the identity, w = 1.
    if (length < 1e-6f) {
        error = "a quaternion of length 0: " + Describe(node);
        return false;
    }
    out = q / length;
    return true;
}

// Builds a curve from a list of key objects. Keys are passed on in listed order, tangents left out
// keep the defaults of `Keyframe`, and an empty list gives a curve built from no keys.
bool FieldReader::Parse(const Json& node, AnimationCurve& out, std::string& error) {
    if (!node.is_array()) {
        error = "expected a list of curve keys, got " + Describe(node);
        return false;
    }
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < node.size(); ++i) {
        const Json& key = node[i];
        const std::string at = "key " + std::to_string(i);
        if (!key.is_object()) {
            error = at + ": expected {\"time\", \"value\"}, got " + Describe(key);
            return false;
        }
        Keyframe frame;
        bool hasTime = false;
        bool hasValue = false;
        for (auto it = key.begin(); it != key.end(); ++it) {
            const std::string& part = it.key();
            // Picks the member to fill from the key's name, so one parse call serves all four and
            // null marks an unknown name.
            float* target = part == "time"         ? &frame.time
                            : part == "value"      ? &frame.value
                            : part == "inTangent"  ? &frame.inTangent
                            : part == "outTangent" ? &frame.outTangent
                                                   : nullptr;
            if (!target) {
                error = at + ": unknown field \"" + part + "\"";
                return false;
            }
            const bool tangent = part == "inTangent" || part == "outTangent";
            // JSON has no literal for infinity, so tangents may spell it as a string. "time" and
            // "value" do not get this option.
            if (tangent && it->is_string() && (*it == "inf" || *it == "-inf")) {
                *target = (*it == "inf" ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity();
            } else if (!Parse(*it, *target, error)) {
                // Wraps the inner message with its place, giving text such as: key 2 "time":
                // expected number.
                error = at + " \"" + part + "\": " + error;
                return false;
            }
            hasTime = hasTime || part == "time";
            hasValue = hasValue || part == "value";
        }
        if (!hasTime || !hasValue) {
            error = at + ": needs both \"time\" and \"value\"";
            return false;
        }
        for (const Keyframe& other : keys) {
            // Times are compared as floats, so 0.1 and 0.10000000001 count as the same time and
            // the second key is refused.
            if (other.time == frame.time) {
                error = at + ": another key has time " + fmt::format("{}", frame.time);
                return false;
            }
        }
        keys.push_back(frame);
    }
    out = AnimationCurve(std::move(keys));
    return true;
}

// Accepts hex text or an array of three or four numbers, with alpha 1 when it is left out. Array
// channels are not clamped, so 2.0 stays 2.0.
bool FieldReader::ParseColour(const Json& node, Vector4& out, std::string& error) {
    if (node.is_string()) {
        const std::string text = node.get<std::string>();
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
            float channels[4] = {1, 1, 1, 1};
            bool ok = true;
            // Runs once per digit pair: three times for 7 characters, four for 9. "#FF8000" gives
            // 1, about 0.502, and 0, with alpha left at 1.
            for (std::size_t i = 0; i < (text.size() - 1) / 2; ++i) {
                const int hi = HexDigit(text[1 + 2 * i]);
                const int lo = HexDigit(text[2 + 2 * i]);
                // A bad digit yields -1 and a meaningless channel, but `ok` then stays false and
                // the channels are discarded.
                ok = ok && hi >= 0 && lo >= 0;
                channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = Vector4(channels[0], channels[1], channels[2], channels[3]);
                return true;
            }
        }
        error = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + Describe(node);
        return false;
    }
    float v[4] = {1, 1, 1, 1};
    std::size_t n = 0;
    if (!Numbers(node, 3, 4, v, n, error, "a colour [r, g, b] or [r, g, b, a]")) {
        return false;
    }
    out = Vector4(v[0], v[1], v[2], n == 4 ? v[3] : 1.0f);
    return true;
}

// Fills either `name` or `number` and leaves the other alone. An empty name is refused, so if
// `name` was empty before the call, a non-empty one afterwards marks the name form.
bool FieldReader::EnumNode(const Json& node, long long& number, std::string& name, std::string& error) {
    if (node.is_string()) {
        name = node.get<std::string>();
        if (!name.empty()) {
            return true;
        }
    } else if (node.is_number_integer()) {
        number = node.get<long long>();
        return true;
    }
    error = "expected a name or an integer value, got " + Describe(node);
    return false;
}

// `NONE` marks a node that is not a list, while an empty list gives 0; callers must test for
// `NONE` before using the size.
std::size_t FieldReader::ArraySize(const Json& node, std::string& error) {
    if (!node.is_array()) {
        error = "expected a list, got " + Describe(node);
        return NONE;
    }
    return node.size();
}

// The index is not checked, so it must be below the size from `ArraySize`.
const Json& FieldReader::Element(const Json& node, std::size_t index) {
    return node[index];
}

}
