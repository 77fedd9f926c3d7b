/*
 * Reads and checks the settings of the aiming dots from JSON. Parse() goes through the fields with
 * a DataReader and carries on after a bad one, so a single run reports the problems of the whole
 * section. Load() passes the file path and section name to DataReader::LoadSection().
 */
#include "ball/AimSettings.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace {

void ReadMaterial(engine::DataReader& reader, const nlohmann::json& section, const std::string& path,
                  AimSettings& s) {
    const nlohmann::json* node = reader.Field(section, path, "aimMaterial", true);
    const std::string materialPath = engine::DataReader::Join(path, "aimMaterial");
    if (!node || !reader.Object(*node, materialPath, {"color", "lit"})) {
        return;
    }
    reader.Vector(*node, materialPath, "color", s.materialColor);
    // One error covers the whole colour: [0.2, 1.5, -1] fails at the second channel and the loop
    // stops. The default of 1 per channel is in range, so a colour left unread adds no second
    // error here, and at() finds its key.
    for (int i = 0; i < 3; ++i) {
        if (s.materialColor[i] < 0.0f || s.materialColor[i] > 1.0f) {
            reader.Fail(materialPath + ".color", node->at("color"), "must be RGB from 0 to 1");
            break;
        }
    }
    if (const nlohmann::json* lit = reader.Field(*node, materialPath, "lit", true)) {
        if (lit->is_boolean()) {
            s.materialLit = lit->get<bool>();
        } else {
            reader.Fail(materialPath + ".lit", *lit, "must be true or false");
        }
    }
}

}

std::optional<AimSettings> AimSettings::Parse(const nlohmann::json& section, const std::string& file,
                                              std::vector<std::string>& errors) {
    // Problems are gathered apart from `errors`, which may already hold lines from other sections;
    // success then depends on this section alone.
    std::vector<std::string> found;
    engine::DataReader reader(file, found);
    AimSettings settings;
    const std::string& path = SECTION;
    if (reader.Object(section, path,
                      {"beginScale", "countByDistance", "circlePrefab", "aimMaterial", "transparentCurve"})) {
        reader.Positive(section, path, "beginScale", settings.beginScale);
        reader.Positive(section, path, "countByDistance", settings.countByDistance);
        if (const nlohmann::json* prefab = reader.Field(section, path, "circlePrefab", true)) {
            if (prefab->is_string() && !prefab->get<std::string>().empty()) {
                settings.circlePrefab = prefab->get<std::string>();
            } else {
                reader.Fail(engine::DataReader::Join(path, "circlePrefab"), *prefab,
                            "must be a resource path");
            }
        }
        ReadMaterial(reader, section, path, settings);
        if (const nlohmann::json* keys = reader.Field(section, path, "transparentCurve", true)) {
            reader.Curve(*keys, engine::DataReader::Join(path, "transparentCurve"),
                         settings.transparentCurve);
        }
    }
    // Any problem discards the settings as a whole, so a caller cannot get a mix of read values
    // and defaults.
    if (!found.empty()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return settings;
}

std::optional<AimSettings> AimSettings::Load(const std::string& path) {
    return engine::DataReader::LoadSection<AimSettings>(path, SECTION);
}
