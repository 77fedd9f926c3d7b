/*
 * Checks JSON values one at a time and appends a line to the caller's list for each problem, so
 * one pass over a document can report several. `Number`, `Integer` and `Vector` look their value
 * up through `Field`, test type and range, and write the output last, which leaves the earlier
 * value standing after a failure. `Curve` reads its keys with `Object`, `Number` and `Tangent`.
 * The error list is held by reference: it must outlive the reader and may already hold lines from
 * elsewhere.
 */
#include "common/TuningReader.h"

#include "engine/core/Log.h"

#include <cmath>
#include <fstream>
#include <sstream>

TuningReader::TuningReader(std::string fileName, std::vector<std::string>& errorLines)
    : file(std::move(fileName)), errors(errorLines) {}

std::optional<nlohmann::json> TuningReader::ParseText(std::string_view text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        errors.push_back(file + ": " + e.what());
        return std::nullopt;
    }
}

std::optional<nlohmann::json> TuningReader::ReadFile() {
    // Binary mode keeps the bytes as they are, so positions in syntax errors match the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back(file + ": cannot be read");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseText(text.str());
}

bool TuningReader::Object(const nlohmann::json& node, const std::string& path,
                          const std::set<std::string>& known) {
    if (!node.is_object()) {
        Fail(path, node, "must be an object");
        return false;
    }
    // Unknown keys are recorded but the answer stays true, so the caller can go on to check the
    // known fields.
    for (const auto& item : node.items()) {
        if (!known.contains(item.key())) {
            errors.push_back(file + ": unknown field \"" + Join(path, item.key()) + "\"");
        }
    }
    return true;
}

const nlohmann::json* TuningReader::Field(const nlohmann::json& node, const std::string& path,
                                          const std::string& name, bool required) {
    // On a node that is not an object, `find` gives `end()`, so the field counts as missing. The
    // pointer returned points into `node` and lives only as long as that document.
    auto it = node.find(name);
    if (it == node.end()) {
        if (required) {
            errors.push_back(file + ": missing field \"" + Join(path, name) + "\"");
        }
        return nullptr;
    }
    return &*it;
}

void TuningReader::Number(const nlohmann::json& node, const std::string& path, const std::string& name,
                          float& out, bool required, float minimum) {
    const nlohmann::json* value = Field(node, path, name, required);
    if (!value) {
        return;
    }
    const std::string field = Join(path, name);
    // Whole numbers pass as well, so 3 is read as 3.0.
    if (!value->is_number() || !std::isfinite(value->get<double>())) {
        Fail(field, *value, "must be a number");
        return;
    }
    const float number = value->get<float>();
    if (number < minimum) {
        // A stream prints a limit of 0.5 as "0.5", where `std::to_string` would give "0.500000".
        std::ostringstream limit;
        limit << minimum;
        Fail(field, *value, "must be at least " + limit.str());
        return;
    }
    out = number;
}

void TuningReader::Integer(const nlohmann::json& node, const std::string& path, const std::string& name,
                           int& out, bool required, int minimum) {
    const nlohmann::json* value = Field(node, path, name, required);
    if (!value) {
        return;
    }
    const std::string field = Join(path, name);
    // The JSON type decides, not the value: 3 passes, while 3.0 is stored as a floating-point
    // number and is refused.
    if (!value->is_number_integer()) {
        Fail(field, *value, "must be a whole number");
        return;
    }
    // Read wider than `int` so that the range test comes before the narrowing; 5000000000 is
    // refused instead of wrapping.
    const long long number = value->get<long long>();
    if (number < minimum || number > std::numeric_limits<int>::max()) {
        Fail(field, *value, "must be at least " + std::to_string(minimum));
        return;
    }
    out = static_cast<int>(number);
}

void TuningReader::Vector(const nlohmann::json& node, const std::string& path, const std::string& name,
                          engine::Vector3& out) {
    const nlohmann::json* value = Field(node, path, name, true);
    if (!value) {
        return;
    }
    bool ok = value->is_array() && value->size() == 3;
    // The size test guards the indexing, and the loop stops at the first bad element: [1, "a", 3]
    // ends at index 1 and the whole vector is refused.
    for (std::size_t i = 0; ok && i < 3; ++i) {
        ok = (*value)[i].is_number() && std::isfinite((*value)[i].get<double>());
    }
    if (!ok) {
        Fail(Join(path, name), *value, "must be an array of 3 numbers");
        return;
    }
    out = engine::Vector3((*value)[0].get<float>(), (*value)[1].get<float>(), (*value)[2].get<float>());
}

void TuningReader::Curve(const nlohmann::json& node, const std::string& field, engine::AnimationCurve& out,
                         std::size_t minimumKeys) {
    // An empty list is refused even when `minimumKeys` is 0, and the message then asks for at
    // least 1 key.
    if (!node.is_array() || node.size() < minimumKeys || node.empty()) {
        Fail(field, node,
             "must be a list of at least " + std::to_string(minimumKeys == 0 ? 1 : minimumKeys) + " key(s)");
        return;
    }
    // Built aside and assigned at the end, so a bad key halfway through leaves `out` as it was.
    engine::AnimationCurve curve = engine::AnimationCurve::Empty();
    for (std::size_t i = 0; i < node.size(); ++i) {
        const std::string at = field + "[" + std::to_string(i) + "]";
        const nlohmann::json& key = node[i];
        if (!Object(key, at, {"time", "value", "inTangent", "outTangent"})) {
            return;
        }
        engine::Keyframe frame;
        // The readers return nothing, so growth of the error list shows that this key failed. The
        // count is taken after `Object`, so an unknown key alone does not stop the curve.
        const std::size_t before = errors.size();
        Number(key, at, "time", frame.time, true);
        Number(key, at, "value", frame.value, true);
        Tangent(key, at, "inTangent", frame.inTangent);
        Tangent(key, at, "outTangent", frame.outTangent);
        if (errors.size() != before) {
            return;
        }
        // A negative index means the key was not added. `key["time"]` is sure to exist here,
        // because the required read above succeeded.
        if (curve.AddKey(frame) < 0) {
            Fail(Join(at, "time"), key["time"], "is the time of an earlier key");
            return;
        }
    }
    out = curve;
}

std::string TuningReader::Join(const std::string& path, const std::string& name) {
    return path.empty() ? name : path + "." + name;
}

// JSON has no literal for infinity, so the two strings stand for it. Anything else goes on to
// `Number`, which keeps the default for an absent tangent and reports other strings as not being
// numbers.
void TuningReader::Tangent(const nlohmann::json& node, const std::string& path, const std::string& name,
                           float& out) {
    const nlohmann::json* value = Field(node, path, name, false);
    if (value && value->is_string() && (*value == "inf" || *value == "-inf")) {
        out = (*value == "inf" ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity();
        return;
    }
    Number(node, path, name, out, false);
}

// `dump` writes the value as JSON, so a string keeps its quotes: field "x2.speed" must be above 0
// (got "fast").
void TuningReader::Fail(const std::string& field, const nlohmann::json& value, const std::string& why) {
    errors.push_back(file + ": field \"" + field + "\" " + why + " (got " + value.dump() + ")");
}

void TuningReader::Positive(const nlohmann::json& node, const std::string& path, const std::string& name,
                            float& out) {
    // Read into a copy because `Number` has no lower limit here and would accept 0 or -2 before
    // the test below refuses them.
    float value = out;
    Number(node, path, name, value, true);
    // A missing or non-numeric value was already recorded by `Number`; looking at the given value
    // again avoids a second line for it.
    const nlohmann::json* given = node.contains(name) ? &node.at(name) : nullptr;
    if (given && given->is_number() && !(value > 0.0f)) {
        Fail(Join(path, name), *given, "must be above 0");
        return;
    }
    out = value;
}

void TuningReader::LogErrors(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        engine::Log::Error(line);
    }
}
