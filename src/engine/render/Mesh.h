#pragma once

#include "engine/core/Bounds.h"
#include "engine/render/Color.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

/// One corner of a mesh: position and normal in mesh space, and a vertex colour that multiplies the
/// material colour.
struct Vertex {
    Vector3 position{0, 0, 0};
    Vector3 normal{0, 1, 0};
    Color color{1, 1, 1, 1};
};

class Mesh;

/// One input of `Mesh::Combine`: a mesh and the matrix that places it in the combined mesh's space.
struct CombineInstance {
    std::shared_ptr<const Mesh> mesh;
    Matrix4 transform{1.0f};
};

/// Indexed triangle list with per-vertex normals and colours. Shared between renderers through
/// `std::shared_ptr`; every edit bumps `Version()` so the drawing side re-uploads it.
class Mesh {
public:
    /// An empty mesh.
    Mesh() = default;
    /// A mesh of the given triangles (see `SetGeometry` for what is refused).
    Mesh(std::vector<Vertex> meshVertices, std::vector<std::uint32_t> meshIndices);

    /// The corners and the triangle list (three indices per triangle), as stored.
    const std::vector<Vertex>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    std::size_t VertexCount() const { return vertices.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }

    /// Replaces the geometry and recomputes the bounds. Indices past the vertex list are refused
    /// (logged, the mesh is left empty).
    void SetGeometry(std::vector<Vertex> meshVertices, std::vector<std::uint32_t> meshIndices);
    /// Removes all geometry.
    void Clear();
    /// Appends another mesh's triangles, each vertex transformed by `transform` (normals by its
    /// inverse transpose). When either mesh has bone indices the result has them, vertices without
    /// one on bone 0.
    void Append(const Mesh& other, const Matrix4& transform = Matrix4(1.0f));
    /// Sets every vertex colour.
    void SetColor(const Color& color);
    /// Multiplies every vertex colour by `tint`.
    void Tint(const Color& tint);
    /// Replaces the normals by area-weighted averages of the adjacent triangles' normals.
    void RecalculateNormals();
    /// Recomputes the bounds from the vertices (done by every geometry edit).
    void RecalculateBounds();

    /// Box around the vertices in mesh space; empty (zero extents at the origin) for an empty mesh.
    const Bounds& GetBounds() const { return bounds; }
    /// Changes with every edit of the geometry; unique across all meshes of the process, so a
    /// (mesh, version) pair names one exact geometry.
    std::uint64_t Version() const { return version; }

    /// Replaces this mesh by all entries merged into one (sub-meshes merged, each entry's matrix
    /// applied). Entries without a mesh are skipped; the result has no bone indices.
    void Combine(const std::vector<CombineInstance>& entries);

    /// Bone of each vertex, for a mesh drawn by a `SkinnedMeshRenderer` (each vertex follows the
    /// one bone it names); empty for a plain mesh. `SetGeometry`, `Clear` and `Combine` drop them.
    const std::vector<std::uint8_t>& BoneIndices() const { return boneIndices; }
    bool HasBones() const { return !boneIndices.empty(); }
    /// Sets the bone of every vertex; a list whose length is not the vertex count is refused
    /// (logged, the mesh keeps none).
    void SetBoneIndices(std::vector<std::uint8_t> bones);
    /// Appends `other` like `Append`, every new vertex on `bone`; vertices already there without a
    /// bone are put on bone 0.
    void AppendToBone(const Mesh& other, const Matrix4& transform, std::uint8_t bone);
    /// Box around each bone's vertices in mesh space, by bone index (up to the highest bone used);
    /// a bone without vertices has negative extents. Empty for a plain mesh.
    const std::vector<Bounds>& BoneBounds() const { return boneBounds; }

private:
    void Changed();
    void AppendVertices(const Mesh& other, const Matrix4& transform);

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<std::uint8_t> boneIndices;
    std::vector<Bounds> boneBounds;
    Bounds bounds;
    std::uint64_t version = 0;
};

}
