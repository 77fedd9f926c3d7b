/*
 * Reads the drag prototype's section into settings and hands back either a complete set or
 * nothing, with the problems found.
 */
#include "ball/BallControllSettings.h"

#include "ball/BezieControllSettings.h"
#include "engine/core/DataReader.h"
#include "engine/core/Log.h"

std::optional<BallControllSettings> BallControllSettings::Parse(const nlohmann::json& section,
                                                                const std::string& file,
                                                                std::vector<std::string>& errors) {
    std::vector<std::string> found;
    engine::DataReader reader(file, found);
    BallControllSettings settings;
    const std::string path = BezieControllSettings::OTHER_SECTION;
    if (reader.Object(section, path, {"count", "aimCurve"})) {
        // The count may be left out, which keeps the default, but it cannot be 0 because
        // BallControll::Drag divides by it.
        reader.Integer(section, path, "count", settings.count, false, 1);
        // Three keys are the minimum because BallControll::Drag changes keys 0, 1 and 2 by index
        // without checking how many there are.
        if (const nlohmann::json* keys = reader.Field(section, path, "aimCurve", true)) {
            reader.Curve(*keys, engine::DataReader::Join(path, "aimCurve"), settings.aimCurve, 3);
        }
    }
    if (reader.Failed()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return settings;
}

std::optional<BallControllSettings> BallControllSettings::Load(const std::string& path) {
    return engine::DataReader::LoadSection<BallControllSettings>(path, BezieControllSettings::OTHER_SECTION);
}
