/*
 * Turns the kicker's section of the tuning file into a complete settings value or nothing. `Parse`
 * passes the fields through a reader that collects problems instead of stopping at the first, and
 * decides once at the end, so one pass can report several mistakes. `Load` names the section and
 * leaves the file and the logging to the shared loader.
 */
#include "characters/PlayerAnimationSettings.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <limits>

std::optional<PlayerAnimationSettings> PlayerAnimationSettings::Parse(const nlohmann::json& section,
                                                                      const std::string& file,
                                                                      std::vector<std::string>& errors) {
    // A separate list lets the final check see only this call's problems; `errors` may already
    // hold lines from elsewhere.
    std::vector<std::string> found;
    engine::DataReader reader(file, found);
    PlayerAnimationSettings settings;
    const std::string& path = SECTION;
    if (reader.Object(section, path,
                      {"yPosition", "xOffset", "zOffset", "endXOffset", "endZOffset", "moveTime",
                       "playerMoveAnimationCurve", "curveScale", "moveOnStartPlaceAnimationInfo"})) {
        reader.Number(section, path, "yPosition", settings.yPosition, true);
        reader.Number(section, path, "xOffset", settings.xOffset, true);
        reader.Number(section, path, "zOffset", settings.zOffset, true);
        reader.Number(section, path, "endXOffset", settings.endXOffset, true);
        reader.Number(section, path, "endZOffset", settings.endZOffset, true);
        // The run-up divides by its time, so zero is refused along with negatives.
        reader.Number(section, path, "moveTime", settings.moveTime, true, std::numeric_limits<float>::min());
        if (const nlohmann::json* keys = reader.Field(section, path, "playerMoveAnimationCurve", true)) {
            reader.Curve(*keys, engine::DataReader::Join(path, "playerMoveAnimationCurve"),
                         settings.playerMoveAnimationCurve, 2);
        }
        reader.Number(section, path, "curveScale", settings.curveScale, true);
        // The nested path is joined up front so that problems below it are reported under their
        // full route.
        const std::string infoPath = engine::DataReader::Join(path, "moveOnStartPlaceAnimationInfo");
        if (const nlohmann::json* info = reader.Field(section, path, "moveOnStartPlaceAnimationInfo", true)) {
            if (reader.Object(*info, infoPath, {"duration", "curve"})) {
                reader.Number(*info, infoPath, "duration", settings.moveOnStartPlaceAnimationInfo.duration,
                              true, 0.0f);
                if (const nlohmann::json* keys = reader.Field(*info, infoPath, "curve", true)) {
                    reader.Curve(*keys, engine::DataReader::Join(infoPath, "curve"),
                                 settings.moveOnStartPlaceAnimationInfo.curve, 2);
                }
            }
        }
    }
    // Values read before or after a problem are discarded with the local `settings`, so a caller
    // cannot receive a mix of file values and defaults.
    if (!found.empty()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return settings;
}

std::optional<PlayerAnimationSettings> PlayerAnimationSettings::Load(const std::string& path) {
    return engine::DataReader::LoadSection<PlayerAnimationSettings>(path, SECTION);
}
