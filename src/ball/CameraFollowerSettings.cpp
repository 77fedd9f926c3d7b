#include "ball/CameraFollowerSettings.h"

#include "common/TuningReader.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

std::optional<CameraFollowerSettings> CameraFollowerSettings::Parse(const nlohmann::json& section,
                                                                    const std::string& file,
                                                                    std::vector<std::string>& errors) {
    std::vector<std::string> found;
    TuningReader reader(file, found);
    CameraFollowerSettings settings;
    const std::string& path = SECTION;
    if (reader.Object(section, path, {"offset", "bonusLevelOffset", "newLevelDuration", "newLevelCurve"})) {
        reader.Vector(section, path, "offset", settings.offset);
        reader.Vector(section, path, "bonusLevelOffset", settings.bonusLevelOffset);
        reader.Number(section, path, "newLevelDuration", settings.newLevelDuration, true, 0.0f);
        if (const nlohmann::json* keys = reader.Field(section, path, "newLevelCurve", true)) {
            reader.Curve(*keys, TuningReader::Join(path, "newLevelCurve"), settings.newLevelCurve);
        }
    }
    if (!found.empty()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return settings;
}

std::optional<CameraFollowerSettings> CameraFollowerSettings::Load(const std::string& path) {
    return TuningReader::LoadSection<CameraFollowerSettings>(path, SECTION);
}
