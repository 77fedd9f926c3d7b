/*
 * Checks a content folder by running the game's own loaders and readers over it and gathering
 * their complaints as lines of text. Run points the engine's content folder and its Resources
 * system at the folder, lets one Checker make its four passes, puts both settings back and drops
 * repeated lines. The passes share one list of breaches and one cache of loaded templates, so a
 * template asked for again under the same path is neither loaded nor reported twice. Main prints
 * the lines and turns them into an exit status.
 */
#include "app/ContentCheck.h"

#include "app/GameComponentTypes.h"
#include "ball/AimSettings.h"
#include "ball/BallSettings.h"
#include "ball/BezieControllSettings.h"
#include "ball/CameraFollowerSettings.h"
#include "characters/HumanContent.h"
#include "characters/PlayerAnimationSettings.h"
#include "characters/RagdollSettings.h"
#include "common/StageComplexityType.h"
#include "engine/core/DataReader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/TemplatePath.h"
#include "levels/BonusStage.h"
#include "levels/GeneratorConfigLoader.h"
#include "levels/LevelSettings.h"
#include "levels/Stage.h"
#include "levels/ThemeLooks.h"
#include "services/NotificationManager.h"
#include "services/SoundManager.h"
#include "services/Taptics.h"
#include "shop/TamroShopGoods.h"
#include "shop/TamroShopSettings.h"
#include "ui/UiSettings.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace app {

namespace {

namespace fs = std::filesystem;

// What the root of a stage template says about itself.
struct StageFacts {
    bool isStage = false;
    // Set when the root was read as a BonusStage; Groups compares it with the kind of list that
    // names the template.
    bool isBonus = false;
    StageType type = StageType::Field;
    StageComplexityType complexity = StageComplexityType::None;
};

// The state of one check. Load hands Resources paths without the content root, so the root must be
// set there before a pass runs, and the Resources object must outlive the Checker.
class Checker {
public:
    Checker(std::string root, engine::Resources& loader) : contentRoot(std::move(root)), resources(loader) {}

    // Loads every .prefab file at any depth below resources, whether or not the generator
    // configuration names it.
    void Templates() {
        const fs::path folder = fs::path(contentRoot) / "resources";
        if (!fs::is_directory(folder)) {
            Breach(folder.string() + ": no resources folder");
            return;
        }
        std::vector<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() == ".prefab") {
                // The path is made relative to resources and loses its extension, so
                // resources/a/b.prefab becomes "a/b". The generic form has forward slashes on
                // every platform.
                fs::path relative = fs::relative(entry.path(), folder);
                relative.replace_extension();
                paths.push_back(relative.generic_string());
            }
        }
        // Directory iteration has no fixed order; sorting keeps the breaches in the same order
        // from run to run.
        std::sort(paths.begin(), paths.end());
        for (const std::string& path : paths) {
            Load(path);
        }
    }

    // Reads the .json files that lie directly in the tuning folder; unlike the template pass it
    // does not go into subfolders.
    void DataFiles() {
        const fs::path folder = fs::path(contentRoot) / "tuning";
        if (!fs::is_directory(folder)) {
            Breach(folder.string() + ": no tuning folder");
            return;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            // The parsed value is dropped on purpose: the reader is given the breach list, and
            // only what it adds there counts here.
            engine::DataReader(file.string(), breaches).ReadFile();
        }
        // The looks file may be absent without a breach. When present it is read a second time and
        // parsed for its content, so a problem in it can be listed twice until Run drops the
        // repeat.
        const std::string looks = (folder / "theme_looks.json").string();
        if (fs::exists(looks)) {
            if (std::optional<nlohmann::json> root = engine::DataReader(looks, breaches).ReadFile()) {
                ThemeLooks::Parse(*root, looks, breaches);
            }
        }
    }

    // The game's own readers of its tuning files, from the content folder in use; each reports its
    // problems as error lines of the log.
    void Settings() {
        // The readers are given no breach list, so an observer of the log turns their error lines
        // into breaches for the length of this method. Lines of other kinds are ignored.
        const auto previous =
            engine::Log::SetObserver([this](engine::Log::Kind kind, const std::string& line) {
                if (kind == engine::Log::Kind::Error) {
                    Breach(line);
                }
            });
        // The results of these calls are not used; they are made for the errors they log.
        LevelSettings::Load();
        LevelManagerSettings::Load();
        BallSettings::Load();
        AimSettings::Load();
        CameraFollowerSettings::Load();
        BezieControllSettings::Load();
        PlayerAnimationSettings::Load();
        RagdollSettings::Load();
        Ui::UiSettings::Load();
        NotificationManager::Settings::Load();
        SoundManager::Settings::Load();
        Taptics::Settings::Load();
        Shop::TamroShopSettings::LoadFile(Shop::TamroShopSettings::DefaultPath());
        // HumanContent is loaded from the goods, so its check is left out when the goods file did
        // not load.
        if (std::shared_ptr<Shop::TamroShopGoods> goods =
                Shop::TamroShopGoods::LoadFile(Shop::TamroShopGoods::DefaultPath())) {
            HumanContent::Load(goods);
        }
        // The observer captures this Checker, so it has to be replaced before the Checker is
        // destroyed.
        engine::Log::SetObserver(previous);
    }

    // Checks the generator configuration in steps, each needing the one before: the file must read
    // as JSON, then as a configuration, and only then are its paths followed to their templates.
    void Generator() {
        const std::string file = (fs::path(contentRoot) / GeneratorConfigLoader::FILE).string();
        std::optional<nlohmann::json> root = engine::DataReader(file, breaches).ReadFile();
        if (!root) {
            return;
        }
        std::optional<Generator::Config> config = GeneratorConfigLoader::Read(*root, file, breaches);
        if (!config) {
            return;
        }
        const std::vector<std::string> missing =
            GeneratorConfigLoader::MissingTemplates(*config, file, contentRoot);
        breaches.insert(breaches.end(), missing.begin(), missing.end());

        // The last two arguments say what a list demands: a complexity, or nullopt for any, and
        // whether its stages must be bonus stages. With no complexity and no bonus demand,
        // prefabPaths accepts both kinds of stage and checks only the theme.
        Groups(file, "prefabPaths", config->prefabPaths, std::nullopt, false);
        Groups(file, "easyLevelsPaths", config->easyLevelsPaths, StageComplexityType::Easy, false);
        Groups(file, "mediumLevelsPaths", config->mediumLevelsPaths, StageComplexityType::Medium, false);
        Groups(file, "hardLevelsPaths", config->hardLevelsPaths, StageComplexityType::Hard, false);
        Groups(file, "bonusStagesPaths", config->bonusStagesPaths, std::nullopt, true);
        // Fixed levels and TESTPATHS carry no theme or complexity to compare with, so their paths
        // need only lead to a stage.
        for (std::size_t i = 0; i < config->pregeneratedStages.size(); ++i) {
            const std::vector<std::string>& paths = config->pregeneratedStages[i].levelPaths;
            const std::string field =
                engine::DataReader::Join(engine::DataReader::Index("pregeneratedStages", i), "levelPaths");
            for (std::size_t p = 0; p < paths.size(); ++p) {
                Stage(file, engine::DataReader::Index(field, p), paths[p]);
            }
        }
        for (std::size_t p = 0; p < config->TESTPATHS.size(); ++p) {
            Stage(file, engine::DataReader::Index("TESTPATHS", p), config->TESTPATHS[p]);
        }
        // Pairs each stand path with its field name for the message. The pointers refer into
        // config, which lives to the end of this method.
        const std::pair<const char*, const std::string*> stands[] = {
            {"fieldTribunePrefab", &config->fieldTribunePrefab},
            {"lastFieldTribunePrefab", &config->lastFieldTribunePrefab}};
        for (const auto& [field, path] : stands) {
            // An empty stand path is a breach of its own, since there is no template whose loading
            // could fail.
            if (path->empty()) {
                Breach(file + ": " + field + ": no stand template, so field stages have no stands");
            } else if (std::optional<std::string> resource = engine::TemplatePath::ToResourcePath(*path)) {
                Load(*resource);
            }
        }
    }

    // Filled by all passes and by the readers they call; Run moves the lines out after the last
    // pass.
    std::vector<std::string> breaches;

private:
    void Breach(std::string line) { breaches.push_back(std::move(line)); }

    // Loads a template once; false (reported once) when it does not load.
    std::shared_ptr<const engine::Template> Load(const std::string& resourcePath) {
        // A failed load is cached as a null pointer. The search finds that entry too, so a broken
        // template named by five lists is tried once and gives one breach from here.
        if (const auto it = loaded.find(resourcePath); it != loaded.end()) {
            return it->second;
        }
        engine::TemplateResult result = resources.Load(resourcePath);
        if (!result) {
            Breach(result.error);
        }
        return loaded[resourcePath] = result.asset;
    }

    // Resolves a configured path to a template and reads what its root says. The result is nullopt
    // when the path is no resource path, the template does not load or the root is no stage; file
    // and field only serve the message.
    std::optional<StageFacts> Facts(const std::string& file, const std::string& field,
                                    const std::string& path) {
        std::optional<std::string> resource = engine::TemplatePath::ToResourcePath(path);
        if (!resource) {
            // The loader reports paths that are not stored template paths.
            return std::nullopt;
        }
        std::shared_ptr<const engine::Template> prefab = Load(*resource);
        if (!prefab) {
            return std::nullopt;
        }
        StageFacts facts;
        BonusStage bonus;
        ::Stage stage;
        // BonusStage is tried first, so a root that can be read as both counts as a bonus stage.
        // Swapping the two branches could lose that distinction.
        if (prefab->ReadRootFields(bonus)) {
            facts = {true, true, bonus.Type(), bonus.GetStageComplexityType()};
        } else if (prefab->ReadRootFields(stage)) {
            facts = {true, false, stage.Type(), stage.GetStageComplexityType()};
        } else {
            Breach(file + ": " + field + ": \"" + path + "\" holds no Stage at its root");
            return std::nullopt;
        }
        return facts;
    }

    // For paths with no further demands: the facts are dropped, and the breaches added while
    // finding them are the result.
    void Stage(const std::string& file, const std::string& field, const std::string& path) {
        Facts(file, field, path);
    }

    // Holds each path of a list to the theme of its group and to the demands of the list. The
    // checks are independent, so an Easy stage in the hard list under a wrong theme gives two
    // breaches.
    void Groups(const std::string& file, const char* list, const std::vector<StagesPathsByType>& groups,
                std::optional<StageComplexityType> complexity, bool bonus) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const std::string groupField = engine::DataReader::Index(list, g);
            for (std::size_t p = 0; p < groups[g].paths.size(); ++p) {
                const std::string& path = groups[g].paths[p];
                const std::string field =
                    engine::DataReader::Index(engine::DataReader::Join(groupField, "paths"), p);
                std::optional<StageFacts> facts = Facts(file, field, path);
                // There is nothing to compare without facts, but the remaining paths of the group
                // are still checked.
                if (!facts) {
                    continue;
                }
                const std::string at = file + ": " + field + ": \"" + path + "\" ";
                if (facts->type != groups[g].type) {
                    Breach(at + "is a " + StageTypeName(facts->type) + " stage in the group of theme " +
                           StageTypeName(groups[g].type));
                }
                if (complexity && facts->complexity != *complexity) {
                    Breach(at + "is of complexity " + StageComplexityTypeName(facts->complexity) +
                           " in the " + StageComplexityTypeName(*complexity) + " list");
                }
                if (bonus && !facts->isBonus) {
                    Breach(at + "holds a Stage, not a BonusStage");
                }
                // The complexity condition limits this to the easy, medium and hard lists;
                // prefabPaths passes none.
                if (!bonus && complexity && facts->isBonus) {
                    Breach(at + "holds a BonusStage, which only the bonus list may name");
                }
            }
        }
    }

    std::string contentRoot;
    engine::Resources& resources;
    // Keyed by resource path; a null value marks a template that was tried and failed.
    std::map<std::string, std::shared_ptr<const engine::Template>> loaded;
};

}

std::vector<std::string> ContentCheck::Run(const std::string& contentRoot) {
    // The component types are registered before the first template is loaded, since the stage
    // checks read template roots as such types.
    GameComponentTypes::Register();
    engine::Resources* resources =
        engine::Engine::Current() ? engine::Engine::Current()->GetSystem<engine::Resources>() : nullptr;
    // This early answer is itself a line, so Main counts it as a problem and returns 1 rather than
    // reporting unchecked content as sound.
    if (!resources) {
        return {"the content check needs a running engine with a Resources system"};
    }
    // The tuning readers find their files through the content folder, so it is this one meanwhile.
    const std::string previousFolder = engine::Paths::ContentFolder();
    engine::Paths::SetContentFolder(contentRoot);
    // Resources keeps a root of its own beside the content folder of Paths. Both must name the
    // same folder during the passes, and both old values are kept to be put back.
    const std::string previousRoot = resources->ContentRoot();
    resources->SetContentRoot(contentRoot);
    Checker checker(contentRoot, *resources);
    checker.Templates();
    checker.DataFiles();
    checker.Settings();
    checker.Generator();
    resources->SetContentRoot(previousRoot);
    engine::Paths::SetContentFolder(previousFolder);
    // A broken file is read by more than one reader; it is named once.
    std::vector<std::string> lines;
    // The set only remembers what was seen while the vector keeps the order of discovery: A, B, A
    // becomes A, B. The set stores its own copy, so the line can be moved afterwards.
    std::set<std::string> seen;
    for (std::string& line : checker.breaches) {
        if (seen.insert(line).second) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

int ContentCheck::Main(const std::string& contentRoot, std::FILE* out) {
    const std::vector<std::string> breaches = Run(contentRoot);
    for (const std::string& line : breaches) {
        std::fprintf(out, "%s\n", line.c_str());
    }
    if (breaches.empty()) {
        std::fprintf(out, "content in %s: sound\n", contentRoot.c_str());
    } else {
        std::fprintf(out, "content in %s: %zu problem(s)\n", contentRoot.c_str(), breaches.size());
    }
    std::fflush(out);
    return breaches.empty() ? 0 : 1;
}

}
