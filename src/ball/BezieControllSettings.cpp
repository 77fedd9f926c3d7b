#include "ball/BezieControllSettings.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace {

// Reads the fields of one JSON object, naming each problem by file and dotted field path.
class Reader {
public:
    Reader(const std::string& fileName, std::vector<std::string>& errorLines)
        : file(fileName), errors(errorLines) {}

    bool Object(const nlohmann::json& node, const std::string& path, std::set<std::string> known) {
        if (!node.is_object()) {
            Fail(path, node, "must be an object");
            return false;
        }
        for (const auto& item : node.items()) {
            if (!known.contains(item.key())) {
                errors.push_back(file + ": unknown field \"" + Join(path, item.key()) + "\"");
            }
        }
        return true;
    }

    const nlohmann::json* Field(const nlohmann::json& node, const std::string& path, const std::string& name,
                                bool required) {
        auto it = node.find(name);
        if (it == node.end()) {
            if (required) {
                errors.push_back(file + ": missing field \"" + Join(path, name) + "\"");
            }
            return nullptr;
        }
        return &*it;
    }

    void Number(const nlohmann::json& node, const std::string& path, const std::string& name, float& out,
                bool required, float minimum = std::numeric_limits<float>::lowest()) {
        const nlohmann::json* value = Field(node, path, name, required);
        if (!value) {
            return;
        }
        const std::string field = Join(path, name);
        if (!value->is_number() || !std::isfinite(value->get<double>())) {
            Fail(field, *value, "must be a number");
            return;
        }
        const float number = value->get<float>();
        if (number < minimum) {
            Fail(field, *value, "must be at least " + Format(minimum));
            return;
        }
        out = number;
    }

    void Vector(const nlohmann::json& node, const std::string& path, const std::string& name,
                engine::Vector3& out) {
        const nlohmann::json* value = Field(node, path, name, true);
        if (!value) {
            return;
        }
        bool ok = value->is_array() && value->size() == 3;
        for (std::size_t i = 0; ok && i < 3; ++i) {
            ok = (*value)[i].is_number() && std::isfinite((*value)[i].get<double>());
        }
        if (!ok) {
            Fail(Join(path, name), *value, "must be an array of 3 numbers");
            return;
        }
        out = engine::Vector3((*value)[0].get<float>(), (*value)[1].get<float>(), (*value)[2].get<float>());
    }

    void Curve(const nlohmann::json& node, const std::string& path, const std::string& name,
               BezieCurve& out) {
        const nlohmann::json* value = Field(node, path, name, true);
        const std::string field = Join(path, name);
        if (!value || !Object(*value, field, {"offsetForSecond", "offsetForThird", "yOffsetEnd"})) {
            return;
        }
        Vector(*value, field, "offsetForSecond", out.offsetForSecond);
        Vector(*value, field, "offsetForThird", out.offsetForThird);
        Number(*value, field, "yOffsetEnd", out.yOffsetEnd, true);
    }

    void Addiction(const nlohmann::json& node, const std::string& name, PointCoordinateAddiction& out) {
        const nlohmann::json* value = Field(node, "", name, false);
        if (!value || !Object(*value, name, {"maxOffset", "curve"})) {
            return;
        }
        Number(*value, name, "maxOffset", out.maxOffset, false);
        if (const nlohmann::json* keys = Field(*value, name, "curve", false)) {
            Keys(*keys, Join(name, "curve"), out.curve);
        }
    }

    void Keys(const nlohmann::json& node, const std::string& field, engine::AnimationCurve& out) {
        if (!node.is_array() || node.empty()) {
            Fail(field, node, "must be a non-empty list of keys");
            return;
        }
        engine::AnimationCurve curve = engine::AnimationCurve::Empty();
        for (std::size_t i = 0; i < node.size(); ++i) {
            const std::string at = field + "[" + std::to_string(i) + "]";
            const nlohmann::json& key = node[i];
            if (!Object(key, at, {"time", "value", "inTangent", "outTangent"})) {
                return;
            }
            engine::Keyframe frame;
            const std::size_t before = errors.size();
            Number(key, at, "time", frame.time, true);
            Number(key, at, "value", frame.value, true);
            Tangent(key, at, "inTangent", frame.inTangent);
            Tangent(key, at, "outTangent", frame.outTangent);
            if (errors.size() != before) {
                return;
            }
            if (curve.AddKey(frame) < 0) {
                Fail(Join(at, "time"), key["time"], "is the time of an earlier key");
                return;
            }
        }
        out = curve;
    }

    bool Failed() const { return !errors.empty(); }

private:
    void Tangent(const nlohmann::json& node, const std::string& path, const std::string& name, float& out) {
        const nlohmann::json* value = Field(node, path, name, false);
        if (value && value->is_string() && (*value == "inf" || *value == "-inf")) {
            out = (*value == "inf" ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity();
            return;
        }
        Number(node, path, name, out, false);
    }

    void Fail(const std::string& field, const nlohmann::json& value, const std::string& why) {
        errors.push_back(file + ": field \"" + field + "\" " + why + " (got " + value.dump() + ")");
    }

    static std::string Join(const std::string& path, const std::string& name) {
        return path.empty() ? name : path + "." + name;
    }

    static std::string Format(float value) {
        std::ostringstream out;
        out << value;
        return out.str();
    }

    const std::string& file;
    std::vector<std::string>& errors;
};

}

std::optional<BezieControllSettings> BezieControllSettings::Parse(const nlohmann::json& root,
                                                                  const std::string& file,
                                                                  std::vector<std::string>& errors) {
    std::vector<std::string> found;
    Reader reader(file, found);
    BezieControllSettings settings;
    if (reader.Object(root, "",
                      {"bezieCurve", "bonusLevelBezieCurve", "maxXOffset", "maxYOffset", "minOffset", "x2",
                       "z2", "x3", "z3", "x2Angle", "z2Angle", "x3Angle", "z3Angle"})) {
        reader.Curve(root, "", "bezieCurve", settings.bezieCurve);
        reader.Curve(root, "", "bonusLevelBezieCurve", settings.bonusLevelBezieCurve);
        reader.Number(root, "", "maxXOffset", settings.maxXOffset, true, 0.0f);
        reader.Number(root, "", "maxYOffset", settings.maxYOffset, true, 0.0f);
        reader.Number(root, "", "minOffset", settings.minOffset, true, 0.0f);
        reader.Addiction(root, "x2", settings.x2);
        reader.Addiction(root, "z2", settings.z2);
        reader.Addiction(root, "x3", settings.x3);
        reader.Addiction(root, "z3", settings.z3);
        reader.Addiction(root, "x2Angle", settings.x2Angle);
        reader.Addiction(root, "z2Angle", settings.z2Angle);
        reader.Addiction(root, "x3Angle", settings.x3Angle);
        reader.Addiction(root, "z3Angle", settings.z3Angle);
    }
    if (reader.Failed()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return settings;
}

std::optional<BezieControllSettings> BezieControllSettings::ParseText(std::string_view text,
                                                                      const std::string& file,
                                                                      std::vector<std::string>& errors) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        errors.push_back(file + ": " + e.what());
        return std::nullopt;
    }
    return Parse(root, file, errors);
}

std::optional<BezieControllSettings> BezieControllSettings::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> errors;
    std::optional<BezieControllSettings> settings;
    if (!in) {
        errors.push_back(path + ": cannot be read");
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        settings = ParseText(text.str(), path, errors);
    }
    for (const std::string& line : errors) {
        engine::Log::Error(line);
    }
    return settings;
}
