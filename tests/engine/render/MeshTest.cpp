/*
 * Checks mesh geometry: the primitive shapes, extrusion of a concave outline, merging meshes and
 * refusing bad indices, and then how MeshRenderer uses a mesh and its material. The shapes run
 * through one parameterised test that compares the winding of each triangle with its vertex
 * normals and the bounds with an expected size. The other mesh tests work on small shapes whose
 * areas, bounds and counts can be worked out by hand. Only the renderer test needs an Engine,
 * since it creates game objects.
 */
#include "engine/render/Mesh.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>

using namespace engine;

namespace {

struct PrimitiveCase {
    std::string name;
    // A function rather than a finished mesh, so the shape is built inside the running test and
    // not while the cases are registered.
    std::function<Mesh()> make;
    Vector3 expectedSize;
};

class PrimitiveShapes : public ::testing::TestWithParam<PrimitiveCase> {};

// Every triangle must face the way its vertex normals point (the drawing side culls back faces),
// and the bounds must match the requested size.
TEST_P(PrimitiveShapes, WindingMatchesNormalsAndSizeMatches) {
    const Mesh mesh = GetParam().make();
    ASSERT_GT(mesh.TriangleCount(), 0u);
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    int facingAway = 0;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        // The cross product of two edges points to the side from which the corners run
        // counterclockwise, and its length is twice the triangle's area.
        const Vector3 n = glm::cross(v[idx[t + 1]].position - v[idx[t]].position,
                                     v[idx[t + 2]].position - v[idx[t]].position);
        // Left as a sum, since only the sign of the dot product matters.
        const Vector3 avg = v[idx[t]].normal + v[idx[t + 1]].normal + v[idx[t + 2]].normal;
        // Triangles with next to no area have no reliable direction and are passed over.
        if (glm::length(n) > 1e-7f && glm::dot(n, avg) <= 0.0f) {
            ++facingAway;
        }
    }
    EXPECT_EQ(facingAway, 0);
    const Vector3 size = mesh.GetBounds().Size();
    EXPECT_NEAR(size.x, GetParam().expectedSize.x, 1e-4f);
    EXPECT_NEAR(size.y, GetParam().expectedSize.y, 1e-4f);
    EXPECT_NEAR(size.z, GetParam().expectedSize.z, 1e-4f);
    for (const Vertex& vert : v) {
        EXPECT_NEAR(glm::length(vert.normal), 1.0f, 1e-4f);
    }
}

// Expected sizes are full extents. The torus has ring radius 1 and tube radius 0.25, giving 2 *
// 1.25 = 2.5 across and 0.5 in height; the capsule's 1.5 already includes its round ends; Plane
// and Disc are flat, so their y is 0.
INSTANTIATE_TEST_SUITE_P(
    All, PrimitiveShapes,
    ::testing::Values(
        PrimitiveCase{"Box",
                      [] {
                          return Primitives::Box({1, 2, 3});
                      },
                      {1, 2, 3}},
        PrimitiveCase{"RoundedBox",
                      [] {
                          return Primitives::RoundedBox({1, 2, 3}, 0.2f, 3);
                      },
                      {1, 2, 3}},
        PrimitiveCase{"ChamferBox",
                      [] {
                          return Primitives::ChamferBox({1, 2, 3}, 0.2f);
                      },
                      {1, 2, 3}},
        PrimitiveCase{"Sphere", [] { return Primitives::Sphere(0.5f, 12, 8); }, {1, 1, 1}},
        PrimitiveCase{"Capsule", [] { return Primitives::Capsule(0.25f, 1.5f, 12, 8); }, {0.5f, 1.5f, 0.5f}},
        PrimitiveCase{"Cylinder", [] { return Primitives::Cylinder(0.5f, 2.0f, 16); }, {1, 2, 1}},
        PrimitiveCase{"Cone", [] { return Primitives::Cone(0.5f, 1.0f, 16); }, {1, 1, 1}},
        PrimitiveCase{"Plane", [] { return Primitives::Plane(4, 6, 2, 3); }, {4, 0, 6}},
        PrimitiveCase{"Disc", [] { return Primitives::Disc(1.0f, 16); }, {2, 0, 2}},
        PrimitiveCase{"Torus", [] { return Primitives::Torus(1.0f, 0.25f, 16, 8); }, {2.5f, 0.5f, 2.5f}},
        PrimitiveCase{
            "ConcaveExtrusion",
            [] {
                // This L runs clockwise, while the area test below passes the same L
                // counterclockwise, so Extrusion has to cope with both directions.
                return Primitives::Extrusion({{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, 0.5f);
            },
            {2, 2, 0.5f}}),
    [](const auto& param) { return param.param.name; });

TEST(MeshTest, ConcaveExtrusionCapCoversItsArea) {
    // An L of area 3: both caps together must cover exactly 6.
    const Mesh m = Primitives::Extrusion({{2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}}, 1.0f);
    float capArea = 0.0f;
    const auto& v = m.Vertices();
    for (std::size_t t = 0; t < m.Indices().size(); t += 3) {
        const auto& a = v[m.Indices()[t]];
        // Caps face along z and side walls do not, so the first corner's normal is enough to tell
        // them apart. Bridging the notch of the L would raise the sum from 6 to 7.
        if (std::fabs(a.normal.z) > 0.5f) {
            capArea += 0.5f * glm::length(glm::cross(v[m.Indices()[t + 1]].position - a.position,
                                                     v[m.Indices()[t + 2]].position - a.position));
        }
    }
    EXPECT_NEAR(capArea, 6.0f, 1e-4f);
}

TEST(MeshTest, CombineAppliesEachMatrixAndMergesCounts) {
    auto box = std::make_shared<Mesh>(Primitives::Box({1, 1, 1}));
    auto plane = std::make_shared<Mesh>(Primitives::Plane(2, 2));
    Mesh combined;
    // The box moves to x 9.5 to 10.5. The plane is 2 wide, scaled by 3 and then shifted to z -5,
    // so it covers x -3 to 3 and z -8 to -2. The entry with a null mesh must be skipped without
    // adding anything.
    combined.Combine({{box, glm::translate(Matrix4(1.0f), Vector3(10, 0, 0))},
                      {plane, glm::scale(glm::translate(Matrix4(1.0f), Vector3(0, 0, -5)), Vector3(3, 1, 3))},
                      {nullptr, Matrix4(1.0f)}});
    EXPECT_EQ(combined.VertexCount(), box->VertexCount() + plane->VertexCount());
    EXPECT_EQ(combined.TriangleCount(), box->TriangleCount() + plane->TriangleCount());
    const Bounds b = combined.GetBounds();
    EXPECT_NEAR(b.Min().x, -3.0f, 1e-5f);
    EXPECT_NEAR(b.Max().x, 10.5f, 1e-5f);
    EXPECT_NEAR(b.Min().z, -8.0f, 1e-5f);
    EXPECT_NEAR(b.Max().z, 0.5f, 1e-5f);
    // Indices of the second entry must point past the first entry's vertices.
    EXPECT_EQ(combined.Indices()[box->Indices().size()], plane->Indices()[0] + 24u);
}

TEST(MeshTest, CombineOntoItselfAndRotatedNormals) {
    auto plane = std::make_shared<Mesh>(Primitives::Plane(1, 1));
    const std::size_t before = plane->VertexCount();
    const std::uint64_t version = plane->Version();
    // The mesh is both source and target, so the sources have to be read before the result
    // replaces them. Otherwise the second entry would see a mesh that has already grown, and the
    // count would exceed twice the original.
    plane->Combine(
        {{plane, Matrix4(1.0f)}, {plane, glm::rotate(Matrix4(1.0f), glm::radians(90.0f), Vector3(1, 0, 0))}});
    EXPECT_EQ(plane->VertexCount(), 2 * before);
    EXPECT_GT(plane->Version(), version);
    // Rotating +y by 90 degrees about x gives +z.
    EXPECT_NEAR(plane->Vertices().back().normal.z, 1.0f, 1e-5f);
}

TEST(MeshTest, BadIndicesAreRefused) {
    Mesh m;
    // Index 2 points past the two vertices. The second call has valid indices, but two of them do
    // not make a triangle. In both cases the mesh stays empty.
    m.SetGeometry({Vertex{}, Vertex{}}, {0, 1, 2});
    EXPECT_EQ(m.VertexCount(), 0u);
    m.SetGeometry({Vertex{}, Vertex{}, Vertex{}}, {0, 1});
    EXPECT_EQ(m.VertexCount(), 0u);
}

TEST(MeshRendererTest, WorldBoundsFollowTransformAndMaterialCopiesArePrivate) {
    Engine engine;
    auto mesh = std::make_shared<Mesh>(Primitives::Box({2, 2, 2}));
    auto shared = std::make_shared<Material>(Color(1, 0, 0, 1));
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    auto& ra = a.AddComponent<MeshRenderer>(mesh, shared);
    auto& rb = b.AddComponent<MeshRenderer>(mesh, shared);
    EXPECT_EQ(MeshRenderer::All().size(), 2u);

    a.GetTransform().SetPosition({5, 0, 0});
    a.GetTransform().SetLocalScale({2, 1, 1});
    // The box reaches 1 to each side, doubled by the scale to 2, so around x = 5 it spans 3 to 7.
    EXPECT_NEAR(ra.WorldBounds().Min().x, 3.0f, 1e-5f);
    EXPECT_NEAR(ra.WorldBounds().Max().x, 7.0f, 1e-5f);
    a.GetTransform().SetPosition({0, 0, 0});
    // Asked again after another move: a box remembered from the first query would still end at 7.
    EXPECT_NEAR(ra.WorldBounds().Max().x, 2.0f, 1e-5f);

    // GetMaterial gives this renderer its own copy, so the change of alpha reaches neither the
    // shared material nor the other renderer.
    ra.GetMaterial().SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(shared->Alpha(), 1.0f);
    EXPECT_EQ(rb.SharedMaterial(), shared);
    EXPECT_NE(ra.SharedMaterial(), shared);

    b.SetActive(false);
    // An inactive object's renderer leaves the list although it still exists.
    EXPECT_EQ(MeshRenderer::All().size(), 1u);
    // Takes effect within the call, so the list is empty right after it, and ra must not be used
    // from here on.
    GameObject::DestroyImmediate(a);
    EXPECT_TRUE(MeshRenderer::All().empty());
}

}
