#pragma once

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

#include <vector>

namespace engine {

class GameObject;

/// Draws a mesh built of rigid parts in one draw: each vertex follows the one bone its bone index
/// names (`Mesh::BoneIndices`), placed by that bone object's transform, so the parts move on their
/// own (animation, ragdoll physics) while the whole is one vertex buffer. The object the renderer
/// sits on places nothing but the blob shadow's fallback; bounds, shadow and culling follow the
/// bones. Coarser meshes of the same bones may stand in at smaller sizes on screen.
class SkinnedMeshRenderer : public MeshRenderer {
public:
    /// Most bones one mesh may name (the drawing side holds them all for one draw).
    static constexpr std::size_t MAX_BONES = 32;

    /// A stand-in for the shared mesh, drawn while the renderer's bounds span fewer than
    /// `belowPixels` pixels across on screen.
    struct DetailLevel {
        std::shared_ptr<Mesh> mesh;
        float belowPixels = 0.0f;
    };

    /// A renderer with no mesh, no bones and the default material.
    SkinnedMeshRenderer() = default;
    /// A renderer of `mesh` (with bone indices) and `material`.
    SkinnedMeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : MeshRenderer(std::move(mesh), std::move(material)) {}

    /// The objects the bone indices name, in order. Past `MAX_BONES` the rest are refused (logged);
    /// a vertex whose bone is missing or destroyed follows the renderer's own object.
    void SetBones(const std::vector<GameObject*>& bones);
    const std::vector<Ref<GameObject>>& Bones() const { return bones; }

    /// Stand-ins, from the largest `belowPixels` down; the smallest level whose `belowPixels` the
    /// span is under is drawn. Their meshes must use the shared mesh's bones.
    void SetDetailLevels(std::vector<DetailLevel> levels) { detailLevels = std::move(levels); }
    const std::vector<DetailLevel>& DetailLevels() const { return detailLevels; }
    /// The mesh drawn when the bounds span `pixels` across on screen (the shared mesh when no level
    /// applies; nullptr without a mesh).
    const Mesh* MeshForSpan(float pixels) const;

    /// Box around every part in world space, each part's box (`Mesh::BoneBounds` of the shared
    /// mesh) placed by its bone.
    const Bounds& WorldBounds() const override;
    /// World box of the part on `bone`; an empty box at the renderer's position when it has none.
    Bounds BoneWorldBounds(std::size_t bone) const;
    /// Appends each bone's matrix relative to the renderer's object (so the object's
    /// `LocalToWorld()` times it is the bone's local-to-world) to `out`: one per bone index the
    /// shared mesh uses, at most `MAX_BONES`.
    void AppendBoneMatrices(std::vector<Matrix4>& out) const;
    /// World position of the first bone (the renderer's own position without one): where the blob
    /// shadow sits.
    Vector3 ShadowCentre() const;

    const SkinnedMeshRenderer* AsSkinned() const override { return this; }

private:
    // The bone's local-to-world matrix, or the renderer's for a missing bone.
    const Matrix4& BoneToWorld(std::size_t bone) const;

    std::vector<Ref<GameObject>> bones;
    std::vector<DetailLevel> detailLevels;
    mutable Bounds skinnedBounds;
    mutable std::uint64_t skinnedBoundsVersion = ~std::uint64_t(0);
    mutable std::uint64_t skinnedBoundsMesh = ~std::uint64_t(0);
};

}
