#include "engine/render/DrawList.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshLod.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <numeric>

namespace engine {

namespace {

// Stand-ins not drawn for this many preparations are let go.
constexpr std::uint64_t LOD_KEEP_PREPARES = 300;

// Packs the material switches that a batch must share into one comparable number. SameBatch packs
// a batch's switches with the same bits, so the two must change together.
std::uint32_t StateBits(const Material& m) {
    return (m.Lit() ? 1u : 0u) | (m.DoubleSided() ? 2u : 0u) | (m.Fog() ? 4u : 0u);
}

bool SameBatch(const DrawBatch& b, const Mesh* mesh, std::uint32_t state, float outline) {
    const std::uint32_t bits = (b.lit ? 1u : 0u) | (b.doubleSided ? 2u : 0u) | (b.fog ? 4u : 0u);
    // A batch with bones never takes another instance, because its matrices pose one renderer
    // only.
    return b.mesh == mesh && bits == state && b.outlineWidth == outline && b.boneCount == 0;
}

}

void DrawList::Clear() {
    opaqueItems.clear();
    transparentItems.clear();
    opaque.clear();
    transparent.clear();
    instances.clear();
    boneMatrices.clear();
    particles.clear();
    additiveParticles.clear();
    trailVertices.clear();
    trailIndices.clear();
    shadows.clear();
    culled = 0;
}

void DrawList::Prepare(const Camera& camera) {
    // This call comes first because it clears every list and stores the camera values that the
    // particle and trail steps use.
    Prepare(camera, MeshRenderer::All());
    AddParticles();
    AddTrails();
}

void DrawList::Prepare(const Camera& camera, const std::vector<MeshRenderer*>& renderers) {
    Clear();
    ++prepared;
    if (prepared % LOD_KEEP_PREPARES == 0) {
        std::erase_if(
            lods, [&](const auto& entry) { return prepared - entry.second.lastUsed > LOD_KEEP_PREPARES; });
    }
    view = camera.ViewMatrix();
    projection = camera.ProjectionMatrix();
    cameraPosition = camera.GetTransform().Position();
    cameraForward = camera.GetTransform().Forward();
    // Pixels covered by one metre at depth 1; divide by depth for other distances. A 90 degree
    // view 1080 pixels high gives 540, so a metre at depth 10 covers 54.
    pixelsPerMetre = projection[1][1] * 0.5f * float(camera.PixelHeight());
    cullingMask = camera.CullingMask();
    AddRenderers(renderers);
}

const Mesh* DrawList::Coarse(const Mesh& mesh) {
    Lod& lod = lods[mesh.Version()];
    if (!lod.mesh) {
        lod.mesh = std::make_unique<Mesh>(MeshLod::Simplify(mesh));
    }
    lod.lastUsed = prepared;
    // A mesh the grid cannot thin out is drawn as it is.
    return lod.mesh->TriangleCount() * 2 <= mesh.TriangleCount() ? lod.mesh.get() : &mesh;
}

void DrawList::AddRenderers(const std::vector<MeshRenderer*>& renderers) {
    const Frustum frustum(projection * view);
    const RenderSettings& settings = RenderSettings::Current();
    for (const MeshRenderer* r : renderers) {
        const Mesh* mesh = r->SharedMesh().get();
        if (!r->Visible() || !mesh || mesh->TriangleCount() == 0 || !r->IsActiveAndEnabled() ||
            !OnCameraLayer(r->GetGameObject())) {
            continue;
        }
        const SkinnedMeshRenderer* skinned = r->AsSkinned();
        const Bounds& wb = r->WorldBounds();
        // Done before the frustum test, since a shadow on the ground can be in view while its
        // object is not.
        if (r->BlobShadowRadius() > 0.0f) {
            // A skinned body's shadow follows its first bone: the root part, which a ragdoll carries
            // away from the object the renderer sits on.
            const Vector3 p = skinned ? skinned->ShadowCentre() : r->GetTransform().Position();
            const float bottom = skinned ? skinned->BoneWorldBounds(0).Min().y : wb.Min().y;
            const float height = std::max(0.0f, bottom - settings.shadowGroundHeight);
            // The shadow fades and shrinks as the object rises off the ground.
            const float fade = 1.0f / (1.0f + height * 0.6f);
            shadows.push_back({Vector3(p.x, settings.shadowGroundHeight, p.z),
                               r->BlobShadowRadius() * (0.6f + 0.4f * fade), settings.shadowStrength * fade});
        }
        if (!frustum.Intersects(wb)) {
            ++culled;
            continue;
        }
        const Material& m = *r->SharedMaterial();
        const float depth = glm::dot(wb.center - cameraPosition, cameraForward);
        // Approximate size on screen in pixels, from twice the length of the extents. The floor on
        // depth avoids dividing by zero or a negative; a centre at or behind the camera gets a
        // huge span and so keeps its detail.
        const float span = 2.0f * glm::length(wb.extents) * pixelsPerMetre / std::max(depth, 1e-3f);
        if (skinned && reduceDetail) {
            mesh = skinned->MeshForSpan(span);
        }
        if (reduceDetail && mesh->TriangleCount() >= LOD_MIN_TRIANGLES && span < LOD_PIXELS) {
            mesh = Coarse(*mesh);
        }
        float outline = settings.outlines ? m.OutlineWidth() : 0.0f;
        // Drops outlines too thin to notice. The depth is multiplied across instead of dividing
        // the width by it.
        if (reduceDetail && outline > 0.0f &&
            outline * pixelsPerMetre < MIN_OUTLINE_PIXELS * std::max(depth, 1e-3f)) {
            outline = 0.0f;
        }
        Item item{r, mesh, StateBits(m), outline, depth};
        (m.Transparent() ? transparentItems : opaqueItems).push_back(item);
    }

    // Opaque: group by mesh and state, nearest first inside a group, then groups nearest first.
    std::sort(opaqueItems.begin(), opaqueItems.end(), [](const Item& a, const Item& b) {
        // The order of mesh addresses means nothing in itself; it only brings equal meshes
        // together so that AddItem can merge them.
        if (a.mesh != b.mesh) {
            return a.mesh < b.mesh;
        }
        if (a.state != b.state) {
            return a.state < b.state;
        }
        if (a.outline != b.outline) {
            return a.outline < b.outline;
        }
        return a.depth < b.depth;
    });
    instances.reserve(opaqueItems.size() + transparentItems.size());
    for (const Item& it : opaqueItems) {
        AddItem(it, false, opaque);
    }
    // Each batch carries the depth of its first item, the nearest in its group. Sorting must wait
    // until all opaque items are added, as AddItem extends the last batch; the instance offsets
    // stay valid because only batches move.
    std::stable_sort(opaque.begin(), opaque.end(),
                     [](const DrawBatch& a, const DrawBatch& b) { return a.depth < b.depth; });

    // Transparent: strictly farthest first; neighbours that share mesh and state share a draw.
    std::stable_sort(transparentItems.begin(), transparentItems.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    for (const Item& it : transparentItems) {
        AddItem(it, true, transparent);
    }
}

// Adds one instance, opening a new batch when the item has bones or differs from the last batch. A
// batch's instances lie side by side in the shared array, so one batch list must be filled
// completely before the other is begun.
void DrawList::AddItem(const Item& it, bool transparentPass, std::vector<DrawBatch>& batches) {
    const SkinnedMeshRenderer* skinned = it.mesh->HasBones() ? it.renderer->AsSkinned() : nullptr;
    if (skinned || batches.empty() || !SameBatch(batches.back(), it.mesh, it.state, it.outline)) {
        const Material& m = *it.renderer->SharedMaterial();
        DrawBatch batch{it.mesh,
                        m.Lit(),
                        transparentPass,
                        m.DoubleSided(),
                        m.Fog(),
                        it.outline,
                        m.OutlineColor(),
                        static_cast<std::uint32_t>(instances.size()),
                        0,
                        static_cast<std::uint32_t>(boneMatrices.size()),
                        0,
                        it.depth};
        if (skinned) {
            skinned->AppendBoneMatrices(boneMatrices);
            // The count is whatever the renderer appended past the batch's starting offset.
            batch.boneCount = static_cast<std::uint32_t>(boneMatrices.size()) - batch.firstBone;
        }
        batches.push_back(batch);
    }
    instances.push_back({it.renderer->LocalToWorld(), it.renderer->SharedMaterial()->GetColor()});
    ++batches.back().instanceCount;
}

void DrawList::AddParticles() {
    particleScratch.clear();
    particleDepth.clear();
    for (const ParticleSystem* ps : ParticleSystem::All()) {
        if (!OnCameraLayer(ps->GetGameObject())) {
            continue;
        }
        for (const Particle& p : ps->Particles()) {
            const Vector3 pos = ps->WorldPosition(p);
            const float depth = glm::dot(pos - cameraPosition, cameraForward);
            const float size = ps->CurrentSize(p);
            // Allows for size, so a particle just behind the camera stays: at size 0.5, depth -0.4
            // is kept and -0.6 is dropped.
            if (depth < -size || size <= 0.0f) {
                continue;
            }
            // Additive blending gives the same sum in any order, so these skip the depth sort.
            if (ps->Settings().additive) {
                additiveParticles.push_back({pos, size, ps->CurrentColor(p), p.rotation});
                continue;
            }
            particleScratch.push_back({pos, size, ps->CurrentColor(p), p.rotation});
            particleDepth.push_back(depth);
        }
    }
    particleOrder.resize(particleScratch.size());
    std::iota(particleOrder.begin(), particleOrder.end(), 0u);
    // Sorts indices, farthest first, so that blending layers correctly and each particle is copied
    // only once into its final place.
    std::sort(particleOrder.begin(), particleOrder.end(),
              [&](std::uint32_t a, std::uint32_t b) { return particleDepth[a] > particleDepth[b]; });
    particles.reserve(particleOrder.size());
    for (std::uint32_t i : particleOrder) {
        particles.push_back(particleScratch[i]);
    }
}

void DrawList::AddTrails() {
    for (const TrailRenderer* t : TrailRenderer::All()) {
        if (!OnCameraLayer(t->GetGameObject())) {
            continue;
        }
        // All trails share one vertex and one index array, which is why DrawCount counts them as a
        // single draw.
        t->BuildRibbon(cameraPosition, trailVertices, trailIndices);
    }
}

bool DrawList::OnCameraLayer(const GameObject& object) const {
    // The shift needs a layer in 0..31.
    return ((cullingMask >> object.Layer()) & 1u) != 0;
}

int DrawList::DrawCount() const {
    int draws = 0;
    for (const auto* list : {&opaque, &transparent}) {
        for (const DrawBatch& b : *list) {
            // An outlined batch is counted twice, once for the mesh and once for its outline.
            draws += b.outlineWidth > 0.0f ? 2 : 1;
        }
    }
    draws += particles.empty() ? 0 : 1;
    draws += additiveParticles.empty() ? 0 : 1;
    draws += trailIndices.empty() ? 0 : 1;
    draws += shadows.empty() ? 0 : 1;
    return draws;
}

std::size_t DrawList::TriangleCount() const {
    std::size_t triangles = 0;
    for (const auto* list : {&opaque, &transparent}) {
        for (const DrawBatch& b : *list) {
            // A 100-triangle mesh with 10 instances counts 1000, or 2000 with an outline.
            triangles += b.mesh->TriangleCount() * b.instanceCount * (b.outlineWidth > 0.0f ? 2 : 1);
        }
    }
    // Particles and shadows count as quads of two triangles each; trails use three indices per
    // triangle.
    return triangles + (particles.size() + additiveParticles.size()) * 2 + trailIndices.size() / 3 +
           shadows.size() * 2;
}

}
