/*
 * Turns the level generator's JSON into a `Generator::Config`, or into error lines when something
 * in it does not hold. `ConfigParser` reads single fields and words the errors, and the loader
 * functions work in stages: parse the text, read the fields, validate the values against each
 * other and, only through `Load`, look for the template files on disk. A stage runs only when the
 * one before it gave a result, because later checks build on earlier ones. The outcome is all or
 * nothing: a bad field, value or template file gives nullopt, not a partial configuration. `Load`
 * logs the collected lines, while `Parse` leaves them to its caller.
 */
#include "levels/GeneratorConfigLoader.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/TemplatePath.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <set>

using nlohmann::json;

namespace {

// The generator's fields on top of the shared data reader.
class ConfigParser {
public:
    // `errorLines` is the vector the callers inspect afterwards: `Read` compares its size,
    // `Validate` and `MissingTemplates` return it. It is declared before the parser there and has
    // to outlive it.
    ConfigParser(const std::string& fileName, std::vector<std::string>& errorLines)
        : reader(fileName, errorLines) {}

    // Takes the problem before the value, the reverse of `Fail`, so keep the order in mind when
    // calling either. `value` is the offending content; the checks on a finished configuration
    // pass plain strings and ints, which convert to json on the way in.
    void Error(const std::string& field, const std::string& problem, const json& value) {
        reader.Fail(field, value, problem);
    }

    // False (with an error) when `node` is not an object; unknown keys are reported.
    bool Object(const json& node, const std::string& field, const std::set<std::string>& known) {
        return reader.Object(node, field, known);
    }

    void Int(const json& object, const std::string& parent, const char* key, int& out) {
        reader.Integer(object, parent, key, out, false);
    }

    void Bool(const json& object, const std::string& parent, const char* key, bool& out) {
        reader.Bool(object, parent, key, out, false);
    }

    // Accepts a theme by name or by number. On failure `out` keeps its old value and the result is
    // false: `Types` uses that to drop the item, while `PathsByType` ignores it, because the
    // recorded error already makes `Read` reject the configuration.
    bool Type(const json& node, const std::string& field, StageType& out) {
        std::optional<StageType> type;
        if (node.is_string()) {
            type = StageTypeFromName(node.get<std::string>());
        } else if (node.is_number_integer() && node >= 0 && node < STAGE_TYPE_COUNT) {
            type = StageTypeFromValue(node.get<int>());
        }
        if (!type) {
            // The names and the range are spelled out by hand, so a change to the themes has to be
            // repeated in this text.
            Error(field, "must be a theme: Field, Forest, Beach, City, Winter or 0 to 4", node);
            return false;
        }
        out = *type;
        return true;
    }

    // Callers take null as nothing to read and leave their output as it was.
    const json* Array(const json& object, const std::string& parent, const char* key) {
        return reader.List(object, parent, key, false);
    }

    // Appends the string items in file order. A bad item is reported under its index in the file
    // and skipped, so one pass reports the other bad items as well; the shortened list is never
    // used, since `Read` gives up on any new error.
    void Paths(const json& object, const std::string& parent, const char* key,
               std::vector<std::string>& out) {
        const json* list = Array(object, parent, key);
        if (!list) {
            return;
        }
        const std::string field = Join(parent, key);
        for (std::size_t i = 0; i < list->size(); ++i) {
            const json& item = (*list)[i];
            if (!item.is_string()) {
                Error(Index(field, i), "must be a template path", item);
                continue;
            }
            out.push_back(item.get<std::string>());
        }
    }

    // Only for fields at the root, because the key itself serves as the field name in errors. An
    // absent key is no error and leaves `out` at its default, which for the two stand templates is
    // empty and means no stand.
    void Path(const json& object, const char* key, std::string& out) {
        const auto it = object.find(key);
        if (it == object.end()) {
            return;
        }
        if (!it->is_string()) {
            Error(key, "must be a template path", *it);
            return;
        }
        out = it->get<std::string>();
    }

    void Types(const json& object, const std::string& parent, const char* key, std::vector<StageType>& out) {
        const json* list = Array(object, parent, key);
        if (!list) {
            return;
        }
        const std::string field = Join(parent, key);
        for (std::size_t i = 0; i < list->size(); ++i) {
            StageType type = StageType::Field;
            if (Type((*list)[i], Index(field, i), type)) {
                out.push_back(type);
            }
        }
    }

    // Reads a list of theme groups. Several groups may share a theme, and their order matters:
    // `GetStagesPathsByType` finds only the first entry of a theme, which is also the one
    // `Validate` examines.
    void PathsByType(const json& root, const char* key, std::vector<StagesPathsByType>& out) {
        const json* list = Array(root, "", key);
        if (!list) {
            return;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string field = Index(key, i);
            const json& item = (*list)[i];
            if (!Object(item, field, {"type", "paths"})) {
                continue;
            }
            StagesPathsByType entry;
            const auto type = item.find("type");
            // A missing type is reported but the paths are still read, so mistakes in both show up
            // in the same run.
            if (type == item.end()) {
                Error(field, "needs a \"type\"", item);
            } else {
                Type(*type, Join(field, "type"), entry.type);
            }
            Paths(item, field, "paths", entry.paths);
            out.push_back(std::move(entry));
        }
    }

    void Pregenerated(const json& root, std::vector<Generator::PregeneratedStages>& out) {
        const json* list = Array(root, "", "pregeneratedStages");
        if (!list) {
            return;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string field = Index("pregeneratedStages", i);
            const json& item = (*list)[i];
            Generator::PregeneratedStages level;
            // An item that is not an object leaves `level` at its defaults, with no paths.
            if (Object(item, field, {"stageNumber", "levelPaths"})) {
                Int(item, field, "stageNumber", level.stageNumber);
                Paths(item, field, "levelPaths", level.levelPaths);
            }
            // Kept even when broken, so level number i stays entry i.
            out.push_back(std::move(level));
        }
    }

    // Keeps the ranges in file order, which carries meaning: the first range that holds a level
    // number wins, and the last one also serves the levels beyond all ranges.
    void Ranges(const json& root, std::vector<Generator::GenerationLevelInfo>& out) {
        const json* list = Array(root, "", "generationLevelInfos");
        if (!list) {
            return;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string field = Index("generationLevelInfos", i);
            const json& item = (*list)[i];
            Generator::GenerationLevelInfo info;
            if (Object(item, field,
                       {"fromNumber", "toNumber", "changeTypeLevelsCount", "stagesTypes",
                        "generationLevelInfos"})) {
                Int(item, field, "fromNumber", info.fromNumber);
                Int(item, field, "toNumber", info.toNumber);
                Int(item, field, "changeTypeLevelsCount", info.changeTypeLevelsCount);
                Types(item, field, "stagesTypes", info.stagesTypes);
                Slots(item, field, info.generationLevelInfos);
            }
            out.push_back(std::move(info));
        }
    }

    // Reads the stage slots of one range. They sit under the same key, `generationLevelInfos`, as
    // the list of ranges itself, one level deeper. The number of entries is the number of stages
    // in each level of the range, so adding a slot makes those levels longer.
    void Slots(const json& range, const std::string& parent,
               std::vector<Generator::GenerationStageInfo>& out) {
        const json* list = Array(range, parent, "generationLevelInfos");
        if (!list) {
            return;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string field = Index(Join(parent, "generationLevelInfos"), i);
            const json& item = (*list)[i];
            Generator::GenerationStageInfo slot;
            if (Object(item, field, {"easyStageWeight", "mediumStageWeight", "hardStageWeight"})) {
                Int(item, field, "easyStageWeight", slot.easyStageWeight);
                Int(item, field, "mediumStageWeight", slot.mediumStageWeight);
                Int(item, field, "hardStageWeight", slot.hardStageWeight);
            }
            out.push_back(slot);
        }
    }

    static std::string Join(const std::string& parent, const std::string& key) {
        return engine::DataReader::Join(parent, key);
    }
    static std::string Index(const std::string& field, std::size_t i) {
        return engine::DataReader::Index(field, i);
    }

private:
    engine::DataReader reader;
};

// Joins the theme names with commas for an error message. The set drops duplicates and orders them
// by enum value, so the text does not depend on the order in the file.
std::string Themes(const std::set<StageType>& types) {
    std::string text;
    for (StageType type : types) {
        text += (text.empty() ? "" : ", ") + StageTypeName(type);
    }
    return text;
}

// Pairs each stand path with its field name, so that `Validate` and `MissingTemplates` cover the
// same fields. A new stand field added here gets both checks; both skip an empty path.
std::vector<std::pair<std::string, std::string>> TribunePaths(const Generator::Config& config) {
    return {{"fieldTribunePrefab", config.fieldTribunePrefab},
            {"lastFieldTribunePrefab", config.lastFieldTribunePrefab}};
}

// Gives a json array even for an empty vector, so an error shows an empty list and not null. Its
// json type also lets it share a conditional expression with `json::array()`.
json PathsJson(const std::vector<std::string>& paths) {
    return json(paths);
}

}

std::string GeneratorConfigLoader::DefaultFile() {
    return engine::Paths::ContentFile(FILE);
}

// Reads, validates and checks the files behind the configuration, and logs whatever was found. One
// template file that cannot be found discards the whole configuration, not just the level that
// uses it, and the generator then builds only empty levels.
std::optional<Generator::Config> GeneratorConfigLoader::Load(const std::string& file,
                                                             const std::string& contentRoot) {
    std::vector<std::string> errors;
    std::optional<Generator::Config> config;
    if (std::optional<json> root = engine::DataReader(file, errors).ReadFile()) {
        config = Read(*root, file, errors);
        if (config) {
            // Runs only on a configuration that passed `Validate`, because `MissingTemplates`
            // passes over malformed paths in silence.
            std::vector<std::string> missing = MissingTemplates(*config, file, contentRoot);
            if (!missing.empty()) {
                errors.insert(errors.end(), missing.begin(), missing.end());
                config.reset();
            }
        }
    }
    for (const std::string& line : errors) {
        engine::Log::Error(line);
    }
    if (!config) {
        engine::Log::Error(file + ": the level generator has no valid configuration and builds no level");
    }
    return config;
}

// Works on text alone and neither logs nor looks for template files, so a configuration it accepts
// can still name templates that do not exist. Error lines are appended to `errors`, whose earlier
// contents stay.
std::optional<Generator::Config> GeneratorConfigLoader::Parse(std::string_view text, const std::string& file,
                                                              std::vector<std::string>& errors) {
    std::optional<json> root = engine::DataReader(file, errors).ParseText(text);
    return root ? Read(*root, file, errors) : std::nullopt;
}

std::optional<Generator::Config> GeneratorConfigLoader::Read(const json& root, const std::string& file,
                                                             std::vector<std::string>& errors) {
    // The vector may already hold lines from the caller, so success is judged by growth and not by
    // emptiness: with 2 lines on entry, a third one makes the read fail.
    const std::size_t before = errors.size();
    ConfigParser parser(file, errors);
    Generator::Config config;
    // A new configuration field needs its name in this list as well as a read call below;
    // otherwise it is reported as unknown.
    if (parser.Object(root, "",
                      {"prefabPaths", "easyLevelsPaths", "mediumLevelsPaths", "hardLevelsPaths",
                       "bonusStagesPaths", "pregeneratedStages", "generationLevelInfos",
                       "minLevelNumberForKeys", "minGamesCountForKey", "isTest", "isTestBonus", "TESTPATHS",
                       "fieldTribunePrefab", "lastFieldTribunePrefab"})) {
        parser.PathsByType(root, "prefabPaths", config.prefabPaths);
        parser.PathsByType(root, "easyLevelsPaths", config.easyLevelsPaths);
        parser.PathsByType(root, "mediumLevelsPaths", config.mediumLevelsPaths);
        parser.PathsByType(root, "hardLevelsPaths", config.hardLevelsPaths);
        parser.PathsByType(root, "bonusStagesPaths", config.bonusStagesPaths);
        parser.Pregenerated(root, config.pregeneratedStages);
        parser.Ranges(root, config.generationLevelInfos);
        parser.Int(root, "", "minLevelNumberForKeys", config.minLevelNumberForKeys);
        parser.Int(root, "", "minGamesCountForKey", config.minGamesCountForKey);
        parser.Bool(root, "", "isTest", config.isTest);
        parser.Bool(root, "", "isTestBonus", config.isTestBonus);
        parser.Paths(root, "", "TESTPATHS", config.TESTPATHS);
        parser.Path(root, "fieldTribunePrefab", config.fieldTribunePrefab);
        parser.Path(root, "lastFieldTribunePrefab", config.lastFieldTribunePrefab);
    }
    // Stops before `Validate`, since skipped items and default values would bring follow-on
    // errors, such as a theme said to have no entry when its entry was merely misspelled.
    if (errors.size() != before) {
        return std::nullopt;
    }
    std::vector<std::string> problems = Validate(config, file);
    if (!problems.empty()) {
        errors.insert(errors.end(), problems.begin(), problems.end());
        return std::nullopt;
    }
    return config;
}

// Checks what the types alone cannot show: path format, ranges, weights, and that every theme a
// level can draw has templates. It collects all problems instead of stopping at the first, touches
// no disk, and returns an empty vector when the configuration holds.
std::vector<std::string> GeneratorConfigLoader::Validate(const Generator::Config& config,
                                                         const std::string& file) {
    std::vector<std::string> errors;
    // Nothing is parsed with this one; it only gives these errors the same form as those from
    // reading.
    ConfigParser report(file, errors);

    const auto checkPath = [&](const std::string& field, const std::string& path) {
        std::string problem;
        if (!engine::TemplatePath::ToResourcePath(path, &problem)) {
            report.Error(field, "not a stored template path: " + problem, path);
        }
    };
    const auto checkPaths = [&](const std::string& field, const std::vector<std::string>& paths) {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            checkPath(ConfigParser::Index(field, i), paths[i]);
        }
    };
    const auto checkGroups = [&](const char* field, const std::vector<StagesPathsByType>& groups) {
        for (std::size_t i = 0; i < groups.size(); ++i) {
            checkPaths(ConfigParser::Join(ConfigParser::Index(field, i), "paths"), groups[i].paths);
        }
    };
    checkGroups("prefabPaths", config.prefabPaths);
    checkGroups("easyLevelsPaths", config.easyLevelsPaths);
    checkGroups("mediumLevelsPaths", config.mediumLevelsPaths);
    checkGroups("hardLevelsPaths", config.hardLevelsPaths);
    checkGroups("bonusStagesPaths", config.bonusStagesPaths);
    checkPaths("TESTPATHS", config.TESTPATHS);
    for (const auto& [field, path] : TribunePaths(config)) {
        if (!path.empty()) {
            checkPath(field, path);
        }
    }

    // Themes a level can have: every cycle's, and a fixed level's where prefabPaths tells it.
    std::set<StageType> levelThemes;
    if (config.generationLevelInfos.empty()) {
        report.Error("generationLevelInfos", "must hold at least one range", json::array());
    }
    for (std::size_t i = 0; i < config.generationLevelInfos.size(); ++i) {
        const Generator::GenerationLevelInfo& info = config.generationLevelInfos[i];
        const std::string field = ConfigParser::Index("generationLevelInfos", i);
        if (info.stagesTypes.empty()) {
            report.Error(ConfigParser::Join(field, "stagesTypes"), "must name at least one theme",
                         json::array());
        }
        if (info.changeTypeLevelsCount < 1) {
            report.Error(ConfigParser::Join(field, "changeTypeLevelsCount"), "must be at least 1",
                         info.changeTypeLevelsCount);
        }
        if (info.generationLevelInfos.empty()) {
            report.Error(ConfigParser::Join(field, "generationLevelInfos"),
                         "must hold at least one stage slot", json::array());
        }
        for (std::size_t s = 0; s < info.generationLevelInfos.size(); ++s) {
            const Generator::GenerationStageInfo& slot = info.generationLevelInfos[s];
            const std::string slotField =
                ConfigParser::Index(ConfigParser::Join(field, "generationLevelInfos"), s);
            const std::pair<const char*, int> weights[] = {{"easyStageWeight", slot.easyStageWeight},
                                                           {"mediumStageWeight", slot.mediumStageWeight},
                                                           {"hardStageWeight", slot.hardStageWeight}};
            for (const auto& [name, weight] : weights) {
                // Zero is allowed, even for all three weights: the sum is then 0, the draw gives
                // 0, and 0 <= 0 picks Easy.
                if (weight < 0) {
                    report.Error(ConfigParser::Join(slotField, name), "must not be negative", weight);
                }
            }
        }
        for (StageType type : info.stagesTypes) {
            // Two jobs in one call: it records the theme for the bonus check further down, and it
            // skips themes already examined, so a theme named by several ranges is reported once,
            // under the first of them.
            if (!levelThemes.insert(type).second) {
                continue;
            }
            // The weights are not consulted, so a theme needs paths in all three lists even where
            // a complexity has weight zero.
            const std::pair<const char*, const std::vector<StagesPathsByType>*> lists[] = {
                {"easyLevelsPaths", &config.easyLevelsPaths},
                {"mediumLevelsPaths", &config.mediumLevelsPaths},
                {"hardLevelsPaths", &config.hardLevelsPaths}};
            for (const auto& [name, list] : lists) {
                const StagesPathsByType* entry = Generator::GetStagesPathsByType(*list, type);
                if (!entry) {
                    report.Error(name,
                                 "has no entry of theme " + StageTypeName(type) + ", which " + field +
                                     ".stagesTypes names",
                                 json::array());
                } else if (entry->paths.empty()) {
                    report.Error(name, "the first entry of theme " + StageTypeName(type) + " has no paths",
                                 json::array());
                }
            }
        }
    }

    // Has to follow the loop over the ranges. Themes added here first would look already examined
    // there, and their complexity lists would go unchecked. Fixed levels themselves need no such
    // lists, as their paths are given.
    for (std::size_t i = 0; i < config.pregeneratedStages.size(); ++i) {
        const std::vector<std::string>& paths = config.pregeneratedStages[i].levelPaths;
        const std::string field =
            ConfigParser::Join(ConfigParser::Index("pregeneratedStages", i), "levelPaths");
        // Leaving the iteration here also protects `paths.front()` below, which needs a non-empty
        // list.
        if (paths.empty()) {
            report.Error(field, "a fixed level needs at least one path", PathsJson(paths));
            continue;
        }
        checkPaths(field, paths);
        for (const StagesPathsByType& group : config.prefabPaths) {
            // The theme of a fixed level is that of the first `prefabPaths` group containing its
            // first path, compared as an exact string. When no group has it, the level adds no
            // theme and no error is raised.
            if (std::find(group.paths.begin(), group.paths.end(), paths.front()) != group.paths.end()) {
                levelThemes.insert(group.type);
                break;
            }
        }
    }

    if (config.isTest && config.TESTPATHS.empty()) {
        report.Error("TESTPATHS", "test mode needs at least one path", json::array());
    }

    // A theme is left when the stored theme (Field at first, then a level's) differs from a level's.
    std::set<StageType> leavable;
    // Field is added because it is the stored theme before any other is saved. With levels only in
    // Beach, the stored theme can be Field or Beach, but only Field can be left, so a Field bonus
    // entry is needed although no level has that theme. With levels only in Field, nothing can be
    // left and the bonus list may be empty.
    std::set<StageType> canBeStored = levelThemes;
    canBeStored.insert(StageType::Field);
    for (StageType from : canBeStored) {
        // Pairs every stored theme with every level theme, whatever order the ranges put them in,
        // so a change to the order of the ranges needs no change here.
        for (StageType to : levelThemes) {
            if (to != from) {
                leavable.insert(from);
            }
        }
    }
    for (StageType type : leavable) {
        // The bonus stage is looked up by the theme being left, not the one being entered.
        const StagesPathsByType* entry = Generator::GetStagesPathsByType(config.bonusStagesPaths, type);
        if (!entry || entry->paths.empty()) {
            report.Error("bonusStagesPaths",
                         "needs a first entry with paths of theme " + StageTypeName(type) +
                             ", which can be left (themes of levels: " + Themes(levelThemes) + ")",
                         entry ? PathsJson(entry->paths) : json::array());
        }
    }
    return errors;
}

// Reports every named template that has no file under `contentRoot`. A path used in several lists
// is checked in each, so one absent file can give several lines, each pointing to a place that
// needs correcting.
std::vector<std::string> GeneratorConfigLoader::MissingTemplates(const Generator::Config& config,
                                                                 const std::string& file,
                                                                 const std::string& contentRoot) {
    std::vector<std::string> errors;
    ConfigParser report(file, errors);
    const auto checkOne = [&](const std::string& field, const std::string& path) {
        const std::optional<std::string> resource = engine::TemplatePath::ToResourcePath(path);
        // No error here, as `Validate` has already reported such a path with its reason.
        if (!resource) {
            return;
        }
        // The extension is joined to the resource name before the `/` is applied; adding it with
        // another `/` would make it a path component of its own.
        const std::filesystem::path templateFile = std::filesystem::path(contentRoot) / "resources" /
                                                   (*resource + std::string(engine::TemplatePath::EXTENSION));
        std::error_code error;
        // The overload with an error code does not throw. A file that cannot be examined, for
        // instance for lack of access rights, gives false and is reported like an absent one.
        if (!std::filesystem::is_regular_file(templateFile, error)) {
            report.Error(field, "no template file " + templateFile.string(), path);
        }
    };
    const auto check = [&](const std::string& field, const std::vector<std::string>& paths) {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            checkOne(ConfigParser::Index(field, i), paths[i]);
        }
    };
    const std::pair<const char*, const std::vector<StagesPathsByType>*> lists[] = {
        {"prefabPaths", &config.prefabPaths},
        {"easyLevelsPaths", &config.easyLevelsPaths},
        {"mediumLevelsPaths", &config.mediumLevelsPaths},
        {"hardLevelsPaths", &config.hardLevelsPaths},
        {"bonusStagesPaths", &config.bonusStagesPaths}};
    for (const auto& [name, groups] : lists) {
        for (std::size_t g = 0; g < groups->size(); ++g) {
            check(ConfigParser::Join(ConfigParser::Index(name, g), "paths"), (*groups)[g].paths);
        }
    }
    for (std::size_t i = 0; i < config.pregeneratedStages.size(); ++i) {
        check(ConfigParser::Join(ConfigParser::Index("pregeneratedStages", i), "levelPaths"),
              config.pregeneratedStages[i].levelPaths);
    }
    // Checked even when `isTest` is off, so switching test mode on later does not bring up absent
    // files.
    check("TESTPATHS", config.TESTPATHS);
    for (const auto& [field, path] : TribunePaths(config)) {
        if (!path.empty()) {
            checkOne(field, path);
        }
    }
    return errors;
}
