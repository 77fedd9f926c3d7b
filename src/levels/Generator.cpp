/*
 * Chooses the stage templates of each level, has `instantiation` build them, and prepares the
 * following level ahead of time. Paths come from the fixed list, from the stages saved for that
 * level, or from a random draw seeded by the level number. When the theme changes, a bonus level
 * of the old theme is put in front and shares its number with the regular level after it. Themes,
 * key placement and saved stages live in the key-value store, so they carry over between runs.
 * `ConnectEvents` must be called for completions and key pick-ups to reach this bookkeeping.
 */
#include "levels/Generator.h"

#include "engine/core/Log.h"
#include "levels/ILevelInstantiation.h"
#include "platform/IKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/StoredCounter.h"

#include <algorithm>

namespace {

// Static, because callers receive a reference that must stay valid after the call.
const std::vector<engine::Ref<Stage>>& NoStages() {
    static const std::vector<engine::Ref<Stage>> none;
    return none;
}

// Names the configuration list in the error message of `DrawLevel`.
const char* ComplexityName(StageComplexityType type) {
    switch (type) {
    case StageComplexityType::Easy:
        return "easyLevelsPaths";
    case StageComplexityType::Medium:
        return "mediumLevelsPaths";
    case StageComplexityType::Hard:
        return "hardLevelsPaths";
    case StageComplexityType::None:
        break;
    }
    return "none";
}

}

StageComplexityType Generator::GenerationStageInfo::GetLevelTypeByWeight(engine::RandomStream& random) const {
    const int r = random.Range(0, easyStageWeight + mediumStageWeight + hardStageWeight);
    if (r <= easyStageWeight) {
        return StageComplexityType::Easy;
    }
    if (r - easyStageWeight <= mediumStageWeight) {
        return StageComplexityType::Medium;
    }
    return StageComplexityType::Hard;
}

Generator::Generator(std::optional<Config> configuration, ILevelInstantiation* levelInstantiation,
                     platform::IKeyValueStore* keyValueStore)
    : config(std::move(configuration)), instantiation(levelInstantiation),
      store(keyValueStore ? keyValueStore : platform::PlatformServices::Current().store) {
    // Pools the paths of all themes, so that `SavedLevel` can reject a stored path the
    // configuration no longer lists. Reads the member, since the parameter has been moved from.
    if (config) {
        for (const StagesPathsByType& group : config->prefabPaths) {
            allPrefabPaths.insert(group.paths.begin(), group.paths.end());
        }
    }
}

// Without these subscriptions a finished bonus level would stay marked as unfinished, and asking
// for its number again would build the bonus level once more instead of the regular one held for
// it.
void Generator::ConnectEvents(engine::EventSink<> onGameKeyCollected,
                              engine::EventSink<bool, int> onLevelComplete) {
    gameKeyCollectedConnection = onGameKeyCollected.Subscribe([this] { Stage_OnGameKeyCollected(); });
    levelCompleteConnection = onLevelComplete.Subscribe(
        [this](bool isBonusLevel, int coinsCount) { Level_OnLevelComplete(isBonusLevel, coinsCount); });
}

const std::vector<engine::Ref<Stage>>& Generator::GenerateAndInstantiateLevel(int levelNumber,
                                                                              bool& isBonus) {
    if (!config) {
        engine::Log::Error("Generator: no valid configuration, level {} is not built", levelNumber);
        isBonus = false;
        return NoStages();
    }
    if (!instantiation) {
        engine::Log::Error("Generator: nothing instantiates stages, level {} is not built", levelNumber);
        isBonus = false;
        return NoStages();
    }
    // Test levels bypass `GenerateLevel`, so they leave the stored themes and the pre-generated
    // level untouched.
    if (config->isTest) {
        instantiation->InstantiateLevel(config->TESTPATHS);
        isBonus = config->isTestBonus;
    } else {
        // After a bonus level the next level held has the bonus level's number; only a completed
        // bonus level hands over to it, so a bonus level played again is not skipped with its coins.
        if (instantiation->HasPreloadedLevel() && levelNumber == nextLevelNumber &&
            levelNumber != unfinishedBonusLevelNumber) {
            instantiation->InstantiatePreloadedLevel(nextGeneratedStagesPaths);
            isBonus = isNextLevelBonus;
            nextGeneratedStagesPaths.clear();
        } else {
            // Compared with the last completed theme, which changes only when a bonus level is
            // finished. A bonus level that was lost therefore comes out as a bonus level again.
            const std::vector<std::string> paths =
                GenerateLevel(levelNumber, LastCompletedStageType(), true, isBonus);
            instantiation->InstantiateLevel(paths);
        }
        // A pre-generated level already held, as when a lost level is built again, stays as it is.
        if (nextGeneratedStagesPaths.empty()) {
            // A bonus level 12 is followed by the regular level 12, a regular level 12 by level
            // 13. The saturating add keeps the largest number from overflowing.
            nextLevelNumber = isBonus ? levelNumber : platform::StoredCounter::SaturatingAdd(levelNumber, 1);
            // The theme argument is read before the call overwrites it, so the next level is
            // compared with the one generated before it. Passing `!isBonus` prevents two bonus
            // levels in a row.
            nextGeneratedStagesPaths =
                GenerateLevel(nextLevelNumber, LastGeneratedStageType(), !isBonus, isNextLevelBonus);
            instantiation->PreloadNextLevel(nextGeneratedStagesPaths, levelNumber, isBonus);
        }
    }
    unfinishedBonusLevelNumber = isBonus ? levelNumber : -1;
    // With 10 fixed levels (0 to 9) saving starts at level 9. The cast comes before the
    // subtraction so that an empty list gives -1 and not a huge unsigned number.
    if (levelNumber >= static_cast<int>(config->pregeneratedStages.size()) - 1) {
        SaveThisLastLevel(levelNumber);
    }
    instantiation->CreateGroundMesh();
    // Needs the stages in place, since they are what is searched for a spot for the key.
    TryGenerateGameKey(levelNumber);
    instantiation->UnloadUnusedAssets();
    return instantiation->Stages();
}

void Generator::ResetGenerator() {
    if (instantiation) {
        instantiation->ResetGenerator();
    }
}

void Generator::ResetStage(int stageNumber) {
    if (!instantiation) {
        engine::Log::Error("Generator: nothing instantiates stages, stage {} is not rebuilt", stageNumber);
        return;
    }
    // Checked before the cast below, which would turn -1 into a huge index.
    if (stageNumber < 0) {
        engine::Log::Error("Generator: no stage {} to rebuild", stageNumber);
        return;
    }
    if (Stage* stage = instantiation->ResetStage(static_cast<std::size_t>(stageNumber))) {
        OnStageReset.Raise(*stage);
    }
}

// Returns the paths of the level, or a single bonus path with `isBonus` set when the theme differs
// from `lastCompletedStageType`. The regular paths are worked out first in either case, because
// the level's theme decides whether a bonus level is due. A missing or empty bonus list falls back
// to the regular paths.
std::vector<std::string> Generator::GenerateLevel(int levelNumber, int lastCompletedStageType,
                                                  bool canGenerateBonus, bool& isBonus) {
    isBonus = false;
    if (!config) {
        engine::Log::Error("Generator: no valid configuration, level {} has no stages", levelNumber);
        return {};
    }
    engine::RandomStream random = LevelRandom(levelNumber);
    std::vector<std::string> paths;
    StageType levelType = StageType::Field;
    if (levelNumber >= 0 && levelNumber < static_cast<int>(config->pregeneratedStages.size())) {
        paths = config->pregeneratedStages[static_cast<std::size_t>(levelNumber)].levelPaths;
        if (paths.empty()) {
            engine::Log::Error("Generator: fixed level {} has no stage paths", levelNumber);
        } else if (!instantiation) {
            engine::Log::Error("Generator: nothing loads templates, fixed level {} is taken as Field",
                               levelNumber);
        } else {
            // A fixed level stores no theme of its own; its first template supplies it.
            levelType = instantiation->TemplateStageType(paths.front());
        }
    } else {
        const int listNumber = GetGenerateListNumber(levelNumber);
        if (listNumber < 0) {
            engine::Log::Error("Generator: no generation ranges, level {} has no stages", levelNumber);
            return {};
        }
        const GenerationLevelInfo& info = config->generationLevelInfos[static_cast<std::size_t>(listNumber)];
        std::optional<std::vector<std::string>> saved =
            SavedLevel(levelNumber, info.generationLevelInfos.size());
        // Saved stages win over a new draw, so a level keeps its stages even if the configured
        // lists have changed since, as long as each saved path is still known.
        paths = saved ? std::move(*saved) : DrawLevel(info, levelNumber, random);
        levelType = GetStageTypeForInfinityLevels(info, levelNumber);
    }

    // Recorded even when a bonus path is returned below: this is the theme being entered, and
    // `Level_OnLevelComplete` stores it once the bonus level is finished.
    newStageType = levelType;
    SetLastGeneratedStageType(static_cast<int>(levelType));

    if (!canGenerateBonus || static_cast<int>(levelType) == lastCompletedStageType) {
        return paths;
    }
    const std::optional<StageType> leftType = StageTypeFromValue(lastCompletedStageType);
    // Looked up by the theme being left, not the one being entered.
    const StagesPathsByType* bonus =
        leftType ? GetStagesPathsByType(config->bonusStagesPaths, *leftType) : nullptr;
    if (!bonus) {
        // Without a bonus template the change of theme cannot be played; the regular level goes on.
        engine::Log::Error(
            "Generator: no bonusStagesPaths entry of theme {}, level {} is built without its bonus "
            "level",
            StageTypeName(static_cast<StageType>(lastCompletedStageType)), levelNumber);
        return paths;
    }
    if (bonus->paths.empty()) {
        engine::Log::Error("Count of bonus levels with type " + StageTypeName(*leftType) + "zero");
        return paths;
    }
    isBonus = true;
    const int index = random.Range(0, static_cast<int>(bonus->paths.size()));
    return {bonus->paths[static_cast<std::size_t>(index)]};
}

// Each level number gets its own stream, so the draws of one level never shift those of another,
// and rebuilding a level repeats its draws.
engine::RandomStream Generator::LevelRandom(int levelNumber) {
    return engine::RandomStream("level stages", levelNumber);
}

int Generator::GetGenerateListNumber(int levelNumber) const {
    if (!config) {
        return -1;
    }
    const auto& infos = config->generationLevelInfos;
    // Ranges include `fromNumber` and exclude `toNumber`, and the first match wins. With ranges
    // 10-30 and 30-60, level 30 gives index 1. Level 75 matches none and also gives 1, the last
    // range; an empty list gives -1.
    for (std::size_t i = 0; i < infos.size(); ++i) {
        if (infos[i].fromNumber <= levelNumber && levelNumber < infos[i].toNumber) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(infos.size()) - 1;
}

// `success` tells a stage that was never saved from one stored as an empty string.
std::string Generator::GetLevelNameInList(int levelNumber, int stageNumber, bool& success) const {
    const std::string key = SavedStageKey(levelNumber, stageNumber);
    success = store && store->HasKey(key);
    return success ? store->GetString(key) : std::string();
}

StageType Generator::GetStageTypeForInfinityLevels(const GenerationLevelInfo& info, int levelNumber) {
    if (info.stagesTypes.empty()) {
        engine::Log::Error("Generator: a generation range from level {} has no stagesTypes", info.fromNumber);
        return StageType::Field;
    }
    // A level below every range still lands here with the last range; without this check the
    // negative difference could produce a negative index.
    if (levelNumber <= info.fromNumber) {
        return info.stagesTypes.front();
    }
    // At least 1, so the division below cannot be by zero. With `fromNumber` 10, 5 levels per
    // theme and 3 themes, levels 10-14 use the first, level 15 the second (5 / 5 = 1), and level
    // 25 the first again (15 / 5 = 3, 3 % 3 = 0).
    const int perType = std::max(info.changeTypeLevelsCount, 1);
    const int count = static_cast<int>(info.stagesTypes.size());
    return info.stagesTypes[static_cast<std::size_t>(((levelNumber - info.fromNumber) / perType) % count)];
}

void Generator::TryGenerateGameKey(int levelNumber) {
    if (!config || !instantiation) {
        return;
    }
    if (levelNumber < config->minLevelNumberForKeys) {
        return;
    }
    // If the last key was collected on level 20 and `minGamesCountForKey` is 3, levels up to 23
    // get no key and level 24 is the first that can.
    if (levelNumber <= LastLevelWithCollectedGameKey() + config->minGamesCountForKey) {
        return;
    }
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < instantiation->StageCount(); ++i) {
        if (instantiation->IsGameKeyAvailable(i)) {
            candidates.push_back(i);
        }
    }
    if (candidates.empty()) {
        return;
    }
    // Drawn from the level's own key sequence (even when the stored index wins), so under one seed a
    // level's key lies on the same stage however the run got there, and the draw moves no other.
    engine::RandomStream random("level key", levelNumber);
    int index = random.Range(0, static_cast<int>(candidates.size()));
    // A level that already had a key when it was built before gets it back in the same place.
    if (levelNumber == LastLevelNumberWithKey()) {
        const int stored = LastStageNumberWithKey();
        if (stored >= 0 && stored < static_cast<int>(candidates.size())) {
            index = stored;
        } else {
            // Only a level rebuilt from other templates gets here; its key goes where the draw says.
            engine::Log::Info("Generator: stored key stage {} is not a key stage of level {}, drawn afresh",
                              stored, levelNumber);
        }
    }
    // Remembered for `Stage_OnGameKeyCollected`, which receives no level number.
    keyLevelNumber = levelNumber;
    instantiation->CreateGameKey(candidates[static_cast<std::size_t>(index)]);
    SetLastLevelNumberWithKey(levelNumber);
    // Stores the position among the candidates, not the stage number: with candidates 1 and 3, a
    // stored 1 means stage 3.
    SetLastStageNumberWithKey(index);
}

// Writes the stages of this level first and then removes those of the level before it, so the
// store does not grow as levels advance one by one.
void Generator::SaveThisLastLevel(int levelNumber) {
    if (!store) {
        engine::Log::Error("Generator: no key-value store, the stages of level {} are not saved",
                           levelNumber);
        return;
    }
    if (instantiation) {
        for (std::size_t i = 0; i < instantiation->StageCount(); ++i) {
            const std::string path = instantiation->StagePath(i);
            // A failed write is logged by the store; it is not reported as saved.
            if (store->SetString(SavedStageKey(levelNumber, static_cast<int>(i)), path)) {
                engine::Log::Info("Stage: " + path + " Saved");
            }
        }
    }
    // Stage indices are saved from 0 without gaps, so the first missing key ends the list.
    for (int i = 0;; ++i) {
        const std::string key = SavedStageKey(levelNumber - 1, i);
        if (!store->HasKey(key)) {
            break;
        }
        store->DeleteKey(key);
    }
}

// Saving, loading and deleting all build their keys here; with a changed format, stages already
// stored would no longer be found.
std::string Generator::SavedStageKey(int levelNumber, int stageIndex) {
    return std::to_string(levelNumber) + CURRENT_LAST_STAGE_NUMBER_PREFIX + std::to_string(stageIndex);
}

// The first entry of the theme wins. The pointer refers into `list` and is invalid once the vector
// reallocates.
const StagesPathsByType* Generator::GetStagesPathsByType(const std::vector<StagesPathsByType>& list,
                                                         StageType type) {
    for (const StagesPathsByType& entry : list) {
        if (entry.type == type) {
            return &entry;
        }
    }
    return nullptr;
}

StagesPathsByType* Generator::GetStagesPathsByType(std::vector<StagesPathsByType>& list, StageType type) {
    for (StagesPathsByType& entry : list) {
        if (entry.type == type) {
            return &entry;
        }
    }
    return nullptr;
}

void Generator::AddPathInStagePaths(std::vector<StagesPathsByType>& list, StageType type,
                                    const std::string& path) {
    StagesPathsByType* entry = GetStagesPathsByType(list, type);
    if (!entry) {
        // Uses the reference returned by `emplace_back`, which is valid even if adding the entry
        // moved the others.
        entry = &list.emplace_back(StagesPathsByType{type, {}});
    }
    entry->paths.push_back(path);
}

int Generator::LastCompletedStageType() const {
    return ReadStageType(LAST_STAGE_TYPE_NUMBER);
}
void Generator::SetLastCompletedStageType(int value) {
    WriteInt(LAST_STAGE_TYPE_NUMBER, value);
}
// Also covers levels generated ahead, so it can be one theme further than the last completed one.
int Generator::LastGeneratedStageType() const {
    return ReadStageType(LAST_GENERATED_WITHOUT_BONUS_STAGE_TYPE_NUMBER);
}
void Generator::SetLastGeneratedStageType(int value) {
    WriteInt(LAST_GENERATED_WITHOUT_BONUS_STAGE_TYPE_NUMBER, value);
}
// The default 0 makes the waiting gap count from level 0 until a first key is collected.
int Generator::LastLevelWithCollectedGameKey() const {
    return ReadInt(LAST_LEVEL_WITH_GAME_KEY, 0);
}
void Generator::SetLastLevelWithCollectedGameKey(int value) {
    WriteInt(LAST_LEVEL_WITH_GAME_KEY, value);
}
// The default -1 matches no level from 0 up, so the first key is always placed by the draw.
int Generator::LastLevelNumberWithKey() const {
    return ReadInt(LAST_LEVEL_NUMBER_WITH_KEY, -1);
}
void Generator::SetLastLevelNumberWithKey(int value) {
    WriteInt(LAST_LEVEL_NUMBER_WITH_KEY, value);
}
int Generator::LastStageNumberWithKey() const {
    return ReadInt(LAST_STAGE_NUMBER_WITH_KEY, -1);
}
void Generator::SetLastStageNumberWithKey(int value) {
    WriteInt(LAST_STAGE_NUMBER_WITH_KEY, value);
}

// The gap before the next key starts at the level where this one was collected; a key left behind
// does not restart it.
void Generator::Stage_OnGameKeyCollected() {
    SetLastLevelWithCollectedGameKey(keyLevelNumber);
}

// Finishing a bonus level settles the change of theme: the regular level held under the same
// number may now be used, and the new theme counts as completed, so no second bonus level is due
// for it.
void Generator::Level_OnLevelComplete(bool isBonusLevel, int /*coinsCount*/) {
    if (isBonusLevel) {
        unfinishedBonusLevelNumber = -1;
        SetLastCompletedStageType(static_cast<int>(newStageType));
    }
    if (instantiation) {
        instantiation->ClearLoadedPrefabs();
    }
}

// All or nothing: one missing or unknown path discards the whole saved level, and the caller draws
// it afresh. No slots also counts as not saved, since the loop would otherwise report an empty
// level as found.
std::optional<std::vector<std::string>> Generator::SavedLevel(int levelNumber, std::size_t slotCount) const {
    if (slotCount == 0) {
        return std::nullopt;
    }
    std::vector<std::string> paths;
    for (std::size_t s = 0; s < slotCount; ++s) {
        bool success = false;
        std::string path = GetLevelNameInList(levelNumber, static_cast<int>(s), success);
        if (!success || !allPrefabPaths.contains(path)) {
            return std::nullopt;
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

// Each slot draws a complexity and then a path from the same stream, so the order of draws is part
// of the result: adding or moving one changes the stages of levels not yet saved.
std::vector<std::string> Generator::DrawLevel(const GenerationLevelInfo& info, int levelNumber,
                                              engine::RandomStream& random) const {
    std::vector<std::string> paths;
    const StageType type = GetStageTypeForInfinityLevels(info, levelNumber);
    for (const GenerationStageInfo& stageInfo : info.generationLevelInfos) {
        const StageComplexityType complexity = stageInfo.GetLevelTypeByWeight(random);
        const std::vector<StagesPathsByType>& list =
            complexity == StageComplexityType::Easy     ? config->easyLevelsPaths
            : complexity == StageComplexityType::Medium ? config->mediumLevelsPaths
                                                        : config->hardLevelsPaths;
        const StagesPathsByType* entry = GetStagesPathsByType(list, type);
        if (!entry || entry->paths.empty()) {
            engine::Log::Error("Generator: {} has no paths of theme {}, a stage of level {} is left out",
                               ComplexityName(complexity), StageTypeName(type), levelNumber);
            // The level becomes one stage shorter; the remaining slots are still filled.
            continue;
        }
        const int index = random.Range(0, static_cast<int>(entry->paths.size()));
        paths.push_back(entry->paths[static_cast<std::size_t>(index)]);
    }
    return paths;
}

int Generator::ReadInt(const char* key, int defaultValue) const {
    return store ? store->GetInt(key, defaultValue) : defaultValue;
}

// Replaces a stored value that is no theme with Field, so callers can cast the result to
// `StageType`.
int Generator::ReadStageType(const char* key) const {
    const int value = ReadInt(key, 0);
    if (!StageTypeFromValue(value)) {
        engine::Log::Error("Generator: stored \"{}\" = {} is not a theme, Field is used", key, value);
        return static_cast<int>(StageType::Field);
    }
    return value;
}

// Without a store the value is lost, and later reads return their defaults.
void Generator::WriteInt(const char* key, int value) {
    if (!store) {
        engine::Log::Error("Generator: no key-value store, \"{}\" = {} is not saved", key, value);
        return;
    }
    store->SetInt(key, value);
}
