/*
 * Builds a camera and two stands, prepares a draw list and compares the meshes in it with those of
 * the stands' parts. A part counts as drawn when its mesh pointer turns up in an opaque batch, so
 * the near and far stands need meshes of their own.
 */
#include "levels/Tribune.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Returns null both when the part does not exist and when it has no renderer, so callers must
// check before they use the result.
const engine::Mesh* PartMesh(const engine::GameObject& tribune, const std::string& part) {
    const engine::Transform* found = tribune.GetTransform().Find(part);
    if (!found) {
        return nullptr;
    }
    const auto* renderer = found->Owner().GetComponent<engine::MeshRenderer>();
    return renderer ? renderer->SharedMesh().get() : nullptr;
}

}

// The portrait view from the kick spot looks down the pitch between the stands: the stands beside
// the near stage are out of sight and culled alone, while a far stage's stands, and the one behind
// its goal, are drawn.
TEST(TribuneTest, EachStandIsCulledOnItsOwnOutOfThePortraitView) {
    engine::Engine engine;
    engine::GameObject& eye = engine::GameObject::Create("Main Camera");
    engine::Camera& camera = eye.AddComponent<engine::Camera>();
    camera.SetFieldOfView(52.0f);
    // Taller than wide, a ratio of 0.5625, which makes the view to the sides narrow.
    camera.SetPixelSize(720, 1280);
    eye.GetTransform().SetPosition({0.0f, 2.4f, -3.4f});
    eye.GetTransform().SetEulerAngles({15.0f, 0.0f, 0.0f});

    engine::GameObject& near = engine::GameObject::Create("NearStand");
    near.AddComponent<Tribune>().SetLength(25.0f);
    engine::GameObject& far = engine::GameObject::Create("FarStand");
    // The far stand is 63.4 m ahead of the camera, so its sides fall within that narrow view.
    far.GetTransform().SetPosition({0.0f, 0.0f, 60.0f});
    Tribune& farTribune = far.AddComponent<Tribune>();
    farTribune.backStand = true;
    farTribune.SetLength(26.0f);
    EXPECT_GT(farTribune.CrowdCount(), 100);
    EXPECT_EQ(PartMesh(near, "BackCrowd"), nullptr) << "no stand behind the goal unless asked";

    engine::DrawList list;
    list.Prepare(camera);
    std::set<const engine::Mesh*> drawn;
    for (const engine::DrawBatch& batch : list.Opaque()) {
        drawn.insert(batch.mesh);
    }
    for (const char* part : {"LeftSteps", "LeftCrowd", "RightSteps", "RightCrowd"}) {
        SCOPED_TRACE(part);
        // Needed before the count below: a missing part gives null, which is not in the set either
        // and would pass for culled.
        ASSERT_NE(PartMesh(near, part), nullptr);
        EXPECT_EQ(drawn.count(PartMesh(near, part)), 0u);
        ASSERT_NE(PartMesh(far, part), nullptr);
        EXPECT_EQ(drawn.count(PartMesh(far, part)), 1u);
    }
    EXPECT_EQ(drawn.count(PartMesh(far, "BackCrowd")), 1u);
    // Four covers the near stand's two step parts and two crowd parts.
    EXPECT_GE(list.CulledCount(), 4);
}
