/*
 * Checks how a camera maps world points to the screen and back, which boxes its frustum keeps, and
 * which camera is picked as the main one. The fixture sets a 720 by 1280 screen and puts a camera
 * with a 60 degree view at (0, 2, -4) facing +z, and the expected numbers follow from that setup.
 * The later tests change tags, pixel size and target texture to pin down which setting wins over
 * another.
 */
#include "engine/render/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(720, 1280);
        GameObject& go = GameObject::Create("cam");
        camera = &go.AddComponent<Camera>();
        camera->SetFieldOfView(60.0f);
        go.GetTransform().SetPosition({0, 2, -4});
    }
    Engine engine;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, WorldToScreenOfKnownPoints) {
    // A point straight ahead lands in the middle, its z the distance along forward.
    Vector3 s = camera->WorldToScreenPoint({0, 2, 6});
    // Half of 720 and half of 1280; the depth is 6 - (-4) = 10.
    EXPECT_NEAR(s.x, 360.0f, 1e-3f);
    EXPECT_NEAR(s.y, 640.0f, 1e-3f);
    EXPECT_NEAR(s.z, 10.0f, 1e-4f);

    // At distance d the top edge is d * tan(30 deg) above the axis; the right edge is that times aspect.
    const float d = 10.0f;
    // About 5.77 at this distance. Scaled by the aspect 720 / 1280 = 0.5625, the right edge lies
    // about 3.25 from the axis.
    const float up = d * std::tan(glm::radians(30.0f));
    const Vector3 top = camera->WorldToViewportPoint({0, 2 + up, 6});
    EXPECT_NEAR(top.x, 0.5f, 1e-5f);
    EXPECT_NEAR(top.y, 1.0f, 1e-5f);
    const Vector3 right = camera->WorldToScreenPoint({up * 720.0f / 1280.0f, 2, 6});
    EXPECT_NEAR(right.x, 720.0f, 1e-2f);

    // World +x is screen right, world +y is screen up (origin bottom-left).
    const Vector3 leftLow = camera->WorldToScreenPoint({-1, 1, 6});
    EXPECT_LT(leftLow.x, 360.0f);
    EXPECT_LT(leftLow.y, 640.0f);

    // Behind the camera z turns negative.
    EXPECT_LT(camera->WorldToViewportPoint({0, 2, -10}).z, 0.0f);
}

TEST_F(CameraTest, ProjectionsFollowRotationAndInvert) {
    camera->GetTransform().LookAt({0, 0, 4});
    const Vector3 target = camera->WorldToViewportPoint({0, 0, 4});
    EXPECT_NEAR(target.x, 0.5f, 1e-5f);
    EXPECT_NEAR(target.y, 0.5f, 1e-5f);

    const Vector3 world(1.5f, 0.3f, 7.0f);
    const Vector3 screen = camera->WorldToScreenPoint(world);
    // The z from WorldToScreenPoint has to be passed back in: it is the depth that picks one point
    // along the pixel's line of sight.
    const Vector3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, world.x, 1e-3f);
    EXPECT_NEAR(back.y, world.y, 1e-3f);
    EXPECT_NEAR(back.z, world.z, 1e-3f);

    const Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
    // Measured from the ray's own origin, so the check holds wherever along the line of sight the
    // ray starts.
    const Vector3 towards = glm::normalize(world - ray.origin);
    EXPECT_NEAR(glm::dot(towards, ray.direction), 1.0f, 1e-5f);
}

TEST_F(CameraTest, FrustumCullsBehindAndBeside) {
    const Frustum f = camera->GetFrustum();
    EXPECT_TRUE(f.Intersects({{0, 2, 10}, {1, 1, 1}}));
    EXPECT_FALSE(f.Intersects({{0, 2, -20}, {1, 1, 1}}));
    // At a depth of 9 the view reaches only about 2.9 to each side, far short of 49, the box's
    // nearest x.
    EXPECT_FALSE(f.Intersects({{50, 2, 5}, {1, 1, 1}}));
    // Straight ahead of the camera, so the far plane is what has to reject it.
    EXPECT_FALSE(f.Intersects({{0, 2, 1000}, {1, 1, 1}}));
    // A big box that straddles a plane still counts.
    EXPECT_TRUE(f.Intersects({{10, 2, 5}, {8, 1, 1}}));
}

TEST_F(CameraTest, MainPrefersTaggedCamera) {
    GameObject& other = GameObject::Create("main");
    auto& tagged = other.AddComponent<Camera>();
    // With no tagged camera yet, the one made first in SetUp is returned. It is also the fallback
    // once the tagged one is inactive.
    EXPECT_EQ(Camera::Main(), camera);
    other.SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &tagged);
    other.SetActive(false);
    EXPECT_EQ(Camera::Main(), camera);
}

TEST_F(CameraTest, PixelSizeOverridesScreen) {
    camera->SetPixelSize(100, 200);
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 2, 6}).x, 50.0f, 1e-3f);
    // Zero drops the override and goes back to the screen size.
    camera->SetPixelSize(0, 0);
    EXPECT_EQ(camera->PixelWidth(), 720);
}

TEST_F(CameraTest, ACameraDrawingIntoATextureTakesItsSizeAndIsNeverTheScreensCamera) {
    GameObject& other = GameObject::Create("preview");
    other.SetTag("MainCamera");
    Camera& preview = other.AddComponent<Camera>();
    // This size gives way to the texture's while one is set, but it is kept and applies again once
    // the texture is removed.
    preview.SetPixelSize(50, 50);
    auto texture = std::make_shared<RenderTexture>(256, 128);
    preview.SetTargetTexture(texture);
    EXPECT_EQ(Camera::Main(), camera) << "tagged, but drawing into a texture";
    EXPECT_EQ(preview.PixelWidth(), 256);
    EXPECT_FLOAT_EQ(preview.Aspect(), 2.0f);
    texture->SetSize(0, 64);
    EXPECT_EQ(preview.PixelWidth(), 1) << "sizes below one pixel are raised";
    preview.SetTargetTexture(nullptr);
    EXPECT_EQ(Camera::Main(), &preview);
    EXPECT_EQ(preview.PixelWidth(), 50);
}

}
