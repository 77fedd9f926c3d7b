/*
 * Implements a static triangle mesh on Bullet's bounding-volume tree. SetMesh validates and stores
 * the triangles, and BuildShape copies them, scaled, into arrays that Bullet reads in place. Both
 * queries move the point into the mesh's rotated frame and let NearestTriangle keep the closest
 * hit among the triangles Bullet hands it.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"

#include <btBulletDynamicsCommon.h>

#include <limits>

namespace engine {
namespace {

// Closest point to p on triangle abc (Ericson, Real-Time Collision Detection, 5.1.5).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    const btVector3 ab = b - a;
    const btVector3 ac = c - a;
    const btVector3 ap = p - a;
    const btScalar d1 = ab.dot(ap);
    const btScalar d2 = ac.dot(ap);
    // The tests go through corners and edges, and each returns as soon as its region matches. What
    // is left at the end lies over the face.
    if (d1 <= 0 && d2 <= 0) {
        return a;
    }
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp);
    const btScalar d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) {
        return b;
    }
    const btScalar vc = d1 * d4 - d3 * d2;
    // With a = (0, 0, 0), b = (1, 0, 0), c = (0, 1, 0) and p = (0.5, -1, 0), d1 is 0.5, d3 is -0.5
    // and vc is -1, giving the edge point (0.5, 0, 0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        return a + ab * (d1 / (d1 - d3));
    }
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp);
    const btScalar d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) {
        return c;
    }
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        return a + ac * (d2 / (d2 - d6));
    }
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    // va, vb and vc are unnormalised corner weights. For the same triangle and p = (0.25, 0.25, 1)
    // they are 0.5, 0.25 and 0.25, giving (0.25, 0.25, 0).
    const btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

struct NearestTriangle : btTriangleCallback {
    btVector3 query;
    btVector3 best{0, 0, 0};
    // Starts at the maximum so that the first triangle wins; if it is still there afterwards, no
    // triangle was measured.
    btScalar bestDistance2 = std::numeric_limits<btScalar>::max();
    void processTriangle(btVector3* triangle, int, int) override {
        const btVector3 p = ClosestOnTriangle(query, triangle[0], triangle[1], triangle[2]);
        const btScalar d2 = (p - query).length2();
        if (d2 < bestDistance2) {
            bestDistance2 = d2;
            best = p;
        }
    }
};

}

MeshCollider::MeshCollider() = default;

MeshCollider::~MeshCollider() {
    // The shape points into this object's arrays, so it goes first.
    Detach();
}

bool MeshCollider::SetMesh(std::vector<Vector3> newVertices, std::vector<std::uint32_t> newIndices) {
    if (newIndices.size() % 3 != 0) {
        Log::Error("MeshCollider on '{}': {} indices do not make whole triangles", Name(), newIndices.size());
        return false;
    }
    // Everything is checked before anything is stored, since Bullet will follow these indices into
    // the vertex array.
    for (std::uint32_t index : newIndices) {
        if (index >= newVertices.size()) {
            Log::Error("MeshCollider on '{}': index {} is past the {} vertices", Name(), index,
                       newVertices.size());
            return false;
        }
    }
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
    ShapeChanged();
    return true;
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale) const {
    if (indices.empty()) {
        return nullptr;
    }
    // Each call refills the shared arrays and replaces the interface, so a shape from an earlier
    // call must no longer be in use.
    scaledVertices.resize(vertices.size() * 3);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        scaledVertices[i * 3 + 0] = vertices[i].x * scale.x;
        scaledVertices[i * 3 + 1] = vertices[i].y * scale.y;
        scaledVertices[i * 3 + 2] = vertices[i].z * scale.z;
    }
    // Bullet reads the indices as int, hence the converted copy.
    bulletIndices.assign(indices.begin(), indices.end());
    meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices.size() / 3), bulletIndices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices.size()), scaledVertices.data(), static_cast<int>(3 * sizeof(float)));
    return std::make_unique<btBvhTriangleMeshShape>(meshInterface.get(), true);
}

Vector3 MeshCollider::ClosestPoint(const Vector3& worldPoint) const {
    const auto* mesh = dynamic_cast<const btBvhTriangleMeshShape*>(ShapeForQueries());
    // The cast also gives null when there is no shape, and the point is then returned as it came.
    if (!mesh) {
        return worldPoint;
    }
    const Quaternion q = GetTransform().Rotation();
    const Vector3 origin = WorldCenter();
    NearestTriangle nearest;
    nearest.query = ToBt(glm::inverse(q) * (worldPoint - origin));
    btVector3 min;
    btVector3 max;
    // The box spans the whole mesh, so distant points find a triangle too, at the cost of visiting
    // them all.
    mesh->getAabb(btTransform::getIdentity(), min, max);
    mesh->processAllTriangles(&nearest, min, max);
    if (nearest.bestDistance2 == std::numeric_limits<btScalar>::max()) {
        return worldPoint;
    }
    return origin + q * FromBt(nearest.best);
}

bool MeshCollider::OverlapsSphere(const Vector3& worldCenter, float radius) const {
    const auto* mesh = dynamic_cast<const btBvhTriangleMeshShape*>(ShapeForQueries());
    if (!mesh) {
        // The base version would report an overlap here, because ClosestPoint returns the query
        // point itself without a shape.
        return false;
    }
    const Quaternion q = GetTransform().Rotation();
    NearestTriangle nearest;
    nearest.query = ToBt(glm::inverse(q) * (worldCenter - WorldCenter()));
    const btVector3 extent(radius, radius, radius);
    // A triangle within the radius must touch this box, so the tree can skip the others. With no
    // candidates the distance stays at its maximum and the test fails.
    mesh->processAllTriangles(&nearest, nearest.query - extent, nearest.query + extent);
    return nearest.bestDistance2 <= radius * radius;
}

}
