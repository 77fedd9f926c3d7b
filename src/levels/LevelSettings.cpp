/*
 * Turns two sections of the level tuning JSON into checked value structs, one for the level
 * session and one for the level manager. Each `Parse` checks the keys, types and ranges of its own
 * section and yields a struct only when it found no problem. Each `Load` passes a path and its own
 * section name to the shared loader, so the sections are read independently of each other.
 */
#include "levels/LevelSettings.h"

#include "engine/core/DataReader.h"

#include <nlohmann/json.hpp>

std::optional<LevelSettings> LevelSettings::Parse(const nlohmann::json& section, const std::string& file,
                                                  std::vector<std::string>& errors) {
    // Problems gather in a local list first, so messages already in `errors` from elsewhere cannot
    // make this section fail.
    std::vector<std::string> found;
    engine::DataReader reader(file, found);
    LevelSettings settings;
    const std::string& path = SECTION;
    if (reader.Object(section, path,
                      {"minYPosition", "minXPosition", "maxXPosition", "delayForNexStage", "levelReward"})) {
        // The three positions are given no lower bound, because negative coordinates are ordinary
        // here (the defaults include -2 and -12).
        reader.Number(section, path, "minYPosition", settings.minYPosition, true);
        reader.Number(section, path, "minXPosition", settings.minXPosition, true);
        reader.Number(section, path, "maxXPosition", settings.maxXPosition, true);
        reader.Number(section, path, "delayForNexStage", settings.delayForNexStage, true, 0.0f);
        reader.Integer(section, path, "levelReward", settings.levelReward, true, 0);
        // An empty band would lose every level the moment its ball appears.
        if (!reader.Failed() && settings.maxXPosition <= settings.minXPosition) {
            // Equal edges fail too: 5 and 5 is refused, 5 and 5.1 passes. The comparison waits for
            // a clean read because a default left in place of a bad value would distort it, and
            // `at` throws when the key is absent.
            reader.Fail(engine::DataReader::Join(path, "maxXPosition"), section.at("maxXPosition"),
                        "must be above minXPosition (" + std::to_string(settings.minXPosition) + ")");
        }
    }
    // One bad field discards the whole struct, so a caller never gets a mix of file values and
    // defaults.
    if (!found.empty()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return settings;
}

std::optional<LevelSettings> LevelSettings::Load(const std::string& path) {
    return engine::DataReader::LoadSection<LevelSettings>(path, SECTION);
}

std::optional<LevelManagerSettings> LevelManagerSettings::Parse(const nlohmann::json& section,
                                                                const std::string& file,
                                                                std::vector<std::string>& errors) {
    std::vector<std::string> found;
    engine::DataReader reader(file, found);
    LevelManagerSettings settings;
    const std::string& path = SECTION;
    if (reader.Object(section, path, {"minLevelsForGift", "delayWithoutScreens", "gameKeyPrefab"})) {
        reader.Integer(section, path, "minLevelsForGift", settings.minLevelsForGift, true, 0);
        reader.Number(section, path, "delayWithoutScreens", settings.delayWithoutScreens, true, 0.0f);
        if (const nlohmann::json* prefab = reader.Field(section, path, "gameKeyPrefab", true)) {
            // The type test must come first, since `get<std::string>` throws on a value that is
            // not a string. A number and an empty string both end in the same error.
            if (prefab->is_string() && !prefab->get<std::string>().empty()) {
                settings.gameKeyPrefab = prefab->get<std::string>();
            } else {
                reader.Fail(engine::DataReader::Join(path, "gameKeyPrefab"), *prefab,
                            "must be a resource path");
            }
        }
    }
    if (!found.empty()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return settings;
}

std::optional<LevelManagerSettings> LevelManagerSettings::Load(const std::string& path) {
    return engine::DataReader::LoadSection<LevelManagerSettings>(path, SECTION);
}
