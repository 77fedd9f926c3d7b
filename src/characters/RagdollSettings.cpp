/*
 * Reads the ragdoll tuning from JSON into `RagdollSettings` and reports problems by field. `Parse`
 * walks the document downwards, through `ReadBone` to `ReadCollider` and `ReadJoint`, each filling
 * the `BoneBody` of one bone. The engine's reader and the local `Checks` write to one shared list,
 * so its lines follow the order in which fields are read. Reading goes on after a bad field, so
 * one run can report several problems, but the settings are returned only if the reader has not
 * failed.
 */
#include "characters/RagdollSettings.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <utility>

namespace {

using engine::Vector3;

// Checks the tuning reader does not make: each one records a line in the reader's own format.
class Checks {
public:
    // Keeps references to both arguments, so the file name and the list must outlive this object.
    Checks(const std::string& fileName, std::vector<std::string>& errorLines)
        : file(fileName), errors(errorLines) {}

    // With file "a.json", a `startRagdollOnStart` of "yes" gives: a.json: field
    // "startRagdollOnStart" must be true or false (got "yes").
    void Fail(const std::string& field, const nlohmann::json& value, const std::string& why) {
        errors.push_back(file + ": field \"" + field + "\" " + why + " (got " + value.dump() + ")");
    }
    // Records `node[name]` as found in the file (numbers keep their written form).
    void FailField(const nlohmann::json& node, const std::string& path, const std::string& name,
                   const std::string& why) {
        // A field that is absent is shown as null.
        const auto it = node.find(name);
        Fail(engine::DataReader::Join(path, name), it != node.end() ? *it : nlohmann::json(), why);
    }

private:
    const std::string& file;
    std::vector<std::string>& errors;
};

void NonNegativeVector(engine::DataReader& reader, Checks& checks, const nlohmann::json& node,
                       const std::string& path, const std::string& name, Vector3& out) {
    // Works on a copy, so a vector with a negative component never reaches `out`.
    Vector3 value = out;
    reader.Vector(node, path, name, value);
    if (value.x < 0.0f || value.y < 0.0f || value.z < 0.0f) {
        checks.FailField(node, path, name, "must have no component below 0");
        return;
    }
    out = value;
}

void PositiveNumber(engine::DataReader& reader, Checks& checks, const nlohmann::json& node,
                    const std::string& path, const std::string& name, float& out) {
    const nlohmann::json* value = reader.Field(node, path, name, true);
    if (!value) {
        return;
    }
    // The type test comes first because `get<double>()` throws on a value such as a string.
    if (!value->is_number() || !std::isfinite(value->get<double>()) || !(value->get<double>() > 0.0)) {
        checks.Fail(engine::DataReader::Join(path, name), *value, "must be a number above 0");
        return;
    }
    out = value->get<float>();
}

// The allowed keys depend on the shape, so the shape is read before `reader.Object` gets its key
// list. That is why the object test is made by hand first.
void ReadCollider(engine::DataReader& reader, Checks& checks, const nlohmann::json& node,
                  const std::string& path, BoneBody& body) {
    if (!node.is_object()) {
        checks.Fail(path, node, "must be an object");
        return;
    }
    const nlohmann::json* shape = reader.Field(node, path, "shape", true);
    if (!shape) {
        return;
    }
    const std::string shapePath = engine::DataReader::Join(path, "shape");
    // A shape that isn't a string compares unequal to all three names and ends in the last branch,
    // so it needs no type test of its own.
    if (*shape == "capsule") {
        body.shape = BoneBody::Shape::Capsule;
        reader.Object(node, path, {"shape", "center", "radius", "height", "direction"});
        reader.Vector(node, path, "center", body.center);
        PositiveNumber(reader, checks, node, path, "radius", body.radius);
        PositiveNumber(reader, checks, node, path, "height", body.height);
        // The height includes both caps, so it can't be less than two radii: radius 0.15 with
        // height 0.25 is refused, as 0.25 is below 0.3, while height 0.3 would make a plain ball.
        if (body.height < 2.0f * body.radius) {
            checks.FailField(node, path, "height", "must be at least twice the radius");
        }
        if (const nlohmann::json* direction = reader.Field(node, path, "direction", true)) {
            if (*direction == "X") {
                body.direction = engine::CapsuleCollider::Direction::X;
            } else if (*direction == "Y") {
                body.direction = engine::CapsuleCollider::Direction::Y;
            } else if (*direction == "Z") {
                body.direction = engine::CapsuleCollider::Direction::Z;
            } else {
                checks.Fail(engine::DataReader::Join(path, "direction"), *direction,
                            "must be \"X\", \"Y\" or \"Z\"");
            }
        }
    } else if (*shape == "box") {
        body.shape = BoneBody::Shape::Box;
        reader.Object(node, path, {"shape", "center", "size"});
        reader.Vector(node, path, "center", body.center);
        // `body.size` is replaced only when all three edges are above 0; a size of (0.2, 0, 0.1)
        // is reported and the default stays.
        Vector3 size = body.size;
        reader.Vector(node, path, "size", size);
        if (size.x > 0.0f && size.y > 0.0f && size.z > 0.0f) {
            body.size = size;
        } else {
            checks.FailField(node, path, "size", "must have every component above 0");
        }
    } else if (*shape == "sphere") {
        body.shape = BoneBody::Shape::Sphere;
        reader.Object(node, path, {"shape", "center", "radius"});
        reader.Vector(node, path, "center", body.center);
        PositiveNumber(reader, checks, node, path, "radius", body.radius);
    } else {
        checks.Fail(shapePath, *shape, "must be \"capsule\", \"box\" or \"sphere\"");
    }
}

void ReadJoint(engine::DataReader& reader, Checks& checks, const nlohmann::json& node,
               const std::string& path, BoneBody& body) {
    if (!reader.Object(node, path,
                       {"anchor", "axis", "swingAxis", "lowTwistLimit", "highTwistLimit", "swing1Limit",
                        "swing2Limit"})) {
        return;
    }
    // `RagdollRig::AddBones` adds a joint only to bones with this flag.
    body.hasJoint = true;
    // The anchor may be left out, which keeps it at the part's origin; it is looked up as optional
    // before being read.
    if (reader.Field(node, path, "anchor", false)) {
        reader.Vector(node, path, "anchor", body.anchor);
    }
    reader.Vector(node, path, "axis", body.axis);
    reader.Vector(node, path, "swingAxis", body.swingAxis);
    // Both lengths are tested before `normalize`, which would divide by zero. For unit vectors the
    // cross product's length is the sine of the angle between them, so opposite directions count
    // as parallel too: (0, 1, 0) with (0, -2, 0) gives 0 and is refused, while (0, 1, 0) with (0,
    // 0, 1) gives 1 and passes.
    if (glm::length(body.axis) < 1e-6f) {
        checks.FailField(node, path, "axis", "must not be zero");
    } else if (glm::length(body.swingAxis) < 1e-6f) {
        checks.FailField(node, path, "swingAxis", "must not be zero");
    } else if (glm::length(glm::cross(glm::normalize(body.axis), glm::normalize(body.swingAxis))) < 1e-3f) {
        checks.FailField(node, path, "swingAxis", "must not be parallel to the axis");
    }
    reader.Number(node, path, "lowTwistLimit", body.lowTwistLimit, true, -180.0f);
    reader.Number(node, path, "highTwistLimit", body.highTwistLimit, true, -180.0f);
    // Only the high limit is compared with 180, since a low limit that isn't above it is then
    // within 180 as well. A low of 30 with a high of 20 is reported under `lowTwistLimit`.
    if (body.highTwistLimit > 180.0f) {
        checks.FailField(node, path, "highTwistLimit", "must be at most 180");
    } else if (body.lowTwistLimit > body.highTwistLimit) {
        checks.FailField(node, path, "lowTwistLimit", "must not be above highTwistLimit");
    }
    // Pairs each field name with the member it fills, so both swing limits go through the same
    // checks; exactly 177 is still accepted.
    const std::pair<const char*, float*> swings[] = {{"swing1Limit", &body.swing1Limit},
                                                     {"swing2Limit", &body.swing2Limit}};
    for (const auto& [name, limit] : swings) {
        reader.Number(node, path, name, *limit, true, 0.0f);
        if (*limit > 177.0f) {
            checks.FailField(node, path, name, "must be at most 177");
        }
    }
}

void ReadBone(engine::DataReader& reader, Checks& checks, const nlohmann::json& node, const std::string& path,
              BoneType type, BoneBody& body) {
    if (!reader.Object(node, path, {"mass", "collider", "joint"})) {
        return;
    }
    PositiveNumber(reader, checks, node, path, "mass", body.mass);
    if (const nlohmann::json* shape = reader.Field(node, path, "collider", true)) {
        ReadCollider(reader, checks, *shape, engine::DataReader::Join(path, "collider"), body);
    }
    // Looked up as optional because the rule depends on the bone: the pelvis must not have a joint
    // and every other bone must.
    const nlohmann::json* joint = reader.Field(node, path, "joint", false);
    if (type == BoneType::Pelvis) {
        if (joint) {
            checks.Fail(engine::DataReader::Join(path, "joint"), *joint,
                        "must be left out: the pelvis is the root bone");
        }
        return;
    }
    if (!joint) {
        // Asks again, this time as required, so that the reader itself reports the missing joint;
        // the result isn't needed.
        reader.Field(node, path, "joint", true);
        return;
    }
    ReadJoint(reader, checks, *joint, engine::DataReader::Join(path, "joint"), body);
}

}

std::optional<RagdollSettings> RagdollSettings::Parse(const nlohmann::json& root, const std::string& file,
                                                      std::vector<std::string>& errors) {
    // Problems are gathered apart from `errors`, which may already hold the caller's lines, and
    // are appended only on failure.
    std::vector<std::string> found;
    engine::DataReader reader(file, found);
    Checks checks(file, found);
    RagdollSettings settings;
    if (reader.Object(root, "",
                      {"startRagdollOnStart", "velocityForStart", "radiusHit", "maxForce",
                       "forceCoefficientsBall", "forceCoefficientsHuman", "maxAdditionalForce",
                       "additionalForceCoefficientBall", "additionalForceCoefficientHuman", "bones"})) {
        // A missing flag keeps the default of false; a value of another type, such as 0 or "true",
        // is reported instead of converted.
        if (const nlohmann::json* flag = reader.Field(root, "", "startRagdollOnStart", false)) {
            if (flag->is_boolean()) {
                settings.startRagdollOnStart = flag->get<bool>();
            } else {
                checks.Fail("startRagdollOnStart", *flag, "must be true or false");
            }
        }
        reader.Number(root, "", "velocityForStart", settings.velocityForStart, true, 0.0f);
        PositiveNumber(reader, checks, root, "", "radiusHit", settings.radiusHit);
        if (reader.Field(root, "", "maxForce", false)) {
            NonNegativeVector(reader, checks, root, "", "maxForce", settings.maxForce);
        }
        // The coefficients may be negative, which turns the force round on that axis; only the two
        // limits are held to 0 or more.
        reader.Vector(root, "", "forceCoefficientsBall", settings.forceCoefficientsBall);
        reader.Vector(root, "", "forceCoefficientsHuman", settings.forceCoefficientsHuman);
        NonNegativeVector(reader, checks, root, "", "maxAdditionalForce", settings.maxAdditionalForce);
        reader.Vector(root, "", "additionalForceCoefficientBall", settings.additionalForceCoefficientBall);
        reader.Vector(root, "", "additionalForceCoefficientHuman", settings.additionalForceCoefficientHuman);
        if (const nlohmann::json* bones = reader.Field(root, "", "bones", true)) {
            // The accepted keys come from `BoneTypeName`, so a new bone type is allowed here, and
            // required by the loop below, without a change to this code.
            std::set<std::string> names;
            for (int i = 0; i < BONE_TYPE_COUNT; ++i) {
                names.insert(std::string(BoneTypeName(static_cast<BoneType>(i))));
            }
            if (reader.Object(*bones, "bones", names)) {
                for (int i = 0; i < BONE_TYPE_COUNT; ++i) {
                    const auto type = static_cast<BoneType>(i);
                    const std::string name(BoneTypeName(type));
                    // Each bone is fetched by name and stored at its `BoneType` value, so the
                    // order of entries in the file doesn't matter.
                    if (const nlohmann::json* bone = reader.Field(*bones, "bones", name, true)) {
                        ReadBone(reader, checks, *bone, engine::DataReader::Join("bones", name), type,
                                 settings.bones[static_cast<std::size_t>(i)]);
                    }
                }
            }
        }
    }
    if (reader.Failed()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return settings;
}

std::optional<RagdollSettings> RagdollSettings::ParseText(std::string_view text, const std::string& file,
                                                          std::vector<std::string>& errors) {
    std::vector<std::string> found;
    engine::DataReader reader(file, found);
    std::optional<nlohmann::json> root = reader.ParseText(text);
    // Text that doesn't parse stops here with the reader's own lines; otherwise `Parse` adds its
    // lines to `errors` itself.
    if (!root) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return Parse(*root, file, errors);
}

std::optional<RagdollSettings> RagdollSettings::Load(const std::string& path) {
    return engine::DataReader::LoadSection<RagdollSettings>(path, "");
}
