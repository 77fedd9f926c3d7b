#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace engine {

/// Draws a shared mesh with a material at its object's transform. Registered for drawing while
/// active and enabled; `SetVisible(false)` hides it without disabling it.
class SkinnedMeshRenderer;

class MeshRenderer : public Component {
public:
    /// A renderer with no mesh and the default material.
    MeshRenderer() = default;
    /// A renderer of `mesh` with `material` (both may be shared with other renderers).
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : sharedMesh(std::move(mesh)), sharedMaterial(std::move(material)) {}
    ~MeshRenderer() override;

    /// The mesh drawn (may be shared with other renderers); nullptr draws nothing.
    const std::shared_ptr<Mesh>& SharedMesh() const { return sharedMesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { sharedMesh = std::move(mesh); }

    /// The material used (may be shared); never nullptr (the default material stands in).
    const std::shared_ptr<Material>& SharedMaterial() const { return sharedMaterial; }
    /// Uses `material` (nullptr: the default) and drops any private copy.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// This renderer's own material: on first use the shared material is copied, so edits
    /// through it touch this object only.
    Material& GetMaterial();

    /// The renderer's own visibility switch.
    bool Visible() const { return visible; }
    void SetVisible(bool value) { visible = value; }

    /// Radius in metres of a soft round shadow drawn on the ground below the object; 0 for none.
    float BlobShadowRadius() const { return blobShadowRadius; }
    void SetBlobShadowRadius(float value) { blobShadowRadius = value < 0.0f ? 0.0f : value; }

    /// Box around the mesh in world space (cached, refreshed when the transform or mesh changes).
    virtual const Bounds& WorldBounds() const;
    /// This renderer as a skinned one, or nullptr for a plain renderer.
    virtual const SkinnedMeshRenderer* AsSkinned() const { return nullptr; }
    /// The mesh's local-to-world matrix (the object's transform).
    const Matrix4& LocalToWorld() const;

    /// Every renderer now active and enabled, in no particular order.
    static const std::vector<MeshRenderer*>& All() { return registry; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Unregister();

    std::shared_ptr<Mesh> sharedMesh;
    std::shared_ptr<Material> sharedMaterial = Material::Default();
    bool ownsMaterial = false;
    bool visible = true;
    float blobShadowRadius = 0.0f;
    mutable Bounds worldBounds;
    mutable std::uint64_t boundsTransformVersion = ~std::uint64_t(0);
    mutable std::uint64_t boundsMeshVersion = ~std::uint64_t(0);
    mutable const Mesh* boundsMesh = nullptr;
    std::size_t registryIndex = SIZE_MAX;

    static inline std::vector<MeshRenderer*> registry;
};

}
