#include "engine/render/MeshLod.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(MeshLodTest, ClusteringThinsADetailedShapeAndKeepsItsSizeAndColours) {
    Mesh head = Primitives::Sphere(0.155f, 14, 10, Color(0.9f, 0.7f, 0.5f, 1.0f));
    // A darker sphere overlapping the first, slightly raised, so one grid cell can hold vertices
    // of both colours.
    head.Append(Primitives::Sphere(0.16f, 14, 10, Color(0.2f, 0.1f, 0.05f, 1.0f)),
                glm::translate(Matrix4(1.0f), Vector3(0, 0.03f, -0.01f)));
    const Mesh coarse = MeshLod::Simplify(head);
    EXPECT_GT(coarse.TriangleCount(), 8u);
    EXPECT_LT(coarse.TriangleCount() * 3, head.TriangleCount());
    // The stand-in fills the same space to within one grid cell.
    const float cell = head.GetBounds().Size().y / float(MeshLod::CELLS);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(coarse.GetBounds().Min()[axis], head.GetBounds().Min()[axis], cell);
        EXPECT_NEAR(coarse.GetBounds().Max()[axis], head.GetBounds().Max()[axis], cell);
    }
    for (std::size_t t = 0; t < coarse.Indices().size(); t += 3) {
        const auto* i = &coarse.Indices()[t];
        // Corners that fall into the same cell become one vertex. A triangle left with two equal
        // corners has no area and must have been dropped.
        EXPECT_TRUE(i[0] != i[1] && i[1] != i[2] && i[0] != i[2]);
    }
    for (const Vertex& v : coarse.Vertices()) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        // Blending the two reds, 0.9 and 0.2, can never leave the range between them.
        EXPECT_GE(v.color.x, 0.2f - 1e-4f);
        EXPECT_LE(v.color.x, 0.9f + 1e-4f);
    }
    // Nothing to cluster: an empty mesh stays empty.
    EXPECT_EQ(MeshLod::Simplify(Mesh()).TriangleCount(), 0u);
}

TEST(MeshLodTest, AFarDetailedMeshIsDrawnAsItsStandInAndANearOneAsItIs) {
    Engine engine;
    GameObject& cam = GameObject::Create("cam");
    Camera& camera = cam.AddComponent<Camera>();
    camera.SetPixelSize(720, 1280);
    auto ball = std::make_shared<Mesh>(Primitives::Sphere(0.3f, 16, 12));
    auto box = std::make_shared<Mesh>(Primitives::Box(Vector3(0.6f)));
    // The far pair looks forty times smaller than the near one.
    for (float z : {5.0f, 200.0f}) {
        for (const auto& mesh : {ball, box}) {
            GameObject& go = GameObject::Create("obj");
            go.GetTransform().SetPosition({mesh == box ? 1.0f : 0.0f, 0, z});
            go.AddComponent<MeshRenderer>(mesh, std::make_shared<Material>(Color(1)));
        }
    }
    DrawList list;
    list.Prepare(camera);
    int stand = 0;
    int asIs = 0;
    for (const DrawBatch& b : list.Opaque()) {
        if (b.mesh == ball.get() || b.mesh == box.get()) {
            // Counts instances rather than batches, because the near and far box can share one
            // draw.
            asIs += int(b.instanceCount);
        } else {
            ++stand;
            EXPECT_LT(b.mesh->TriangleCount() * 2, ball->TriangleCount());
        }
    }
    // The near ball, and the box (too few triangles to thin) near and far, are drawn as they are.
    EXPECT_EQ(stand, 1);
    EXPECT_EQ(asIs, 3);
    // The stand-in is made once and kept for the next frame.
    const Mesh* first = nullptr;
    for (const DrawBatch& b : list.Opaque()) {
        first = b.mesh != ball.get() && b.mesh != box.get() ? b.mesh : first;
    }
    list.Prepare(camera);
    bool same = false;
    for (const DrawBatch& b : list.Opaque()) {
        // Comparing addresses shows that the second Prepare reuses the same mesh object and does
        // not build an equal one.
        same = same || b.mesh == first;
    }
    EXPECT_TRUE(same);
}

}
