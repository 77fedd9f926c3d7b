#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshLod.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Two parts: a box on bone 0 at the origin and a detailed ball on bone 1 a metre above it.
std::shared_ptr<Mesh> TwoParts(int ballDetail = 16) {
    auto mesh = std::make_shared<Mesh>();
    mesh->AppendToBone(Primitives::Box(Vector3(0.5f)), Matrix4(1.0f), 0);
    mesh->AppendToBone(Primitives::Sphere(0.25f, ballDetail, ballDetail),
                       glm::translate(Matrix4(1.0f), {0, 1, 0}), 1);
    return mesh;
}

class SkinnedMeshRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& cam = GameObject::Create("cam");
        camera = &cam.AddComponent<Camera>();
        camera->SetPixelSize(720, 1280);
        RenderSettings::Current() = RenderSettings{};
    }
    // A body at `position` whose two bones are children of it at rest.
    SkinnedMeshRenderer& Body(const Vector3& position, std::shared_ptr<Mesh> mesh) {
        GameObject& root = GameObject::Create("body");
        root.GetTransform().SetPosition(position);
        for (int i = 0; i < 2; ++i) {
            GameObject& bone = GameObject::Create("bone" + std::to_string(i));
            bone.GetTransform().SetParent(&root.GetTransform(), false);
            bones.push_back(&bone);
        }
        auto& renderer =
            root.AddComponent<SkinnedMeshRenderer>(std::move(mesh), std::make_shared<Material>(Color(1)));
        renderer.SetBones({bones[bones.size() - 2], bones.back()});
        return renderer;
    }
    Engine engine;
    Camera* camera = nullptr;
    std::vector<GameObject*> bones;
};

}

TEST(SkinnedMeshTest, BoneIndicesFollowAppendsAndAWrongCountIsRefused) {
    Mesh mesh;
    mesh.Append(Primitives::Box(Vector3(1.0f)));
    EXPECT_FALSE(mesh.HasBones());
    const std::size_t boxVertices = mesh.VertexCount();
    mesh.AppendToBone(Primitives::Box(Vector3(1.0f)), glm::translate(Matrix4(1.0f), {0, 3, 0}), 2);
    ASSERT_EQ(mesh.BoneIndices().size(), mesh.VertexCount());
    EXPECT_EQ(mesh.BoneIndices().front(), 0);
    EXPECT_EQ(mesh.BoneIndices().back(), 2);
    // Bone 1 has no vertices; bone 2's box sits where it was appended.
    ASSERT_EQ(mesh.BoneBounds().size(), 3u);
    EXPECT_LT(mesh.BoneBounds()[1].extents.x, 0.0f);
    EXPECT_NEAR(mesh.BoneBounds()[2].center.y, 3.0f, 1e-5f);
    // A plain mesh appended to a skinned one lands on bone 0.
    mesh.Append(Primitives::Box(Vector3(1.0f)));
    EXPECT_EQ(mesh.BoneIndices().back(), 0);

    Log::SetConsole(false);
    Mesh plain = Primitives::Box(Vector3(1.0f));
    plain.SetBoneIndices(std::vector<std::uint8_t>(boxVertices + 1, 1));
    EXPECT_FALSE(plain.HasBones());
    Log::SetConsole(true);
    mesh.SetGeometry(plain.Vertices(), plain.Indices());
    EXPECT_FALSE(mesh.HasBones());
    EXPECT_TRUE(mesh.BoneBounds().empty());
}

TEST(SkinnedMeshTest, ClusteringKeepsEachPartOnItsBoneAndNeverJoinsTwoParts) {
    // Two detailed balls that touch: clustered as one mesh they would share cells.
    Mesh mesh;
    mesh.AppendToBone(Primitives::Sphere(0.5f, 16, 12), Matrix4(1.0f), 0);
    mesh.AppendToBone(Primitives::Sphere(0.5f, 16, 12), glm::translate(Matrix4(1.0f), {0.9f, 0, 0}), 1);
    const Mesh coarse = MeshLod::Simplify(mesh);
    ASSERT_TRUE(coarse.HasBones());
    EXPECT_LT(coarse.TriangleCount() * 2, mesh.TriangleCount());
    for (std::size_t t = 0; t < coarse.Indices().size(); t += 3) {
        const auto* i = &coarse.Indices()[t];
        EXPECT_EQ(coarse.BoneIndices()[i[0]], coarse.BoneIndices()[i[1]]);
        EXPECT_EQ(coarse.BoneIndices()[i[1]], coarse.BoneIndices()[i[2]]);
    }
    ASSERT_EQ(coarse.BoneBounds().size(), 2u);
    for (std::size_t b = 0; b < 2; ++b) {
        EXPECT_NEAR(coarse.BoneBounds()[b].center.x, mesh.BoneBounds()[b].center.x, 0.1f);
    }
}

TEST_F(SkinnedMeshRendererTest, BoundsAndShadowFollowTheBonesAndBonesAreListedRelativeToTheBody) {
    SkinnedMeshRenderer& body = Body({0, 0, 10}, TwoParts());
    body.SetBlobShadowRadius(0.4f);
    EXPECT_NEAR(body.WorldBounds().Max().y, 1.25f, 1e-4f);
    // The ball's bone flies off to the side and up; the box's bone drops away from the body's object.
    bones[1]->GetTransform().SetPosition({3, 2, 10});
    bones[0]->GetTransform().SetPosition({-1, 0, 10});
    EXPECT_NEAR(body.WorldBounds().Max().x, 3.25f, 1e-4f);
    EXPECT_NEAR(body.WorldBounds().Min().x, -1.25f, 1e-4f);
    EXPECT_NEAR(body.WorldBounds().Max().y, 3.25f, 1e-4f);
    EXPECT_NEAR(body.BoneWorldBounds(1).center.y, 3.0f, 1e-4f);

    DrawList list;
    list.Prepare(*camera);
    ASSERT_EQ(list.Opaque().size(), 1u);
    const DrawBatch& batch = list.Opaque()[0];
    ASSERT_EQ(batch.boneCount, 2u);
    const Matrix4& model = list.Instances()[batch.firstInstance].model;
    for (std::size_t b = 0; b < 2; ++b) {
        const Matrix4 placed = model * list.BoneMatrices()[batch.firstBone + b];
        const Vector3 want = bones[b]->GetTransform().Position();
        EXPECT_NEAR(glm::length(Vector3(placed[3]) - want), 0.0f, 1e-4f) << b;
    }
    // The shadow stays under the first bone, not the object the renderer sits on.
    ASSERT_EQ(list.Shadows().size(), 1u);
    EXPECT_NEAR(list.Shadows()[0].position.x, -1.0f, 1e-4f);

    // A body whose bone is gone draws that part where the body is.
    GameObject::DestroyImmediate(*bones[1]);
    EXPECT_NEAR(body.BoneWorldBounds(1).center.y, 1.0f, 1e-4f);
}

TEST_F(SkinnedMeshRendererTest, EachBodyIsItsOwnDrawAtTheDetailItsSizeOnScreenPicks) {
    auto full = TwoParts(28);
    auto mid = TwoParts(20);
    auto low = TwoParts(14);
    for (float z : {3.0f, 12.0f, 40.0f, 400.0f}) {
        Body({0, 0, z}, full).SetDetailLevels({{mid, 400.0f}, {low, 150.0f}});
    }
    Body({1, 0, 3}, full);
    DrawList list;
    list.Prepare(*camera);
    ASSERT_EQ(list.Opaque().size(), 5u);
    std::vector<const Mesh*> drawn;
    for (const DrawBatch& b : list.Opaque()) {
        EXPECT_EQ(b.instanceCount, 1u);
        EXPECT_EQ(b.boneCount, 2u);
        drawn.push_back(b.mesh);
    }
    // Nearest first: the two close bodies in full, then the middle and low levels, then at 400 m
    // (a few pixels) the low level's clustered stand-in, which keeps its bones.
    EXPECT_EQ(drawn[0], full.get());
    EXPECT_EQ(drawn[1], full.get());
    EXPECT_EQ(drawn[2], mid.get());
    EXPECT_EQ(drawn[3], low.get());
    EXPECT_LT(drawn[4]->TriangleCount(), low->TriangleCount());
    EXPECT_TRUE(drawn[4]->HasBones());

    DrawList everything;
    everything.SetReduceDetail(false);
    everything.Prepare(*camera);
    for (const DrawBatch& b : everything.Opaque()) {
        EXPECT_EQ(b.mesh, full.get());
    }
}
