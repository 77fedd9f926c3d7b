#pragma once

#include "engine/core/Paths.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

/// The tuned values of the level session, the "level" section of content/tuning/level.json:
///   {"minYPosition": f, "minXPosition": f, "maxXPosition": f (above minXPosition),
///    "delayForNexStage": f (at least 0), "levelReward": i (at least 0)}
/// Every field is required.
struct LevelSettings {
    /// Where the game reads its settings.
    static std::string DefaultFile() { return engine::Paths::ContentFile("tuning/level.json"); }
    /// Name of the section in the file.
    static inline const std::string SECTION = "level";

    /// The ball is out of the pitch below this height (world units).
    float minYPosition = -2.0f;
    /// The ball is out of the pitch left of this x (world units).
    float minXPosition = -12.0f;
    /// The ball is out of the pitch right of this x (world units).
    float maxXPosition = 12.0f;
    /// Seconds between a stage's completion and the ball on the next stage (or the level's end).
    float delayForNexStage = 1.5f;
    /// Coins added for completing a regular level.
    int levelReward = 20;

    /// Reads the section; on any problem returns nothing and appends one line per problem to `errors`,
    /// each naming `file`, the field and the value.
    static std::optional<LevelSettings> Parse(const nlohmann::json& section, const std::string& file,
                                              std::vector<std::string>& errors);
    /// Reads the section from the file at `path`; every problem is logged as an error line.
    static std::optional<LevelSettings> Load(const std::string& path = DefaultFile());
};

/// The tuned values of the level manager, the "levelManager" section of content/tuning/level.json:
///   {"minLevelsForGift": i (at least 0), "delayWithoutScreens": f (at least 0),
///    "gameKeyPrefab": resource path of the key template}
/// Every field is required.
struct LevelManagerSettings {
    /// Name of the section in the file.
    static inline const std::string SECTION = "levelManager";

    /// No gift popup before this level number.
    int minLevelsForGift = 3;
    /// Seconds a finished level stays on screen before the game goes on by itself while no screens
    /// answer the level's end (`LevelAutoContinue`).
    float delayWithoutScreens = 1.5f;
    /// The key template every stage places, loaded through the resource system.
    std::string gameKeyPrefab = "Pickups/GameKey";

    /// Reads the section; on any problem returns nothing and appends one line per problem to `errors`.
    static std::optional<LevelManagerSettings> Parse(const nlohmann::json& section, const std::string& file,
                                                     std::vector<std::string>& errors);
    /// Reads the section from the file at `path`; every problem is logged as an error line.
    static std::optional<LevelManagerSettings> Load(const std::string& path = LevelSettings::DefaultFile());
};
