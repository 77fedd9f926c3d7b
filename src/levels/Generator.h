#pragma once

#include "common/StageComplexityType.h"
#include "common/StageType.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/EventSink.h"
#include "engine/core/Object.h"
#include "engine/core/RandomStream.h"
#include "engine/core/StaticEvent.h"
#include "levels/StagesPathsByType.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace platform {
class IKeyValueStore;
}

class ILevelInstantiation;
class Stage;

/// Decides, for every level, which stage templates make it up, its theme, whether it is a bonus
/// level and which stage holds a key, and keeps in the key-value store what lets a level played
/// again after a loss be rebuilt the same and lets themes, bonus levels and keys carry on across runs.
/// Loading and placing the templates is the `ILevelInstantiation` it is given. Lives in the game
/// scene for the whole game; main thread only.
class Generator : public engine::Component {
public:
    /// Store key of `LastCompletedStageType`.
    static constexpr const char* LAST_STAGE_TYPE_NUMBER = "last_stage_type_number";
    /// Store key of `LastGeneratedStageType`.
    static constexpr const char* LAST_GENERATED_WITHOUT_BONUS_STAGE_TYPE_NUMBER =
        "last_generated_stage_type_number";
    /// Store key of `LastLevelWithCollectedGameKey`.
    static constexpr const char* LAST_LEVEL_WITH_GAME_KEY = "last_game_key_level";
    /// Store key of `LastLevelNumberWithKey`.
    static constexpr const char* LAST_LEVEL_NUMBER_WITH_KEY = "key_level_number";
    /// Store key of `LastStageNumberWithKey`.
    static constexpr const char* LAST_STAGE_NUMBER_WITH_KEY = "key_stage_number";
    /// Middle part of a saved-stage key: level number, this, stage index ("12_current_last_stage_number_2").
    static constexpr const char* CURRENT_LAST_STAGE_NUMBER_PREFIX = "_current_last_stage_number_";

    /// The chances of the three complexities for one stage slot.
    struct GenerationStageInfo {
        /// Chances of an easy, a medium and a hard template for the slot; not negative.
        int easyStageWeight = 0;
        /// See `easyStageWeight`.
        int mediumStageWeight = 0;
        /// See `easyStageWeight`.
        int hardStageWeight = 0;

        /// Draws r in [0, E + M + H) (0 when the sum is 0): Easy when r <= E, else Medium when
        /// r - E <= M, else Hard. One draw from `random`.
        StageComplexityType GetLevelTypeByWeight(engine::RandomStream& random) const;
    };

    /// One range of level numbers (fromNumber <= level number < toNumber) and how its levels are built.
    struct GenerationLevelInfo {
        /// First level number of the range; the theme cycle starts here.
        int fromNumber = 0;
        /// First level number after the range.
        int toNumber = 0;
        /// How many consecutive level numbers keep one theme; at least 1.
        int changeTypeLevelsCount = 4;
        /// The theme cycle of the range; not empty.
        std::vector<StageType> stagesTypes;
        /// One entry per stage slot, in stage order: the number of stages of every level in the range.
        std::vector<GenerationStageInfo> generationLevelInfos;
    };

    /// A fixed level; entry i of `pregeneratedStages` is level number i.
    struct PregeneratedStages {
        /// The editor's label of the level; nothing reads it.
        int stageNumber = 0;
        /// Stored template paths of the level's stages, in order; not empty.
        std::vector<std::string> levelPaths;
    };

    /// The scene data of the generator (content/tuning/generator.json), read-only at run time.
    struct Config {
        /// Every valid template by theme; a saved path outside these is never reused.
        std::vector<StagesPathsByType> prefabPaths;
        /// The templates of each complexity by theme.
        std::vector<StagesPathsByType> easyLevelsPaths;
        /// See `easyLevelsPaths`.
        std::vector<StagesPathsByType> mediumLevelsPaths;
        /// See `easyLevelsPaths`.
        std::vector<StagesPathsByType> hardLevelsPaths;
        /// Bonus-stage templates by theme.
        std::vector<StagesPathsByType> bonusStagesPaths;
        /// The fixed levels; entry i is level number i.
        std::vector<PregeneratedStages> pregeneratedStages;
        /// The ranges, searched in order; the last one also governs every level beyond all ranges.
        std::vector<GenerationLevelInfo> generationLevelInfos;
        /// No key below this level number.
        int minLevelNumberForKeys = 0;
        /// Level numbers to wait after a collected key before the next one is placed.
        int minGamesCountForKey = 0;
        /// Test mode: every level is `TESTPATHS`, bonus when `isTestBonus`.
        bool isTest = false;
        /// The bonus flag of every level in test mode.
        bool isTestBonus = false;
        /// The paths of every level in test mode.
        std::vector<std::string> TESTPATHS;
        /// Stored template path of the stand put beside every field stage but the level's last; empty
        /// for none.
        std::string fieldTribunePrefab;
        /// Stored template path of the stand put beside a field stage that ends the level; empty for none.
        std::string lastFieldTribunePrefab;
    };

    /// Uses `configuration` (nullopt when the content could not be loaded: every level then logs an
    /// error and comes out empty), builds through `levelInstantiation` and persists in `keyValueStore`
    /// (nullptr: the process's store). Neither pointer is owned; both must outlive the generator.
    explicit Generator(std::optional<Config> configuration, ILevelInstantiation* levelInstantiation = nullptr,
                       platform::IKeyValueStore* keyValueStore = nullptr);

    /// The configuration, or nullptr when none was valid.
    const Config* GetConfig() const { return config ? &*config : nullptr; }
    /// Replaces the instantiation side (not owned).
    void SetLevelInstantiation(ILevelInstantiation* value) { instantiation = value; }
    /// Subscribes the key-collected (`Stage::OnGameKeyCollected`) and level-completed
    /// (`Level::OnLevelComplete(isBonusLevel, coinsCount)`) handlers; they stay until the generator
    /// is destroyed. A second call replaces the first subscriptions.
    void ConnectEvents(engine::EventSink<> onGameKeyCollected, engine::EventSink<bool, int> onLevelComplete);

    /// Raised by `ResetStage` with the stage built in place of the old one, once it stands in the
    /// generator's stage list; the level puts it in its own list at the current stage index.
    static inline engine::StaticEvent<Generator, Stage&> OnStageReset;

    /// Tears the current level down: its stages and stands go (at the end of the frame), the combined
    /// ground is emptied and the next level starts at z = 0. Called by the level manager before every
    /// new level.
    void ResetGenerator();
    /// Rebuilds stage `stageNumber` of the current level in place from its template, with the key
    /// again only when one lay on it uncollected, and raises `OnStageReset` with the new stage. Called
    /// by the level manager when the player continues after a loss. A number outside the level is
    /// logged and ignored.
    void ResetStage(int stageNumber);

    /// Builds the level of `levelNumber` and sets `isBonus`: test mode, else the held pre-generated
    /// level when it is this number, else a fresh selection; then pre-generates the next level
    /// (unless one is held), saves the paths, builds the ground and places the key. Returns the stages.
    const std::vector<engine::Ref<Stage>>& GenerateAndInstantiateLevel(int levelNumber, bool& isBonus);

    /// The template paths of level `levelNumber`: a fixed level, the saved paths of a level built
    /// before, or a fresh draw; replaced by one bonus path (and `isBonus` set) when `canGenerateBonus`
    /// and the level's theme differs from `lastCompletedStageType`. Sets `NewStageType` and the
    /// persisted `LastGeneratedStageType` to the level's theme. The draws come from `LevelRandom`, so
    /// a seed gives a level number the same stages whatever else the run drew before.
    std::vector<std::string> GenerateLevel(int levelNumber, int lastCompletedStageType, bool canGenerateBonus,
                                           bool& isBonus);
    /// The random sequence of level `levelNumber`'s stages under the current seed (`Random::Seed`).
    static engine::RandomStream LevelRandom(int levelNumber);
    /// Index of the first range holding `levelNumber`, else the last index (-1 with no ranges).
    int GetGenerateListNumber(int levelNumber) const;
    /// The saved path of stage `stageNumber` of level `levelNumber` with `success` true, or "" with
    /// `success` false when none is saved.
    std::string GetLevelNameInList(int levelNumber, int stageNumber, bool& success) const;
    /// The theme of `levelNumber` in `info`'s cycle: each theme held for `changeTypeLevelsCount`
    /// level numbers counted from `fromNumber`; `stagesTypes[0]` at or below `fromNumber`.
    static StageType GetStageTypeForInfinityLevels(const GenerationLevelInfo& info, int levelNumber);
    /// Places the key on one key-anchored stage of the level just built, unless the thresholds keep
    /// it away; a level built again gets it on the same candidate.
    void TryGenerateGameKey(int levelNumber);
    /// Saves the template path of every stage of the level just built under `levelNumber` and deletes
    /// the saved paths of `levelNumber - 1`.
    void SaveThisLastLevel(int levelNumber);
    /// The store key of the saved path of stage `stageIndex` of level `levelNumber`.
    static std::string SavedStageKey(int levelNumber, int stageIndex);

    /// First entry of `type` in `list`, or nullptr.
    static const StagesPathsByType* GetStagesPathsByType(const std::vector<StagesPathsByType>& list,
                                                         StageType type);
    /// First entry of `type` in `list`, editable, or nullptr.
    static StagesPathsByType* GetStagesPathsByType(std::vector<StagesPathsByType>& list, StageType type);
    /// Appends `path` to the first entry of `type`, adding an entry with no paths first when missing.
    static void AddPathInStagePaths(std::vector<StagesPathsByType>& list, StageType type,
                                    const std::string& path);

    /// The theme the player has moved on to (stored; Field when absent or not a theme).
    int LastCompletedStageType() const;
    /// Stores `LastCompletedStageType`.
    void SetLastCompletedStageType(int value);
    /// Theme of the most recently generated level (stored; Field when absent or not a theme).
    int LastGeneratedStageType() const;
    /// Stores `LastGeneratedStageType`.
    void SetLastGeneratedStageType(int value);
    /// Level number on which a key was last collected (stored, 0 when absent).
    int LastLevelWithCollectedGameKey() const;
    /// Stores `LastLevelWithCollectedGameKey`.
    void SetLastLevelWithCollectedGameKey(int value);
    /// Level number for which a key was last placed (stored, -1 when absent).
    int LastLevelNumberWithKey() const;
    /// Stores `LastLevelNumberWithKey`.
    void SetLastLevelNumberWithKey(int value);
    /// Index among that level's candidate stages of the stage holding the key (stored, -1 when absent).
    int LastStageNumberWithKey() const;
    /// Stores `LastStageNumberWithKey`.
    void SetLastStageNumberWithKey(int value);

    /// The theme computed by the latest `GenerateLevel`.
    StageType NewStageType() const { return newStageType; }
    /// The level number for which a key was last placed in this run.
    int KeyLevelNumber() const { return keyLevelNumber; }
    /// Number of the pre-generated next level (-1 before the first). None of it is persisted.
    int NextLevelNumber() const { return nextLevelNumber; }
    /// Paths of the pre-generated next level (empty when none is held).
    const std::vector<std::string>& NextGeneratedStagesPaths() const { return nextGeneratedStagesPaths; }
    /// Bonus flag of the pre-generated next level.
    bool IsNextLevelBonus() const { return isNextLevelBonus; }
    /// Every path of `prefabPaths`, the set of known templates.
    const std::unordered_set<std::string>& AllPrefabPaths() const { return allPrefabPaths; }

private:
    void Stage_OnGameKeyCollected();
    void Level_OnLevelComplete(bool isBonusLevel, int coinsCount);
    // The saved paths of every slot of the level when all are saved and known, else nullopt.
    std::optional<std::vector<std::string>> SavedLevel(int levelNumber, std::size_t slotCount) const;
    std::vector<std::string> DrawLevel(const GenerationLevelInfo& info, int levelNumber,
                                       engine::RandomStream& random) const;
    int ReadInt(const char* key, int defaultValue) const;
    int ReadStageType(const char* key) const;
    void WriteInt(const char* key, int value);

    std::optional<Config> config;
    ILevelInstantiation* instantiation = nullptr;
    platform::IKeyValueStore* store = nullptr;
    std::unordered_set<std::string> allPrefabPaths;

    StageType newStageType = StageType::Field;
    int keyLevelNumber = 0;
    int nextLevelNumber = -1;
    std::vector<std::string> nextGeneratedStagesPaths;
    bool isNextLevelBonus = false;
    // Level number of a bonus level built and not yet completed, else -1: building that number again
    // (a restart) gives the bonus level again instead of the regular level pre-generated after it.
    int unfinishedBonusLevelNumber = -1;

    engine::Connection gameKeyCollectedConnection;
    engine::Connection levelCompleteConnection;
};
