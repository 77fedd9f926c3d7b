#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/TemplateRequest.h"
#include "engine/render/Mesh.h"
#include "levels/ILevelInstantiation.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class BoxCollider;
class GameObject;
class MeshRenderer;
class Template;
}

/// The generator's instantiation half, on the generator's own object: loads stage templates by their
/// stored path through `engine::Resources` (synchronously or in the background, each kept in a cache
/// until the level is completed), lays the stages of a level end to end along +z from z = 0, draws
/// their ground planes (with the markings drawn as their child renderers) as one combined mesh with
/// the first stage's material and one box collider fitted to it, puts stands beside the field stages,
/// pre-loads the next level's templates while the current level is played, tears a level down and rebuilds
/// one stage in place after a continue. The object carries a `MeshRenderer` (the combined ground) and a
/// `BoxCollider` (its collider), both added when missing. Needs a `Resources` system in the engine; main
/// thread only.
class LevelInstantiation : public engine::Component, public ILevelInstantiation {
public:
    /// Depth of the ground collider below the ground's top face when the ground itself is flat, so a
    /// fast ball cannot pass through a box of no thickness.
    static constexpr float GROUND_COLLIDER_DEPTH = 1.0f;

    /// Stands come from the stored template paths `fieldTribunePath` (beside a field stage) and
    /// `lastFieldTribunePath` (beside a field stage that ends the level), loaded at the first level
    /// with a field stage; an empty path means no such stand (logged once).
    explicit LevelInstantiation(std::string fieldTribunePath = {}, std::string lastFieldTribunePath = {});
    ~LevelInstantiation() override;

    /// The template of `path` (a stored template path), loaded now: from the cache of loaded
    /// templates when there, else through the resource system (a stage template is then cached).
    /// nullptr, with one error line, when the path is not a stored path or nothing loads.
    std::shared_ptr<const engine::Template> GetStagePrefab(const std::string& path);
    /// `GetStagePrefab(paths[index])`; nullptr (logged) for an index outside the list.
    std::shared_ptr<const engine::Template> GetStagePrefab(const std::vector<std::string>& paths,
                                                           std::size_t index);
    /// Starts a background load of `path` and returns its request, whose completion caches a stage
    /// template; when the path is cached already, `loadedPrefab` is the template and no request is made
    /// (nullptr returned). Logs "AsyncLoad: " and the resource path for every request.
    engine::TemplateRequestPtr GetStagePrefabAsync(const std::string& path,
                                                   std::shared_ptr<const engine::Template>& loadedPrefab);
    /// Builds a level of `generatedStages` (one slot per path; an empty slot is loaded synchronously
    /// from the path of the same index). A path that does not give a stage template is left out.
    void InstantiateLevel(const std::vector<std::shared_ptr<const engine::Template>>& generatedStages,
                          const std::vector<std::string>& generatedStagesPaths);

    StageType TemplateStageType(const std::string& path) override;
    void InstantiateLevel(const std::vector<std::string>& paths) override;
    bool HasPreloadedLevel() const override;
    void InstantiatePreloadedLevel(const std::vector<std::string>& paths) override;
    void PreloadNextLevel(const std::vector<std::string>& paths, int levelNumber, bool isBonus) override;
    void CreateGroundMesh() override;
    void UnloadUnusedAssets() override;
    void ClearLoadedPrefabs() override;
    void ResetGenerator() override;
    Stage* ResetStage(std::size_t stageNumber) override;

    const std::vector<engine::Ref<Stage>>& Stages() const override { return stages; }
    std::size_t StageCount() const override { return stages.size(); }
    std::string StagePath(std::size_t stageIndex) const override;
    bool IsGameKeyAvailable(std::size_t stageIndex) const override;
    void CreateGameKey(std::size_t stageIndex) override;

    /// The z where the next stage would be placed: the end of the level built so far (0 after a reset).
    float GeneratePos() const { return generatePos; }
    /// The stands made for the current level, in stage order.
    const std::vector<engine::Ref<engine::GameObject>>& Tribunes() const { return tribunes; }
    /// Number of templates in the cache of loaded templates.
    std::size_t LoadedPrefabCount() const { return loadedPrefabs.size(); }
    /// True when the cache of loaded templates holds `path`.
    bool IsPrefabLoaded(const std::string& path) const { return loadedPrefabs.contains(path); }
    /// The pre-loaded templates of the next level, one slot per path (an empty slot still loading).
    const std::vector<std::shared_ptr<const engine::Template>>& NextGeneratedStagesPrefabs() const {
        return nextGeneratedStagesPrefabs;
    }
    /// Number of background loads started here that have not completed yet.
    std::size_t LoadsInFlight() const;
    /// The renderer of the combined ground, or nullptr before the component woke.
    engine::MeshRenderer* GroundRenderer() const { return groundRenderer.Get(); }
    /// The collider fitted to the combined ground, or nullptr before the component woke.
    engine::BoxCollider* GroundCollider() const { return groundCollider.Get(); }

protected:
    void Awake() override;

private:
    struct PendingLoad {
        engine::TemplateRequestPtr request;
        engine::Connections completions;
    };

    // Makes the ground renderer and collider when missing (also before `Awake`, for direct calls).
    void EnsureGround();
    // Places one stage of `stagePrefab` at `generatePos`; false when it carries no stage.
    bool PlaceStage(const engine::Template& stagePrefab, const std::string& path);
    // The combine entries of a stage's ground plane and its child renderers, moved along z by `shiftZ`.
    static void AppendGround(const Stage& stage, float shiftZ, std::vector<engine::CombineInstance>& out);
    void CreateTribune(const Stage& stage, bool last);
    std::shared_ptr<const engine::Template> TribunePrefab(bool last);

    std::string fieldTribunePrefab;
    std::string lastFieldTribunePrefab;
    std::shared_ptr<const engine::Template> fieldTribune;
    std::shared_ptr<const engine::Template> lastFieldTribune;
    bool tribunesLoaded = false;

    std::vector<engine::Ref<Stage>> stages;
    // Parallel to `stages`: the template path each instance came from.
    std::vector<std::string> stagePrefabsByExistedStages;
    float generatePos = 0.0f;
    std::vector<engine::CombineInstance> combine;
    std::vector<engine::Ref<engine::GameObject>> tribunes;
    std::unordered_map<std::string, std::shared_ptr<const engine::Template>> loadedPrefabs;

    std::vector<std::shared_ptr<const engine::Template>> nextGeneratedStagesPrefabs;
    bool hasPreloadedLevel = false;
    // Changes with every pre-load, so a load that completes for an earlier pre-load fills no slot of
    // a later one, also when both are for the same level number (a bonus level and the regular level
    // after it).
    std::uint64_t preloadGeneration = 0;
    std::vector<PendingLoad> pendingLoads;

    engine::Ref<engine::MeshRenderer> groundRenderer;
    engine::Ref<engine::BoxCollider> groundCollider;
};
