#pragma once

#include "levels/Generator.h"

#include "engine/core/Paths.h"
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Reads and checks the generator's scene data, content/tuning/generator.json. The file is one JSON
/// object with the fields of `Generator::Config`, each optional (lists default empty,
/// `changeTypeLevelsCount` 4, numbers 0, flags false):
///   {"prefabPaths": [{"type": "Field", "paths": ["Assets/Resources/Stages/Field1.prefab"]}],
///    "easyLevelsPaths": [...], "mediumLevelsPaths": [...], "hardLevelsPaths": [...],
///    "bonusStagesPaths": [...],
///    "pregeneratedStages": [{"stageNumber": 0, "levelPaths": ["Assets/Resources/..."]}],
///    "generationLevelInfos": [{"fromNumber": 0, "toNumber": 20, "changeTypeLevelsCount": 4,
///                              "stagesTypes": ["Field", "Forest"],
///                              "generationLevelInfos": [{"easyStageWeight": 5, "mediumStageWeight": 3,
///                                                        "hardStageWeight": 0}]}],
///    "minLevelNumberForKeys": 3, "minGamesCountForKey": 2,
///    "isTest": false, "isTestBonus": false, "TESTPATHS": [],
///    "fieldTribunePrefab": "Assets/Resources/Stands/FieldTribune.prefab",
///    "lastFieldTribunePrefab": "Assets/Resources/Stands/LastFieldTribune.prefab"}
/// Themes are written by name or by integer value; paths are stored template paths. Unknown fields
/// are errors. Every error is one line naming the file, the field and the value.
class GeneratorConfigLoader {
public:
    /// The file inside the content folder.
    static constexpr const char* FILE = "tuning/generator.json";

    /// The build's content/tuning/generator.json.
    static std::string DefaultFile();
    /// Reads `file` and checks that every path names a template file under `contentRoot`; on any
    /// problem logs every error line and returns nullopt.
    static std::optional<Generator::Config>
    Load(const std::string& file = DefaultFile(),
         const std::string& contentRoot = engine::Paths::ContentFolder());
    /// Parses and checks the JSON text of a file named `file`; appends the error lines to `errors`
    /// and returns nullopt when there is any.
    static std::optional<Generator::Config> Parse(std::string_view text, const std::string& file,
                                                  std::vector<std::string>& errors);
    /// Reads and checks a parsed document, as `Parse` does.
    static std::optional<Generator::Config> Read(const nlohmann::json& root, const std::string& file,
                                                 std::vector<std::string>& errors);
    /// The requirements the generator relies on: at least one range, each with a theme cycle, at
    /// least one stage slot, non-negative weights and `changeTypeLevelsCount` >= 1; for every theme of
    /// a cycle a first entry with paths in each complexity list; a bonus entry with paths for every
    /// theme that can be left; every fixed level and the test level (in test mode) with paths; every
    /// path a stored template path. Returns the error lines, empty when all hold.
    static std::vector<std::string> Validate(const Generator::Config& config, const std::string& file);
    /// One error line for every path whose template file (<contentRoot>/resources/<resource
    /// path>.prefab) does not exist; paths that are not stored template paths are left to `Validate`.
    static std::vector<std::string> MissingTemplates(const Generator::Config& config, const std::string& file,
                                                     const std::string& contentRoot);
};
