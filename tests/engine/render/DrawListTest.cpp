/*
 * Checks how DrawList::Prepare turns the scene's renderers and particle systems into sorted,
 * batched draws for one camera. The tests fill the scene, mostly through Add, then call Prepare
 * and read the resulting lists. The camera stays at the origin facing +z, so an object's world z
 * is also its depth. Opaque batches are expected near to far and transparent ones far to near,
 * which is why the two kinds merge by different rules.
 */
#include "engine/render/DrawList.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& cam = GameObject::Create("cam");
        camera = &cam.AddComponent<Camera>();
    }
    // Makes a new material on each call, so objects that end up in one batch here share a mesh but
    // not a material. The renderer is returned so that a test can adjust it before Prepare.
    MeshRenderer& Add(const std::shared_ptr<Mesh>& mesh, const Vector3& p, const Color& c,
                      bool transparent = false) {
        GameObject& go = GameObject::Create("obj");
        go.GetTransform().SetPosition(p);
        auto mat = std::make_shared<Material>(c);
        mat->SetTransparent(transparent);
        return go.AddComponent<MeshRenderer>(mesh, mat);
    }
    Engine engine;
    Camera* camera = nullptr;
    std::shared_ptr<Mesh> box = std::make_shared<Mesh>(Primitives::Box({1, 1, 1}));
    std::shared_ptr<Mesh> ball = std::make_shared<Mesh>(Primitives::Sphere(0.5f));
};

TEST_F(DrawListTest, RepeatedMeshesShareOneInstancedDrawFrontToBack) {
    for (int i = 0; i < 10; ++i) {
        // Created from far to near, z 20 down to 11, so the expected order is the reverse of
        // creation. Red rises from 0 to 0.9 and tells the boxes apart.
        Add(box, {0, 0, 20.0f - float(i)}, Color(float(i) / 10.0f, 0, 0, 1));
    }
    Add(ball, {0, 0, 3}, Color(1));
    // Behind the camera: the one object that should be counted as culled.
    Add(box, {0, 0, -10}, Color(1));
    DrawList list;
    list.Prepare(*camera);
    ASSERT_EQ(list.Opaque().size(), 2u);
    EXPECT_EQ(list.CulledCount(), 1);
    // The nearer batch (the ball at z 3) comes first.
    EXPECT_EQ(list.Opaque()[0].mesh, ball.get());
    const DrawBatch& boxes = list.Opaque()[1];
    EXPECT_EQ(boxes.instanceCount, 10u);
    const auto& inst = list.Instances();
    // Instances of different batches share one array, so a batch is read from firstInstance on.
    // The loop starts at the second one to compare it with its predecessor.
    for (std::uint32_t i = boxes.firstInstance + 1; i < boxes.firstInstance + boxes.instanceCount; ++i) {
        EXPECT_LE(inst[i - 1].model[3].z, inst[i].model[3].z);
    }
    // Per-object colours ride on the instances.
    EXPECT_FLOAT_EQ(inst[boxes.firstInstance].color.x, 0.9f);
    EXPECT_EQ(list.DrawCount(), 2);
    EXPECT_EQ(list.TriangleCount(), 10 * box->TriangleCount() + ball->TriangleCount());
}

TEST_F(DrawListTest, TransparentBackToFrontMergingOnlyNeighbours) {
    Add(box, {0, 0, 10}, Color(1, 1, 1, 0.5f), true);
    Add(box, {0, 0, 9}, Color(1, 1, 1, 0.5f), true);
    Add(ball, {0, 0, 8}, Color(1, 1, 1, 0.5f), true);
    // Same mesh as the boxes at 10 and 9, but the ball at 8 lies between. Joining their batch
    // would draw this box before the ball behind it, so it gets a batch of its own and the total
    // is three.
    Add(box, {0, 0, 7}, Color(1, 1, 1, 0.5f), true);
    auto& hidden = Add(box, {0, 0, 6}, Color(1, 1, 1, 0.5f), true);
    hidden.SetVisible(false);
    DrawList list;
    list.Prepare(*camera);
    ASSERT_EQ(list.Transparent().size(), 3u);
    EXPECT_EQ(list.Transparent()[0].instanceCount, 2u);
    EXPECT_GT(list.Transparent()[0].depth, list.Transparent()[1].depth);
    EXPECT_EQ(list.Transparent()[1].mesh, ball.get());
    EXPECT_EQ(list.Transparent()[2].instanceCount, 1u);
}

TEST_F(DrawListTest, ParticlesSortedFarthestFirstAndShadowsListed) {
    GameObject& fx = GameObject::Create("fx");
    auto& ps = fx.AddComponent<ParticleSystem>();
    // Without speed the particles stay where they were emitted, and the radius of 3 spreads them
    // in depth so that there is something to sort.
    ps.Settings().speed = {0, 0};
    ps.Settings().shapeRadius = 3.0f;
    fx.GetTransform().SetPosition({0, 0, 10});
    ps.Emit(50);
    Add(ball, {0, 2, 5}, Color(1)).SetBlobShadowRadius(0.5f);
    DrawList list;
    list.Prepare(*camera);
    ASSERT_EQ(list.Particles().size(), 50u);
    for (std::size_t i = 1; i < list.Particles().size(); ++i) {
        EXPECT_GE(list.Particles()[i - 1].position.z, list.Particles()[i].position.z - 1e-4f);
    }
    ASSERT_EQ(list.Shadows().size(), 1u);
    // The blob lies at height 0 although the ball hangs at y 2.
    EXPECT_FLOAT_EQ(list.Shadows()[0].position.y, 0.0f);
    // One draw for the ball, one for the shadow and one for all 50 particles.
    EXPECT_EQ(list.DrawCount(), 3);
}

TEST_F(DrawListTest, OnlyTheLayersOfTheCullingMaskAreListedShadowsAndParticlesIncluded) {
    constexpr int HIDDEN = 9;
    Add(box, {0, 0, 5}, Color(1));
    MeshRenderer& aside = Add(ball, {1, 0, 5}, Color(1));
    aside.SetBlobShadowRadius(0.5f);
    aside.GetGameObject().SetLayer(HIDDEN);
    GameObject& fx = GameObject::Create("fx");
    fx.SetLayer(HIDDEN);
    fx.GetTransform().SetPosition({0, 0, 10});
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.Settings().speed = {0, 0};
    ps.Emit(5);
    DrawList list;
    list.Prepare(*camera);
    EXPECT_EQ(list.Instances().size(), 2u);
    EXPECT_EQ(list.Shadows().size(), 1u);
    EXPECT_EQ(list.Particles().size(), 5u);
    // Clears bit 9 and leaves the other layers on.
    camera->SetCullingMask(~(1u << HIDDEN));
    EXPECT_FALSE(camera->Draws(HIDDEN));
    // Preparing the same list again starts from nothing, so the counts drop instead of adding up.
    list.Prepare(*camera);
    ASSERT_EQ(list.Instances().size(), 1u);
    EXPECT_EQ(list.Opaque()[0].mesh, box.get());
    EXPECT_TRUE(list.Shadows().empty());
    EXPECT_TRUE(list.Particles().empty());
    EXPECT_EQ(list.CulledCount(), 0) << "left out by layer, not by the view";
}

}

TEST_F(DrawListTest, OutlinesThinnerThanHalfAPixelAreLeftOut) {
    // The cut-off depends on the height in pixels, so the test fixes it.
    camera->SetPixelSize(720, 1280);
    // With a 50° view 1280 pixels high, a 2 cm outline is half a pixel wide about 55 m away.
    for (float distance : {10.0f, 40.0f, 80.0f}) {
        // The outline is about 2.7 pixels wide at 10 m, 0.7 at 40 m and 0.34 at 80 m, so only the
        // last falls below half a pixel.
        Add(box, {0, 0, distance}, Color(1)).SharedMaterial()->SetOutlineWidth(0.02f);
    }
    DrawList list;
    list.Prepare(*camera);
    ASSERT_EQ(list.Opaque().size(), 2u);
    EXPECT_GT(list.Opaque()[0].outlineWidth, 0.0f);
    EXPECT_EQ(list.Opaque()[0].instanceCount, 2u);
    // The far box shares the mesh but has lost its outline, which puts it in a separate batch.
    EXPECT_EQ(list.Opaque()[1].outlineWidth, 0.0f);
    EXPECT_EQ(list.Opaque()[1].instanceCount, 1u);
    // Two batches plus one extra draw for the outlines of the first.
    EXPECT_EQ(list.DrawCount(), 3);
}
