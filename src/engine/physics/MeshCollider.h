#pragma once

#include "engine/physics/Collider.h"

#include <cstdint>
#include <vector>

class btTriangleIndexVertexArray;

namespace engine {

/// A static triangle mesh (a ground combined from many meshes). Vertices are in the
/// object's space. A mesh collider on a rigid body is left out of the body (logged): only static
/// meshes are supported.
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    /// Sets the triangles: `indices` holds three vertex indices per triangle. Bad input (a count not
    /// divisible by 3, an index out of range) is refused with an error and leaves the mesh unchanged.
    bool SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<Vector3>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }

    /// Closest point on the mesh's surface (a mesh has no inside).
    Vector3 ClosestPoint(const Vector3& worldPoint) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    bool OverlapsSphere(const Vector3& worldCenter, float radius) const override;

private:
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
    // Bullet keeps pointers into these while the shape lives.
    mutable std::vector<float> scaledVertices;
    mutable std::vector<int> bulletIndices;
    mutable std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
};

}
