/*
 * Builds the track of a level from stage templates and tears it down again. Templates come from a
 * cache keyed by stored path, from a synchronous load, or from slots that background loads filled
 * ahead. PlaceStage turns each into an instance, advances generatePos and gathers ground pieces in
 * combine; CreateGroundMesh must follow, as it makes these pieces the visible, solid ground and
 * adds the stands. ResetGenerator has to run before the next level, because building appends to
 * whatever is already there.
 */
#include "levels/LevelInstantiation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/TemplatePath.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "levels/Stage.h"
#include "levels/StageComponentTypes.h"
#include "levels/ThemeLooks.h"
#include "levels/Tribune.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace {

std::optional<std::string> ResourcePathOf(const std::string& path) {
    std::string problem;
    std::optional<std::string> resource = engine::TemplatePath::ToResourcePath(path, &problem);
    if (!resource) {
        engine::Log::Error("Generator: \"{}\" is not a stored template path: {}", path, problem);
    }
    return resource;
}

engine::Resources* ResourceSystem() {
    engine::Resources* resources = engine::Resources::Instance();
    if (!resources) {
        engine::Log::Error("Generator: the engine has no resource system, no template can be loaded");
    }
    return resources;
}

}

LevelInstantiation::LevelInstantiation(std::string fieldTribunePath, std::string lastFieldTribunePath)
    : fieldTribunePrefab(std::move(fieldTribunePath)),
      lastFieldTribunePrefab(std::move(lastFieldTribunePath)) {}

LevelInstantiation::~LevelInstantiation() = default;

void LevelInstantiation::Awake() {
    EnsureGround();
}

// Can be called repeatedly: a reference already set is left alone, and a component already on the
// object is used before a new one is added.
void LevelInstantiation::EnsureGround() {
    engine::GameObject& owner = GetGameObject();
    if (!groundRenderer) {
        engine::MeshRenderer* renderer = owner.GetComponent<engine::MeshRenderer>();
        groundRenderer = renderer ? renderer : &owner.AddComponent<engine::MeshRenderer>();
    }
    if (!groundCollider) {
        engine::BoxCollider* collider = owner.GetComponent<engine::BoxCollider>();
        if (!collider) {
            collider = &owner.AddComponent<engine::BoxCollider>();
            // No ground stands anywhere until a level is built.
            collider->SetEnabled(false);
        }
        groundCollider = collider;
    }
}

// Only stage templates enter the cache. Another kind of template is still returned, but loaded
// again on the next call, so callers that need a stage check the template themselves.
std::shared_ptr<const engine::Template> LevelInstantiation::GetStagePrefab(const std::string& path) {
    // A cached template is the answer whatever a fresh load would say, so no load is made for it.
    if (auto cached = loadedPrefabs.find(path); cached != loadedPrefabs.end()) {
        return cached->second;
    }
    const std::optional<std::string> resource = ResourcePathOf(path);
    engine::Resources* resources = resource ? ResourceSystem() : nullptr;
    if (!resources) {
        return nullptr;
    }
    engine::TemplateResult loaded = resources->Load(*resource);
    if (!loaded) {
        return nullptr;
    }
    if (StageComponentTypes::IsStageTemplate(*loaded.asset)) {
        loadedPrefabs.emplace(path, loaded.asset);
    }
    return loaded.asset;
}

std::shared_ptr<const engine::Template>
LevelInstantiation::GetStagePrefab(const std::vector<std::string>& paths, std::size_t index) {
    if (index >= paths.size()) {
        engine::Log::Error("Generator: no template path {} among {}", index, paths.size());
        return nullptr;
    }
    return GetStagePrefab(paths[index]);
}

// Has three outcomes, told apart by the result and loadedPrefab together: a cached template with a
// null request, a request with loadedPrefab null, or both null when the path or the resource
// system fails. A new request becomes the last entry of pendingLoads, and PreloadNextLevel relies
// on that position to attach its own listener.
engine::TemplateRequestPtr
LevelInstantiation::GetStagePrefabAsync(const std::string& path,
                                        std::shared_ptr<const engine::Template>& loadedPrefab) {
    if (auto cached = loadedPrefabs.find(path); cached != loadedPrefabs.end()) {
        loadedPrefab = cached->second;
        return nullptr;
    }
    loadedPrefab = nullptr;
    const std::optional<std::string> resource = ResourcePathOf(path);
    engine::Resources* resources = resource ? ResourceSystem() : nullptr;
    if (!resources) {
        return nullptr;
    }
    engine::Log::Info("AsyncLoad: " + *resource);
    engine::TemplateRequestPtr request = resources->LoadAsync(*resource);
    PendingLoad& pending = pendingLoads.emplace_back(PendingLoad{request, {}});
    // The request keeps its listeners, so they hold it by a plain pointer: it is alive while raising.
    const engine::TemplateRequest* raw = request.get();
    pending.completions += request->Completed.Subscribe([this, path, raw] {
        const std::shared_ptr<const engine::Template>& result = raw->Result();
        if (result && StageComponentTypes::IsStageTemplate(*result) && !loadedPrefabs.contains(path)) {
            loadedPrefabs.emplace(path, result);
        }
    });
    return request;
}

std::size_t LevelInstantiation::LoadsInFlight() const {
    return static_cast<std::size_t>(
        std::count_if(pendingLoads.begin(), pendingLoads.end(),
                      [](const PendingLoad& load) { return !load.request->IsDone(); }));
}

// Loads the template at once when it is not cached, and a stage template then stays cached for the
// build. The fallback gives callers a valid theme in any case.
StageType LevelInstantiation::TemplateStageType(const std::string& path) {
    const std::shared_ptr<const engine::Template> prefab = GetStagePrefab(path);
    const std::optional<StageType> type =
        prefab ? StageComponentTypes::TemplateStageType(*prefab) : std::nullopt;
    if (!type) {
        engine::Log::Error("Generator: \"{}\" holds no Stage, its theme is taken as Field", path);
        return StageType::Field;
    }
    return *type;
}

void LevelInstantiation::InstantiateLevel(const std::vector<std::string>& paths) {
    InstantiateLevel({}, paths);
}

// True as soon as a pre-load with at least one path was started, even while slots are still empty;
// InstantiateLevel fills such slots by a synchronous load.
bool LevelInstantiation::HasPreloadedLevel() const {
    return hasPreloadedLevel && !nextGeneratedStagesPrefabs.empty();
}

// Takes the slots out of the member first, so the pre-load is used up before building starts. The
// paths must be those given to PreloadNextLevel, in the same order, because slot and path are
// matched by index alone.
void LevelInstantiation::InstantiatePreloadedLevel(const std::vector<std::string>& paths) {
    const std::vector<std::shared_ptr<const engine::Template>> preloaded =
        std::move(nextGeneratedStagesPrefabs);
    nextGeneratedStagesPrefabs.clear();
    hasPreloadedLevel = false;
    // Loads still under way belonged to the slots just used; they must fill nothing from now on.
    ++preloadGeneration;
    InstantiateLevel(preloaded, paths);
}

// Gives each path the slot of the same index. With paths A, B, C and only B cached, slot 1 is
// filled at once and slots 0 and 2 wait for their requests. A slot whose load fails stays empty
// and is tried again when the level is built.
void LevelInstantiation::PreloadNextLevel(const std::vector<std::string>& paths, int /*levelNumber*/,
                                          bool /*isBonus*/) {
    // The generation counter stands for the level number check: it changes with every pre-load, and
    // the next level's number changes only with a new pre-load.
    const std::uint64_t slots = ++preloadGeneration;
    // Only finished loads are dropped: those still running keep their cache listener, so their
    // templates can reach the cache although their old slots are gone.
    std::erase_if(pendingLoads, [](const PendingLoad& load) { return load.request->IsDone(); });
    nextGeneratedStagesPrefabs.assign(paths.size(), nullptr);
    hasPreloadedLevel = !paths.empty();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::shared_ptr<const engine::Template> cached;
        engine::TemplateRequestPtr request = GetStagePrefabAsync(paths[i], cached);
        if (cached) {
            nextGeneratedStagesPrefabs[i] = std::move(cached);
            continue;
        }
        if (!request) {
            continue;
        }
        const engine::TemplateRequest* raw = request.get();
        pendingLoads.back().completions += request->Completed.Subscribe([this, slots, i, raw] {
            const std::shared_ptr<const engine::Template>& result = raw->Result();
            // The generation check turns away a load begun for an earlier pre-load: if that one
            // ran as 4 and the counter now stands at 5, its result goes to the cache only.
            if (slots == preloadGeneration && i < nextGeneratedStagesPrefabs.size() && result &&
                StageComponentTypes::IsStageTemplate(*result)) {
                nextGeneratedStagesPrefabs[i] = result;
            }
        });
    }
}

// Does not clear stages or generatePos, so without ResetGenerator the new level would continue
// after the old one. A path left out takes no index and leaves no gap: if B of A, B, C fails,
// stage 0 is A and stage 1 is C.
void LevelInstantiation::InstantiateLevel(
    const std::vector<std::shared_ptr<const engine::Template>>& generatedStages,
    const std::vector<std::string>& generatedStagesPaths) {
    EnsureGround();
    combine.clear();
    combine.reserve(generatedStagesPaths.size() + 1);
    for (std::size_t i = 0; i < generatedStagesPaths.size(); ++i) {
        const std::string& path = generatedStagesPaths[i];
        std::shared_ptr<const engine::Template> prefab =
            i < generatedStages.size() && generatedStages[i] ? generatedStages[i] : GetStagePrefab(path);
        if (!prefab) {
            engine::Log::Error("Generator: stage {} \"{}\" did not load and is left out of the level", i,
                               path);
            continue;
        }
        if (!PlaceStage(*prefab, path)) {
            engine::Log::Error("Generator: stage {} \"{}\" holds no Stage and is left out of the level", i,
                               path);
        }
    }
}

// The template is checked before it is instantiated and the instance again after, so a failure
// leaves neither an object nor a shift of generatePos behind.
bool LevelInstantiation::PlaceStage(const engine::Template& stagePrefab, const std::string& path) {
    if (!StageComponentTypes::IsStageTemplate(stagePrefab)) {
        return false;
    }
    engine::GameObject& instance = stagePrefab.Instantiate(engine::Vector3(0.0f, 0.0f, generatePos),
                                                           stagePrefab.Rotation(), &GetTransform());
    Stage* stage = instance.GetComponent<Stage>();
    if (!stage) {
        engine::GameObject::Destroy(instance);
        return false;
    }
    // Stages of length 30 and 20 are placed at z 0 and 30, and generatePos ends at 50.
    generatePos += stage->ZSize();
    AppendGround(*stage, 0.0f, combine);
    // The ground is drawn by the combined mesh only.
    if (engine::MeshRenderer* plane = stage->planeMesh.Get()) {
        plane->GetGameObject().SetActive(false);
    }
    stages.emplace_back(stage);
    stagePrefabsByExistedStages.push_back(path);
    return true;
}

void LevelInstantiation::AppendGround(const Stage& stage, float shiftZ,
                                      std::vector<engine::CombineInstance>& out) {
    engine::MeshRenderer* plane = stage.planeMesh.Get();
    if (!plane) {
        engine::Log::Error("Stage {}: no ground plane to merge into the level's ground", stage.Name());
        return;
    }
    const engine::Matrix4 shift = glm::translate(engine::Matrix4(1.0f), engine::Vector3(0.0f, 0.0f, shiftZ));
    // Markings painted on the ground (stripes, lines) are part of it and merge with it.
    for (engine::MeshRenderer* part :
         plane->GetGameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // The plane itself is let through although inactive, since PlaceStage has already switched
        // it off by the time CreateGroundMesh adds the closing piece. A child switched off on its
        // own stays out of the mesh.
        if (part != plane && !part->GetGameObject().ActiveSelf()) {
            continue;
        }
        if (part->SharedMesh() && part->Visible()) {
            out.push_back({part->SharedMesh(), shift * part->LocalToWorld()});
        }
    }
}

// Uses up the entries gathered by InstantiateLevel, so it runs once for each built level: a second
// run would find combine empty and merge only the closing piece.
void LevelInstantiation::CreateGroundMesh() {
    EnsureGround();
    engine::MeshRenderer& renderer = *groundRenderer;
    engine::BoxCollider& collider = *groundCollider;
    std::vector<Stage*> built;
    for (const engine::Ref<Stage>& entry : stages) {
        if (Stage* stage = entry.Get()) {
            built.push_back(stage);
        }
    }
    if (built.empty()) {
        engine::Log::Error("Generator: the level has no stages, so it has no ground");
        renderer.SetSharedMesh(nullptr);
        collider.SetEnabled(false);
        return;
    }
    // The level shows the sky and light of its first stage's theme.
    ThemeLooks::Apply(built.front()->Type());
    // The closing piece: the last stage's ground once more, moved to the end of the level, so the
    // level does not end at the edge of its last ground.
    if (const engine::MeshRenderer* lastPlane = built.back()->planeMesh.Get()) {
        // If the last plane lies at z 60 and generatePos is 90, the shift is 30 and the copy of
        // the plane lies at 90.
        AppendGround(*built.back(), generatePos - lastPlane->GetTransform().Position().z, combine);
    }
    for (std::size_t i = 0; i < built.size(); ++i) {
        if (built[i]->Type() == StageType::Field) {
            // The last flag goes by the position in the whole level: if the final stage is not a
            // Field, no stage gets the closing stand.
            CreateTribune(*built[i], i + 1 == built.size());
        }
    }

    engine::Transform& transform = GetTransform();
    transform.SetPosition(engine::Vector3(0.0f));
    // The entries hold world matrices, while the renderer applies this object's transform to the
    // mesh. The inverse is taken after the move to the origin, so it cancels the transform the
    // object really has when the ground is drawn.
    const engine::Matrix4 toLocal = transform.WorldToLocalMatrix();
    for (engine::CombineInstance& entry : combine) {
        entry.transform = toLocal * entry.transform;
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->Combine(combine);
    combine.clear();
    GetGameObject().SetActive(true);
    // The ground lies on the layer its stages' grounds were made on, the ball's pass-through layer, so
    // a kick from the ground is not cut short by the ground itself.
    if (const engine::MeshRenderer* firstPlane = built.front()->planeMesh.Get()) {
        GetGameObject().SetLayer(firstPlane->GetGameObject().Layer());
    }
    renderer.SetSharedMesh(mesh);
    renderer.SetSharedMaterial(built.front()->PlaneMat());

    engine::Bounds box = mesh->GetBounds();
    // With a flat ground at y 0 the box runs from -1 to 0; a ground from -0.1 to 0.1 gives -0.9 to
    // 0.1. Taller ground keeps its own bounds.
    if (box.Size().y < GROUND_COLLIDER_DEPTH) {
        // A flat ground gets a body below its top face, so the top stays where the ground is drawn.
        const engine::Vector3 max = box.Max();
        const engine::Vector3 min = box.Min();
        box = engine::Bounds::FromMinMax(engine::Vector3(min.x, max.y - GROUND_COLLIDER_DEPTH, min.z), max);
    }
    collider.FitToBounds(box);
    collider.SetEnabled(true);
}

// Loads both stands on the first call and keeps them outside loadedPrefabs, so ClearLoadedPrefabs
// does not drop them. The flag is set before loading, so a stand that fails is not tried or logged
// again for later stages.
std::shared_ptr<const engine::Template> LevelInstantiation::TribunePrefab(bool last) {
    if (!tribunesLoaded) {
        tribunesLoaded = true;
        const auto load = [](const std::string& path,
                             const char* field) -> std::shared_ptr<const engine::Template> {
            if (path.empty()) {
                engine::Log::Error("Generator: no {} is set, field stages get no such stand", field);
                return nullptr;
            }
            const std::optional<std::string> resource = ResourcePathOf(path);
            engine::Resources* resources = resource ? ResourceSystem() : nullptr;
            if (!resources) {
                return nullptr;
            }
            engine::TemplateResult loaded = resources->Load(*resource);
            return loaded.asset;
        };
        fieldTribune = load(fieldTribunePrefab, "fieldTribunePrefab");
        lastFieldTribune = load(lastFieldTribunePrefab, "lastFieldTribunePrefab");
    }
    return last ? lastFieldTribune : fieldTribune;
}

void LevelInstantiation::CreateTribune(const Stage& stage, bool last) {
    const std::shared_ptr<const engine::Template> prefab = TribunePrefab(last);
    if (!prefab) {
        return;
    }
    engine::GameObject& stand =
        prefab->Instantiate(stage.GetTransform().Position(), prefab->Rotation(), &GetTransform());
    // Stages differ in length; the stands run along the whole of theirs.
    if (Tribune* tribune = stand.GetComponent<Tribune>()) {
        tribune->SetLength(stage.ZSize());
    }
    tribunes.emplace_back(&stand);
}

void LevelInstantiation::UnloadUnusedAssets() {
    if (engine::Resources* resources = ResourceSystem()) {
        resources->UnloadUnused();
    }
}

// Pre-load slots and stand templates hold their own shared pointers, so emptying the cache does
// not cost the next level its templates.
void LevelInstantiation::ClearLoadedPrefabs() {
    loadedPrefabs.clear();
}

// Removes what was built but keeps the template cache, the stand templates and the pre-load slots,
// so a pre-loaded level can still be instantiated afterwards.
void LevelInstantiation::ResetGenerator() {
    generatePos = 0.0f;
    for (const engine::Ref<Stage>& entry : stages) {
        if (Stage* stage = entry.Get()) {
            engine::GameObject::Destroy(stage->GetGameObject());
        }
    }
    for (const engine::Ref<engine::GameObject>& entry : tribunes) {
        if (engine::GameObject* stand = entry.Get()) {
            engine::GameObject::Destroy(*stand);
        }
    }
    stages.clear();
    stagePrefabsByExistedStages.clear();
    tribunes.clear();
    combine.clear();
    if (engine::MeshRenderer* renderer = groundRenderer.Get()) {
        renderer->SetSharedMesh(nullptr);
    }
    if (engine::BoxCollider* collider = groundCollider.Get()) {
        collider->SetEnabled(false);
    }
}

// Swaps one stage for a fresh instance at the same position and index; generatePos, the stands,
// the stored path and the combined ground stay as they are. Returns null and leaves the level
// untouched when the index is out of range, the stage is gone or its template gives no stage.
Stage* LevelInstantiation::ResetStage(std::size_t stageNumber) {
    Stage* old = stageNumber < stages.size() ? stages[stageNumber].Get() : nullptr;
    if (!old) {
        engine::Log::Error("Generator: no stage {} to rebuild, the level has {}", stageNumber, stages.size());
        return nullptr;
    }
    const std::string& path = stagePrefabsByExistedStages[stageNumber];
    // Loaded before the old stage goes, so a template that cannot be loaded leaves the stage standing.
    const std::shared_ptr<const engine::Template> prefab = GetStagePrefab(path);
    if (!prefab || !StageComponentTypes::IsStageTemplate(*prefab)) {
        engine::Log::Error("Generator: stage {} \"{}\" cannot be rebuilt, it holds no Stage", stageNumber,
                           path);
        return nullptr;
    }
    const engine::Vector3 position = old->GetTransform().Position();
    // A key taken before the loss stays taken: only a key still waiting on the stage is made again.
    const bool keyWaiting = old->IsKeyOnStage() && old->CurrentGameKey() != nullptr;
    engine::GameObject::Destroy(old->GetGameObject());

    engine::GameObject& instance = prefab->Instantiate(position, prefab->Rotation(), &GetTransform());
    Stage* stage = instance.GetComponent<Stage>();
    if (keyWaiting) {
        stage->CreateGameKey();
    }
    // The combined mesh already contains this stage's ground, so the new plane is hidden and adds
    // no entries.
    if (engine::MeshRenderer* plane = stage->planeMesh.Get()) {
        plane->GetGameObject().SetActive(false);
    }
    stages[stageNumber] = stage;
    return stage;
}

std::string LevelInstantiation::StagePath(std::size_t stageIndex) const {
    return stageIndex < stagePrefabsByExistedStages.size() ? stagePrefabsByExistedStages[stageIndex]
                                                           : std::string();
}

bool LevelInstantiation::IsGameKeyAvailable(std::size_t stageIndex) const {
    const Stage* stage = stageIndex < stages.size() ? stages[stageIndex].Get() : nullptr;
    return stage && stage->IsGameKeyAvailable();
}

void LevelInstantiation::CreateGameKey(std::size_t stageIndex) {
    if (Stage* stage = stageIndex < stages.size() ? stages[stageIndex].Get() : nullptr) {
        stage->CreateGameKey();
    }
}
