/*
 * Turns the ball's tuning JSON into a BallSettings. One reader passes through the flight, body and
 * trails sections in turn and notes problems as it goes, so a single run can report faults from
 * several of them. ParseText and Load both end in Parse, which returns settings only when no
 * problem was noted; ParseText leaves the problems to its caller, while Load logs them.
 */
#include "ball/BallSettings.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace {

// An empty string is refused just like a value of another type, and `out` then keeps what it held.
void Text(engine::DataReader& reader, const nlohmann::json& node, const std::string& path,
          const std::string& name, std::string& out) {
    const nlohmann::json* value = reader.Field(node, path, name, true);
    if (!value) {
        return;
    }
    if (!value->is_string() || value->get<std::string>().empty()) {
        reader.Fail(engine::DataReader::Join(path, name), *value, "must be a resource path");
        return;
    }
    out = value->get<std::string>();
}

// Takes only a JSON boolean: 1 or a quoted word is reported, not converted, and `out` stays
// unchanged.
void Flag(engine::DataReader& reader, const nlohmann::json& node, const std::string& path,
          const std::string& name, bool& out) {
    const nlohmann::json* value = reader.Field(node, path, name, true);
    if (!value) {
        return;
    }
    if (!value->is_boolean()) {
        reader.Fail(engine::DataReader::Join(path, name), *value, "must be true or false");
        return;
    }
    out = value->get<bool>();
}

void ReadFlight(engine::DataReader& reader, const nlohmann::json& root, BallSettings& s) {
    const std::string path = "flight";
    const nlohmann::json* node = reader.Field(root, "", path, true);
    // A section that is missing or turned down by Object ends only this function; Parse still goes
    // on to the next section.
    if (!node ||
        !reader.Object(*node, path,
                       {"speed", "speedCoefficient", "movingAnimationCurve", "bezieLayer", "yOffsetCurve",
                        "yRotationCoefficient", "minXRotationCoefficient", "maxXRotationCoefficient"})) {
        return;
    }
    // BallPhysics::FlightTimeFor divides the curve's length by this speed, so zero would leave the
    // flight without a finite time.
    reader.Positive(*node, path, "speed", s.speed);
    reader.Number(*node, path, "speedCoefficient", s.speedCoefficient, true, 0.0f);
    if (const nlohmann::json* keys = reader.Field(*node, path, "movingAnimationCurve", true)) {
        reader.Curve(*keys, engine::DataReader::Join(path, "movingAnimationCurve"), s.movingAnimationCurve);
    }
    reader.Integer(*node, path, "bezieLayer", s.bezieLayer, true, 0);
    // BallPhysics::StepCurve shifts an unsigned 1 left by this number to build a layer mask, and
    // with 32 bits the highest usable shift is 31.
    if (s.bezieLayer > 31) {
        reader.Fail("flight.bezieLayer", node->at("bezieLayer"), "must be a layer from 0 to 31");
    }
    if (const nlohmann::json* keys = reader.Field(*node, path, "yOffsetCurve", true)) {
        reader.Curve(*keys, engine::DataReader::Join(path, "yOffsetCurve"), s.yOffsetCurve);
    }
    reader.Number(*node, path, "yRotationCoefficient", s.yRotationCoefficient, true);
    reader.Number(*node, path, "minXRotationCoefficient", s.minXRotationCoefficient, true);
    reader.Number(*node, path, "maxXRotationCoefficient", s.maxXRotationCoefficient, true);
    // The two values bound the random forward spin drawn at each curve step. Equal bounds pass,
    // while a minimum of 3 with a maximum of 2 is reported against the maximum.
    if (s.maxXRotationCoefficient < s.minXRotationCoefficient) {
        reader.Fail("flight.maxXRotationCoefficient", node->at("maxXRotationCoefficient"),
                    "must be at least minXRotationCoefficient");
    }
}

void ReadBody(engine::DataReader& reader, const nlohmann::json& root, BallSettings& s) {
    const std::string path = "body";
    const nlohmann::json* node = reader.Field(root, "", path, true);
    if (!node || !reader.Object(*node, path,
                                {"radius", "mass", "drag", "angularDrag", "bounciness", "friction",
                                 "continuousCollision", "color"})) {
        return;
    }
    reader.Positive(*node, path, "radius", s.radius);
    reader.Positive(*node, path, "mass", s.mass);
    reader.Number(*node, path, "drag", s.drag, true, 0.0f);
    reader.Number(*node, path, "angularDrag", s.angularDrag, true, 0.0f);
    reader.Number(*node, path, "bounciness", s.bounciness, true, 0.0f);
    // The call above sets only the lower bound, so the upper one is tested here: 1 passes and 1.2
    // is reported.
    if (s.bounciness > 1.0f) {
        reader.Fail("body.bounciness", node->at("bounciness"), "must be at most 1");
    }
    reader.Number(*node, path, "friction", s.friction, true, 0.0f);
    Flag(reader, *node, path, "continuousCollision", s.continuousCollision);
    reader.Vector(*node, path, "color", s.color);
}

void ReadTrails(engine::DataReader& reader, const nlohmann::json& root, BallSettings& s) {
    const std::string path = "trails";
    const nlohmann::json* node = reader.Field(root, "", path, true);
    if (!node || !reader.Object(*node, path, {"minStagesForFireTrail", "trail", "fireTrail"})) {
        return;
    }
    reader.Integer(*node, path, "minStagesForFireTrail", s.minStagesForFireTrail, true, 0);
    // Both trail paths are checked only for being non-empty strings; whether a resource exists
    // there is not tested at this point.
    Text(reader, *node, path, "trail", s.trail);
    Text(reader, *node, path, "fireTrail", s.fireTrail);
}

}

std::optional<BallSettings> BallSettings::Parse(const nlohmann::json& root, const std::string& file,
                                                std::vector<std::string>& errors) {
    // A list of its own lets the emptiness test below see this call's problems alone. Testing
    // `errors` instead would reject good settings whenever the caller's list already held entries.
    std::vector<std::string> found;
    engine::DataReader reader(file, found);
    BallSettings settings;
    if (reader.Object(root, "", {"flight", "body", "trails"})) {
        ReadFlight(reader, root, settings);
        ReadBody(reader, root, settings);
        ReadTrails(reader, root, settings);
    }
    if (!found.empty()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return settings;
}

std::optional<BallSettings> BallSettings::ParseText(std::string_view text, const std::string& file,
                                                    std::vector<std::string>& errors) {
    // This reader writes straight into the caller's list, so a text that yields no JSON root is
    // reported even though Parse does not run.
    std::optional<nlohmann::json> root = engine::DataReader(file, errors).ParseText(text);
    return root ? Parse(*root, file, errors) : std::nullopt;
}

std::optional<BallSettings> BallSettings::Load(const std::string& path) {
    std::vector<std::string> errors;
    std::optional<BallSettings> settings;
    if (std::optional<nlohmann::json> root = engine::DataReader(path, errors).ReadFile()) {
        settings = Parse(*root, path, errors);
    }
    // Logging waits until both steps are over, so problems from reading the file and from checking
    // its content go out through the same loop.
    for (const std::string& line : errors) {
        engine::Log::Error(line);
    }
    return settings;
}
