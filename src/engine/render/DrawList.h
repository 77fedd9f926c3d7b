#pragma once

#include "engine/render/Color.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class GameObject;
class MeshRenderer;

/// Placement and colour of one drawn copy of a mesh.
struct DrawInstance {
    Matrix4 model{1.0f};
    Color color{1, 1, 1, 1};
};

/// One draw call: a mesh with one render state, repeated for a run of instances.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    bool lit = true;
    bool transparent = false;
    bool doubleSided = false;
    bool fog = true;
    float outlineWidth = 0.0f;
    Color outlineColor{0, 0, 0, 1};
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
    /// For a skinned mesh (one instance): its run of `DrawList::BoneMatrices()`, each relative to the
    /// instance's model matrix; 0 bones for a plain mesh.
    std::uint32_t firstBone = 0;
    std::uint32_t boneCount = 0;
    /// Distance along the camera's forward used for ordering.
    float depth = 0.0f;
};

/// A camera-facing square (a particle).
struct Billboard {
    Vector3 position{0, 0, 0};
    float size = 0.1f;
    Color color{1, 1, 1, 1};
    float rotation = 0.0f;
};

/// A soft dark disc on the ground.
struct BlobShadow {
    Vector3 position{0, 0, 0};
    float radius = 0.5f;
    float strength = 0.4f;
};

/// Everything one camera draws this frame, prepared on the CPU: visible renderers on the camera's
/// layers culled to the frustum and gathered into instanced batches (opaque front to back, transparent back
/// to front), particles as billboards sorted back to front, trails as one ribbon mesh, blob shadows. A
/// material's outline is left out where it would be thinner than `MIN_OUTLINE_PIXELS` on screen,
/// and a detailed mesh whose bounds span fewer than `LOD_PIXELS` is drawn as its `MeshLod` stand-in
/// (made once per mesh geometry and kept while it is drawn). A skinned renderer is a batch of its
/// own, drawn with the detail level its span on screen picks, its bones' matrices listed beside.
class DrawList {
public:
    /// Bounds smaller than this many pixels across draw a mesh's coarse stand-in.
    static constexpr float LOD_PIXELS = 32.0f;
    /// Meshes of fewer triangles are always drawn as they are.
    static constexpr std::size_t LOD_MIN_TRIANGLES = 96;

    /// Narrowest outline drawn, in pixels of the camera's image; a thinner one breaks up into
    /// scattered dots rather than a line, so it is not drawn at all.
    static constexpr float MIN_OUTLINE_PIXELS = 0.5f;

    /// With false, every mesh is drawn in full detail with its outline however small it is on screen
    /// (for comparisons); true by default.
    void SetReduceDetail(bool value) { reduceDetail = value; }

    /// Rebuilds the list for `camera` from every registered renderer, particle system and trail.
    void Prepare(const Camera& camera);
    /// Rebuilds the list from the given renderers only (tests and benchmarks).
    void Prepare(const Camera& camera, const std::vector<MeshRenderer*>& renderers);

    /// Opaque batches, nearest first.
    const std::vector<DrawBatch>& Opaque() const { return opaque; }
    /// Transparent batches, farthest first.
    const std::vector<DrawBatch>& Transparent() const { return transparent; }
    /// Instance data of every batch; a batch uses its run from `firstInstance`.
    const std::vector<DrawInstance>& Instances() const { return instances; }
    /// Bone matrices of the skinned batches; a batch uses its run from `firstBone`.
    const std::vector<Matrix4>& BoneMatrices() const { return boneMatrices; }
    /// Alpha-blended particles, farthest first.
    const std::vector<Billboard>& Particles() const { return particles; }
    /// Particles that add light (order does not matter for them).
    const std::vector<Billboard>& AdditiveParticles() const { return additiveParticles; }
    /// Every trail's ribbon in world space, as one triangle list.
    const std::vector<Vertex>& TrailVertices() const { return trailVertices; }
    const std::vector<std::uint32_t>& TrailIndices() const { return trailIndices; }
    /// Ground shadows of renderers that ask for one.
    const std::vector<BlobShadow>& Shadows() const { return shadows; }

    /// The camera's matrices and position at preparation.
    const Matrix4& View() const { return view; }
    const Matrix4& Projection() const { return projection; }
    const Vector3& CameraPosition() const { return cameraPosition; }

    /// Renderers skipped because they lay outside the view.
    int CulledCount() const { return culled; }
    /// Draw calls this list needs: one per batch (two with an outline), one each for particles,
    /// additive particles, trails and shadows when present.
    int DrawCount() const;
    /// Triangles this list draws (instances and outlines counted).
    std::size_t TriangleCount() const;

private:
    const Mesh* Coarse(const Mesh& mesh);
    void Clear();
    void AddRenderers(const std::vector<MeshRenderer*>& renderers);
    void AddParticles();
    void AddTrails();
    // True when the camera draws the layer of `object`.
    bool OnCameraLayer(const GameObject& object) const;

    struct Item {
        const MeshRenderer* renderer;
        const Mesh* mesh;
        std::uint32_t state;
        float outline;
        float depth;
    };
    // Appends the batch of `item` to `batches`, or its instance to the last batch when they match.
    void AddItem(const Item& item, bool transparentPass, std::vector<DrawBatch>& batches);

    std::vector<Item> opaqueItems;
    std::vector<Item> transparentItems;
    std::vector<DrawBatch> opaque;
    std::vector<DrawBatch> transparent;
    std::vector<DrawInstance> instances;
    std::vector<Matrix4> boneMatrices;
    std::vector<Billboard> particles;
    std::vector<Billboard> additiveParticles;
    std::vector<float> particleDepth;
    std::vector<std::uint32_t> particleOrder;
    std::vector<Billboard> particleScratch;
    std::vector<Vertex> trailVertices;
    std::vector<std::uint32_t> trailIndices;
    std::vector<BlobShadow> shadows;
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 cameraPosition{0, 0, 0};
    Vector3 cameraForward{0, 0, 1};
    // Pixels one metre spans at one metre in front of the camera.
    float pixelsPerMetre = 0.0f;
    // Stand-ins by the geometry version of the mesh they stand for (versions are unique).
    struct Lod {
        std::unique_ptr<Mesh> mesh;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<std::uint64_t, Lod> lods;
    std::uint64_t prepared = 0;
    bool reduceDetail = true;
    std::uint32_t cullingMask = ~0u;
    int culled = 0;
};

}
