#pragma once

#include "common/StageType.h"
#include "engine/core/Object.h"

#include <cstddef>
#include <string>
#include <vector>

class Stage;

/// The half of the generator that turns stored template paths into stage instances: loading
/// (synchronous, in the background, cached), placing stages end to end, the combined ground, and the
/// calls into the stages it built. The generator's selection side decides which paths make a level
/// and hands them over here; it keeps no stage of its own. Main thread only.
class ILevelInstantiation {
public:
    virtual ~ILevelInstantiation() = default;

    /// Theme (`Stage::Type`) of the template stored at `path`, loaded synchronously.
    virtual StageType TemplateStageType(const std::string& path) = 0;
    /// Builds a level of `paths` in stage order, loading every template synchronously; the stages
    /// are then `Stages()`.
    virtual void InstantiateLevel(const std::vector<std::string>& paths) = 0;
    /// True while templates pre-loaded for the next level are held (one slot per path, at least one).
    virtual bool HasPreloadedLevel() const = 0;
    /// Builds the held pre-loaded level of `paths` (a slot still loading is loaded synchronously) and
    /// drops the pre-loaded templates.
    virtual void InstantiatePreloadedLevel(const std::vector<std::string>& paths) = 0;
    /// Starts background loads of `paths`, the next level after level `levelNumber` of bonus flag
    /// `isBonus`; a load that completes after the next level changed fills nothing.
    virtual void PreloadNextLevel(const std::vector<std::string>& paths, int levelNumber, bool isBonus) = 0;
    /// Builds the combined ground and the stands of the level just built.
    virtual void CreateGroundMesh() = 0;
    /// Asks the resource system to unload resources nothing references.
    virtual void UnloadUnusedAssets() = 0;
    /// Empties the cache of loaded templates (done at every completed level).
    virtual void ClearLoadedPrefabs() = 0;
    /// Tears the current level down: its stages and stands are destroyed (at the end of the frame),
    /// the combined ground is emptied and the next stage goes to z = 0 again.
    virtual void ResetGenerator() = 0;
    /// Rebuilds stage `stageNumber` of the current level from its template at the old stage's place,
    /// with the key again when one lay there uncollected; the ground, the stands and the other stages
    /// stay. Returns the new stage, or nullptr (logged) when there is no such stage or it cannot be
    /// rebuilt.
    virtual Stage* ResetStage(std::size_t stageNumber) = 0;

    /// The stages of the level just built, in stage order; valid until the next build or reset.
    virtual const std::vector<engine::Ref<Stage>>& Stages() const = 0;
    /// Number of stages of the level just built.
    virtual std::size_t StageCount() const = 0;
    /// The template path stage `stageIndex` of the level just built came from.
    virtual std::string StagePath(std::size_t stageIndex) const = 0;
    /// True when stage `stageIndex` has a key anchor (`Stage::IsGameKeyAvailable`).
    virtual bool IsGameKeyAvailable(std::size_t stageIndex) const = 0;
    /// Places the key on stage `stageIndex` (`Stage::CreateGameKey`).
    virtual void CreateGameKey(std::size_t stageIndex) = 0;
};
