/*
 * Places the parts of a skinned mesh by their bone objects. Bounds, shadow centre and draw
 * matrices all go through `BoneToWorld`, which falls back to the renderer's own matrix, so they
 * agree on where a missing bone is. `WorldBounds` caches its box under a transform version and a
 * mesh version, and `SetBones` has to reset that cache.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

void SkinnedMeshRenderer::SetBones(const std::vector<GameObject*>& objects) {
    bones.clear();
    if (objects.size() > MAX_BONES) {
        Log::Error("SkinnedMeshRenderer on '" + GetGameObject().Name() +
                   "': " + std::to_string(objects.size()) + " bones, only the first " +
                   std::to_string(MAX_BONES) + " are used");
    }
    // Position in the list is the bone index that vertices name, so no entry may be skipped or
    // reordered.
    for (std::size_t i = 0; i < std::min(objects.size(), MAX_BONES); ++i) {
        bones.emplace_back(objects[i]);
    }
    // New bones can have the same largest transform version as the old ones, for instance when the
    // renderer's own is the largest; the reset forces a rebuild even then.
    skinnedBoundsVersion = ~std::uint64_t(0);
}

// The last matching level wins, which is why levels must run from large to small. With levels at
// 100 and 40, a span of 60 picks the first, 30 matches both and ends on the second, and exactly 40
// stays on the first.
const Mesh* SkinnedMeshRenderer::MeshForSpan(float pixels) const {
    const Mesh* chosen = SharedMesh().get();
    for (const DetailLevel& level : detailLevels) {
        if (level.mesh && pixels < level.belowPixels) {
            chosen = level.mesh.get();
        }
    }
    return chosen;
}

const Matrix4& SkinnedMeshRenderer::BoneToWorld(std::size_t bone) const {
    if (bone < bones.size()) {
        if (const GameObject* object = bones[bone].Get()) {
            return object->GetTransform().LocalToWorldMatrix();
        }
    }
    return LocalToWorld();
}

const Bounds& SkinnedMeshRenderer::WorldBounds() const {
    const Mesh* mesh = SharedMesh().get();
    if (!mesh || !mesh->HasBones()) {
        return MeshRenderer::WorldBounds();
    }
    // Transform versions come from one counter that only grows, so the largest over the bones (and
    // the renderer's own, which stands in for missing bones) changes whenever any of them moves.
    std::uint64_t version = GetTransform().Version();
    for (const Ref<GameObject>& bone : bones) {
        if (const GameObject* object = bone.Get()) {
            version = std::max(version, object->GetTransform().Version());
        }
    }
    if (version != skinnedBoundsVersion || mesh->Version() != skinnedBoundsMesh) {
        bool any = false;
        for (std::size_t b = 0; b < mesh->BoneBounds().size(); ++b) {
            const Bounds& part = mesh->BoneBounds()[b];
            // A negative extent marks a bone that has no part; its box must not enter the union.
            if (part.extents.x < 0.0f) {
                continue;
            }
            const Bounds placed = part.Transformed(BoneToWorld(b));
            if (any) {
                skinnedBounds.Encapsulate(placed);
            } else {
                // The first box overwrites the cached one; encapsulating it instead would keep the
                // old pose's box inside the new bounds.
                skinnedBounds = placed;
                any = true;
            }
        }
        skinnedBoundsVersion = version;
        skinnedBoundsMesh = mesh->Version();
    }
    return skinnedBounds;
}

Bounds SkinnedMeshRenderer::BoneWorldBounds(std::size_t bone) const {
    const Mesh* mesh = SharedMesh().get();
    if (!mesh || bone >= mesh->BoneBounds().size() || mesh->BoneBounds()[bone].extents.x < 0.0f) {
        return Bounds{GetTransform().Position(), Vector3(0.0f)};
    }
    return mesh->BoneBounds()[bone].Transformed(BoneToWorld(bone));
}

void SkinnedMeshRenderer::AppendBoneMatrices(std::vector<Matrix4>& out) const {
    const Mesh* mesh = SharedMesh().get();
    // The count follows the mesh, not `bones`, so a missing bone still gets its matrix and later
    // indices stay aligned. That matrix is the inverse times `LocalToWorld()`, in effect the
    // identity.
    const std::size_t count = mesh ? std::min(mesh->BoneBounds().size(), MAX_BONES) : 0;
    const Matrix4 toLocal = glm::inverse(LocalToWorld());
    for (std::size_t b = 0; b < count; ++b) {
        out.push_back(toLocal * BoneToWorld(b));
    }
}

Vector3 SkinnedMeshRenderer::ShadowCentre() const {
    // Column 3 of a glm transform holds its translation.
    return Vector3(BoneToWorld(0)[3]);
}

}
