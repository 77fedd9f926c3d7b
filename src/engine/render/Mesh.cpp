/*
 * Edits indexed triangle geometry while keeping the vertex, index and bone lists, the bounds and
 * the version in step. Edits that move, add or remove vertices end in `Changed`, which recomputes
 * the bounds and takes a new version; edits of colours or normals take only the version, since no
 * position moved. `Append` and `AppendToBone` fill the bone list first and then share
 * `AppendVertices`, and `Combine` is a run of `Append` calls on an emptied mesh.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <limits>

namespace engine {

namespace {

// Counting starts at 1, so 0 stays the version of a mesh that was never edited.
std::uint64_t NextVersion() {
    static std::uint64_t counter = 0;
    return ++counter;
}

}

Mesh::Mesh(std::vector<Vertex> meshVertices, std::vector<std::uint32_t> meshIndices) {
    SetGeometry(std::move(meshVertices), std::move(meshIndices));
}

void Mesh::SetGeometry(std::vector<Vertex> meshVertices, std::vector<std::uint32_t> meshIndices) {
    // Both checks run before any member is replaced. With 3 vertices the indices 0 to 2 pass and 3
    // is refused.
    for (std::uint32_t i : meshIndices) {
        if (i >= meshVertices.size()) {
            Log::Error("Mesh geometry refused: index " + std::to_string(i) + " past " +
                       std::to_string(meshVertices.size()) + " vertices");
            Clear();
            return;
        }
    }
    if (meshIndices.size() % 3 != 0) {
        Log::Error("Mesh geometry refused: " + std::to_string(meshIndices.size()) +
                   " indices is not a whole number of triangles");
        Clear();
        return;
    }
    vertices = std::move(meshVertices);
    indices = std::move(meshIndices);
    boneIndices.clear();
    Changed();
}

void Mesh::Clear() {
    vertices.clear();
    indices.clear();
    boneIndices.clear();
    Changed();
}

void Mesh::SetBoneIndices(std::vector<std::uint8_t> bones) {
    if (bones.size() != vertices.size()) {
        Log::Error("Mesh bone indices refused: " + std::to_string(bones.size()) + " for " +
                   std::to_string(vertices.size()) + " vertices");
        // A refused list also drops the bones the mesh had before, and the version still changes.
        bones.clear();
    }
    boneIndices = std::move(bones);
    Changed();
}

void Mesh::Append(const Mesh& other, const Matrix4& transform) {
    if (HasBones() || other.HasBones()) {
        // Must come before `AppendVertices`, while `vertices.size()` is still the old count; the
        // bone list has to end up as long as the vertex list before `Changed` reads it.
        boneIndices.resize(vertices.size(), 0);
        if (other.HasBones()) {
            boneIndices.insert(boneIndices.end(), other.boneIndices.begin(), other.boneIndices.end());
        } else {
            boneIndices.resize(vertices.size() + other.vertices.size(), 0);
        }
    }
    AppendVertices(other, transform);
}

void Mesh::AppendToBone(const Mesh& other, const Matrix4& transform, std::uint8_t bone) {
    // The first resize puts vertices without a bone on 0, the second adds the new ones: 4 plain
    // vertices plus 3 on bone 2 give 0, 0, 0, 0, 2, 2, 2.
    boneIndices.resize(vertices.size(), 0);
    boneIndices.resize(vertices.size() + other.vertices.size(), bone);
    AppendVertices(other, transform);
}

void Mesh::AppendVertices(const Mesh& other, const Matrix4& transform) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the plain matrix would tilt them.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
    vertices.reserve(vertices.size() + other.vertices.size());
    for (const Vertex& v : other.vertices) {
        Vertex out = v;
        out.position = Vector3(transform * Vector4(v.position, 1.0f));
        const Vector3 n = normalMatrix * v.normal;
        const float len = glm::length(n);
        out.normal = len > 0.0f ? n / len : v.normal;
        vertices.push_back(out);
    }
    indices.reserve(indices.size() + other.indices.size());
    for (std::uint32_t i : other.indices) {
        // The copied indices count from the other mesh's first vertex: with 4 vertices already
        // here, its index 2 becomes 6.
        indices.push_back(base + i);
    }
    Changed();
}

void Mesh::SetColor(const Color& color) {
    for (Vertex& v : vertices) {
        v.color = color;
    }
    version = NextVersion();
}

void Mesh::Tint(const Color& tint) {
    for (Vertex& v : vertices) {
        v.color *= tint;
    }
    version = NextVersion();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(vertices.size(), Vector3(0.0f));
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vector3& a = vertices[indices[t]].position;
        const Vector3& b = vertices[indices[t + 1]].position;
        const Vector3& c = vertices[indices[t + 2]].position;
        // Clockwise front faces (left-handed): this cross product points out of the front side.
        const Vector3 n = glm::cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) {
            // The cross product is left unnormalised: its length is twice the triangle's area,
            // which is what weights the average.
            sums[indices[t + k]] += n;
        }
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const float len = glm::length(sums[i]);
        // A vertex used by no triangle, or whose sums cancel out, keeps its old normal.
        if (len > 0.0f) {
            vertices[i].normal = sums[i] / len;
        }
    }
    version = NextVersion();
}

void Mesh::RecalculateBounds() {
    boneBounds.clear();
    if (vertices.empty()) {
        bounds = Bounds{};
        return;
    }
    if (HasBones()) {
        std::vector<Vector3> lo;
        std::vector<Vector3> hi;
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const std::size_t bone = boneIndices[i];
            if (bone >= lo.size()) {
                // New entries start inverted, so a bone's first vertex sets both corners.
                lo.resize(bone + 1, Vector3(std::numeric_limits<float>::max()));
                hi.resize(bone + 1, Vector3(std::numeric_limits<float>::lowest()));
            }
            lo[bone] = glm::min(lo[bone], vertices[i].position);
            hi[bone] = glm::max(hi[bone], vertices[i].position);
        }
        boneBounds.resize(lo.size(), Bounds{Vector3(0.0f), Vector3(-1.0f)});
        for (std::size_t b = 0; b < lo.size(); ++b) {
            // A bone number that was skipped is still inverted here and keeps the -1 extents.
            // Vertices on bones 0 and 2 only give three boxes, with the middle one marked empty.
            if (lo[b].x <= hi[b].x) {
                boneBounds[b] = Bounds::FromMinMax(lo[b], hi[b]);
            }
        }
    }
    Vector3 lo = vertices[0].position;
    Vector3 hi = lo;
    for (const Vertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::Combine(const std::vector<CombineInstance>& entries) {
    std::size_t vertexTotal = 0;
    std::size_t indexTotal = 0;
    for (const CombineInstance& e : entries) {
        if (e.mesh) {
            vertexTotal += e.mesh->vertices.size();
            indexTotal += e.mesh->indices.size();
        }
    }
    std::vector<Vertex> keepVertices;
    std::vector<std::uint32_t> keepIndices;
    vertices.swap(keepVertices);
    indices.swap(keepIndices);
    boneIndices.clear();
    vertices.reserve(vertexTotal);
    indices.reserve(indexTotal);
    for (const CombineInstance& e : entries) {
        if (!e.mesh) {
            continue;
        }
        // An entry may be this very mesh; its old geometry was moved aside above.
        if (e.mesh.get() == this) {
            // The kept lists are copied, not moved, because this mesh may appear in several
            // entries.
            Append(Mesh(keepVertices, keepIndices), e.transform);
        } else {
            Append(*e.mesh, e.transform);
        }
    }
    // Entries with bones made `Append` build a bone list. It is dropped before `Changed`, so that
    // the per-bone boxes are cleared too.
    boneIndices.clear();
    Changed();
}

void Mesh::Changed() {
    RecalculateBounds();
    version = NextVersion();
}

}
