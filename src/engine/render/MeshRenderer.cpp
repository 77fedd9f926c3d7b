/*
 * Keeps the registry of renderers to draw, which `OnEnable` joins and both `OnDisable` and the
 * destructor leave, and caches each renderer's world box until its transform or mesh changes.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

MeshRenderer::~MeshRenderer() {
    Unregister();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    sharedMaterial = material ? std::move(material) : Material::Default();
    // The next `GetMaterial` call therefore copies again instead of editing the material passed
    // in.
    ownsMaterial = false;
}

Material& MeshRenderer::GetMaterial() {
    if (!ownsMaterial) {
        sharedMaterial = std::make_shared<Material>(*sharedMaterial);
        ownsMaterial = true;
    }
    return *sharedMaterial;
}

const Bounds& MeshRenderer::WorldBounds() const {
    const Transform& t = GetTransform();
    const std::uint64_t tv = t.Version();
    const std::uint64_t mv = sharedMesh ? sharedMesh->Version() : 0;
    // The pointer is compared as well because versions alone can tie: never-edited meshes and no
    // mesh all give 0.
    if (tv != boundsTransformVersion || mv != boundsMeshVersion || sharedMesh.get() != boundsMesh) {
        const Bounds local = sharedMesh ? sharedMesh->GetBounds() : Bounds{};
        worldBounds = local.Transformed(t.LocalToWorldMatrix());
        boundsTransformVersion = tv;
        boundsMeshVersion = mv;
        boundsMesh = sharedMesh.get();
    }
    return worldBounds;
}

const Matrix4& MeshRenderer::LocalToWorld() const {
    return GetTransform().LocalToWorldMatrix();
}

void MeshRenderer::OnEnable() {
    if (registryIndex == SIZE_MAX) {
        registryIndex = registry.size();
        registry.push_back(this);
    }
}

void MeshRenderer::OnDisable() {
    Unregister();
}

void MeshRenderer::Unregister() {
    if (registryIndex == SIZE_MAX) {
        return;
    }
    // Removal in constant time: the last entry fills the gap, so taking A from A, B, C leaves C,
    // B. The own index is reset last, which also covers a renderer that is itself the last entry.
    MeshRenderer* last = registry.back();
    registry[registryIndex] = last;
    last->registryIndex = registryIndex;
    registry.pop_back();
    registryIndex = SIZE_MAX;
}

}
