#include "ball/BallSettings.h"

#include "ball/TuningReader.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace {

std::string Problem(const std::string& file, const std::string& field, const nlohmann::json& value,
                    const std::string& why) {
    return file + ": field \"" + field + "\" " + why + " (got " + value.dump() + ")";
}

/// A number above `minimum` (exclusive), which the reader's own check cannot express.
void Positive(TuningReader& reader, const nlohmann::json& node, const std::string& path,
              const std::string& name, float& out, const std::string& file, std::vector<std::string>& found) {
    float value = out;
    reader.Number(node, path, name, value, true);
    const nlohmann::json* given = node.contains(name) ? &node.at(name) : nullptr;
    if (given && given->is_number() && !(value > 0.0f)) {
        found.push_back(Problem(file, TuningReader::Join(path, name), *given, "must be above 0"));
        return;
    }
    out = value;
}

void Text(TuningReader& reader, const nlohmann::json& node, const std::string& path, const std::string& name,
          std::string& out, const std::string& file, std::vector<std::string>& found) {
    const nlohmann::json* value = reader.Field(node, path, name, true);
    if (!value) {
        return;
    }
    if (!value->is_string() || value->get<std::string>().empty()) {
        found.push_back(Problem(file, TuningReader::Join(path, name), *value, "must be a resource path"));
        return;
    }
    out = value->get<std::string>();
}

void Flag(TuningReader& reader, const nlohmann::json& node, const std::string& path, const std::string& name,
          bool& out, const std::string& file, std::vector<std::string>& found) {
    const nlohmann::json* value = reader.Field(node, path, name, true);
    if (!value) {
        return;
    }
    if (!value->is_boolean()) {
        found.push_back(Problem(file, TuningReader::Join(path, name), *value, "must be true or false"));
        return;
    }
    out = value->get<bool>();
}

void ReadFlight(TuningReader& reader, const nlohmann::json& root, BallSettings& s, const std::string& file,
                std::vector<std::string>& found) {
    const std::string path = "flight";
    const nlohmann::json* node = reader.Field(root, "", path, true);
    if (!node ||
        !reader.Object(*node, path,
                       {"speed", "speedCoefficient", "movingAnimationCurve", "bezieLayer", "yOffsetCurve",
                        "yRotationCoefficient", "minXRotationCoefficient", "maxXRotationCoefficient"})) {
        return;
    }
    Positive(reader, *node, path, "speed", s.speed, file, found);
    reader.Number(*node, path, "speedCoefficient", s.speedCoefficient, true, 0.0f);
    if (const nlohmann::json* keys = reader.Field(*node, path, "movingAnimationCurve", true)) {
        reader.Curve(*keys, TuningReader::Join(path, "movingAnimationCurve"), s.movingAnimationCurve);
    }
    reader.Integer(*node, path, "bezieLayer", s.bezieLayer, true, 0);
    if (s.bezieLayer > 31) {
        found.push_back(
            Problem(file, "flight.bezieLayer", node->at("bezieLayer"), "must be a layer from 0 to 31"));
    }
    if (const nlohmann::json* keys = reader.Field(*node, path, "yOffsetCurve", true)) {
        reader.Curve(*keys, TuningReader::Join(path, "yOffsetCurve"), s.yOffsetCurve);
    }
    reader.Number(*node, path, "yRotationCoefficient", s.yRotationCoefficient, true);
    reader.Number(*node, path, "minXRotationCoefficient", s.minXRotationCoefficient, true);
    reader.Number(*node, path, "maxXRotationCoefficient", s.maxXRotationCoefficient, true);
    if (s.maxXRotationCoefficient < s.minXRotationCoefficient) {
        found.push_back(Problem(file, "flight.maxXRotationCoefficient", node->at("maxXRotationCoefficient"),
                                "must be at least minXRotationCoefficient"));
    }
}

void ReadBody(TuningReader& reader, const nlohmann::json& root, BallSettings& s, const std::string& file,
              std::vector<std::string>& found) {
    const std::string path = "body";
    const nlohmann::json* node = reader.Field(root, "", path, true);
    if (!node || !reader.Object(*node, path,
                                {"radius", "mass", "drag", "angularDrag", "bounciness", "friction",
                                 "continuousCollision", "color"})) {
        return;
    }
    Positive(reader, *node, path, "radius", s.radius, file, found);
    Positive(reader, *node, path, "mass", s.mass, file, found);
    reader.Number(*node, path, "drag", s.drag, true, 0.0f);
    reader.Number(*node, path, "angularDrag", s.angularDrag, true, 0.0f);
    reader.Number(*node, path, "bounciness", s.bounciness, true, 0.0f);
    if (s.bounciness > 1.0f) {
        found.push_back(Problem(file, "body.bounciness", node->at("bounciness"), "must be at most 1"));
    }
    reader.Number(*node, path, "friction", s.friction, true, 0.0f);
    Flag(reader, *node, path, "continuousCollision", s.continuousCollision, file, found);
    reader.Vector(*node, path, "color", s.color);
}

void ReadTrails(TuningReader& reader, const nlohmann::json& root, BallSettings& s, const std::string& file,
                std::vector<std::string>& found) {
    const std::string path = "trails";
    const nlohmann::json* node = reader.Field(root, "", path, true);
    if (!node || !reader.Object(*node, path, {"minStagesForFireTrail", "trail", "fireTrail"})) {
        return;
    }
    reader.Integer(*node, path, "minStagesForFireTrail", s.minStagesForFireTrail, true, 0);
    Text(reader, *node, path, "trail", s.trail, file, found);
    Text(reader, *node, path, "fireTrail", s.fireTrail, file, found);
}

}

std::optional<BallSettings> BallSettings::Parse(const nlohmann::json& root, const std::string& file,
                                                std::vector<std::string>& errors) {
    std::vector<std::string> found;
    TuningReader reader(file, found);
    BallSettings settings;
    if (reader.Object(root, "", {"flight", "body", "trails"})) {
        ReadFlight(reader, root, settings, file, found);
        ReadBody(reader, root, settings, file, found);
        ReadTrails(reader, root, settings, file, found);
    }
    if (!found.empty()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return settings;
}

std::optional<BallSettings> BallSettings::ParseText(std::string_view text, const std::string& file,
                                                    std::vector<std::string>& errors) {
    std::optional<nlohmann::json> root = TuningReader(file, errors).ParseText(text);
    return root ? Parse(*root, file, errors) : std::nullopt;
}

std::optional<BallSettings> BallSettings::Load(const std::string& path) {
    std::vector<std::string> errors;
    std::optional<BallSettings> settings;
    if (std::optional<nlohmann::json> root = TuningReader(path, errors).ReadFile()) {
        settings = Parse(*root, path, errors);
    }
    for (const std::string& line : errors) {
        engine::Log::Error(line);
    }
    return settings;
}
