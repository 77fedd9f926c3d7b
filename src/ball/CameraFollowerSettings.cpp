/*
 * Reads the camera follower's section of a tuning file into a record, all or nothing. Load leaves
 * the file handling to the shared section loader and supplies only the type and the section name.
 */
#include "ball/CameraFollowerSettings.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

std::optional<CameraFollowerSettings> CameraFollowerSettings::Parse(const nlohmann::json& section,
                                                                    const std::string& file,
                                                                    std::vector<std::string>& errors) {
    std::vector<std::string> found;
    engine::DataReader reader(file, found);
    CameraFollowerSettings settings;
    // The section name serves as the path prefix of its fields, so messages point into the right
    // section.
    const std::string& path = SECTION;
    if (reader.Object(section, path, {"offset", "bonusLevelOffset", "newLevelDuration", "newLevelCurve"})) {
        reader.Vector(section, path, "offset", settings.offset);
        reader.Vector(section, path, "bonusLevelOffset", settings.bonusLevelOffset);
        // Zero is the lowest duration accepted.
        reader.Number(section, path, "newLevelDuration", settings.newLevelDuration, true, 0.0f);
        if (const nlohmann::json* keys = reader.Field(section, path, "newLevelCurve", true)) {
            reader.Curve(*keys, engine::DataReader::Join(path, "newLevelCurve"), settings.newLevelCurve);
        }
    }
    // One bad field rejects the whole section; CameraFollower then keeps its built-in defaults for
    // every value, not just the bad one.
    if (!found.empty()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return settings;
}

std::optional<CameraFollowerSettings> CameraFollowerSettings::Load(const std::string& path) {
    return engine::DataReader::LoadSection<CameraFollowerSettings>(path, SECTION);
}
