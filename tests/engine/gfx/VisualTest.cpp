/*
 * Renders small 3D scenes offscreen and checks the captured frame by sampling pixels where the
 * camera projects known world points. A test builds its scene from game objects, steps the engine
 * with RunFrames and then reads CapturedFrame, so the frames must run before anything can be
 * sampled. Most tests share one camera, ground and red box, which give them the same reference
 * colours. The scene tests go from plain colours to a pass cut into parts, skinned parts, overlays
 * with a screenshot, and multisampled or scaled passes.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/Renderer.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "support/OffscreenGlTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <epoxy/gl.h>
#include <filesystem>
#include <memory>

using namespace engine;
using namespace engine::gfx;

namespace {

using test_support::PixelAt;
using test_support::Rgb;

// Each call wraps its mesh and a new material in their own shared pointers, so changing the
// returned renderer's material, for instance its outline width, leaves the other spawned objects
// as they are.
MeshRenderer& Spawn(const char* name, Mesh mesh, const Color& color, const Vector3& position) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetPosition(position);
    return go.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)),
                                         std::make_shared<Material>(color));
}

// The main camera looking down the +z grass at a red box left of centre.
Camera& SpawnCameraGrassAndRedBox() {
    GameObject& camObject = GameObject::Create("camera");
    camObject.SetTag("MainCamera");
    Camera& camera = camObject.AddComponent<Camera>();
    camObject.GetTransform().SetPosition({0, 2.6f, -3.6f});
    camObject.GetTransform().SetEulerAngles({16, 0, 0});
    Spawn("ground", Primitives::Plane(24, 80, 1, 1), ColorFromHex(0x4caf50), {0, 0, 30});
    // The box is 1.2 deep and centred at z 5, so its front face lies at z 5 - 0.6 = 4.4. The tests
    // sample the red at that depth.
    Spawn("box", Primitives::RoundedBox({1.2f, 1.2f, 1.2f}, 0.15f, 2), ColorFromHex(0xe53935),
          {-1.4f, 0.6f, 5});
    return camera;
}

class VisualTest : public test_support::OffscreenGlTest {
protected:
    void SetUp() override {
        OffscreenGlTest::SetUp();
        // The settings are global state reached by reference; putting the defaults back keeps one
        // test's changes from colouring the next test's frame.
        RenderSettings::Current() = RenderSettings{};
    }
};

TEST_F(VisualTest, LitPrimitivesParticlesAndTrailShowExpectedColours) {
    ASSERT_TRUE(gfx->GetRenderer()->Ready());
    // The size is asserted because later samples use fixed pixels, such as (360, 1270) for the
    // sky, which mean something only in a 720 by 1280 frame.
    ASSERT_EQ(Screen::Width(), 720);
    ASSERT_EQ(Screen::Height(), 1280);

    Camera& camera = SpawnCameraGrassAndRedBox();
    MeshRenderer& sphere =
        Spawn("sphere", Primitives::Sphere(0.6f, 16, 12), ColorFromHex(0x1e88e5), {1.4f, 0.6f, 5});
    sphere.SetBlobShadowRadius(0.7f);
    Spawn("cylinder", Primitives::Cylinder(0.4f, 2.0f, 16), ColorFromHex(0xfdd835), {-2.5f, 1.0f, 10});
    Spawn("cone", Primitives::Cone(0.6f, 1.6f, 12), ColorFromHex(0x2e7d32), {2.6f, 0.8f, 11});
    Spawn("torus", Primitives::Torus(0.6f, 0.18f, 20, 10), ColorFromHex(0xff9800), {0, 1.6f, 9})
        .GetTransform()
        .SetEulerAngles({90, 0, 0});
    auto& capsule =
        Spawn("capsule", Primitives::Capsule(0.3f, 1.6f), ColorFromHex(0x8e24aa), {0.2f, 0.8f, 7.0f});
    capsule.GetMaterial().SetOutlineWidth(0.025f);

    GameObject& burst = GameObject::Create("burst");
    burst.GetTransform().SetPosition({0.0f, 2.4f, 7.0f});
    ParticleSystem& ps = burst.AddComponent<ParticleSystem>();
    // Fixed seeds, here and for the flames, keep the particles from differing between runs.
    ps.SetSeed(7);
    ps.Settings().bursts = {{0.0f, 120}};
    ps.Settings().speed = {1.5f, 3.0f};
    // The loop below runs 21 frames of 1/60 s, 0.35 s in all, so a lifetime of 2 s keeps the whole
    // burst alive until the checks.
    ps.Settings().lifetime = {2.0f, 2.0f};
    ps.Settings().size = {0.18f, 0.28f};
    ps.Settings().sizeEnd = 0.6f;
    ps.Settings().colorA = ColorFromHex(0xffeb3b);
    ps.Settings().colorB = ColorFromHex(0xff5722);
    ps.Settings().colorEnd = Color(1, 1, 1, 0.6f);
    ps.Settings().gravity = 0.3f;

    GameObject& fire = GameObject::Create("fire");
    fire.GetTransform().SetPosition({-1.4f, 1.25f, 5.0f});
    ParticleSystem& flames = fire.AddComponent<ParticleSystem>();
    flames.SetSeed(9);
    flames.Settings().looping = true;
    // At 90 a second, 0.35 s gives about 31 flames. The shortest lifetime is 0.4 s, so none has
    // died when more than 10 are expected.
    flames.Settings().rate = 90.0f;
    flames.Settings().shape = EmitShape::Cone;
    flames.Settings().coneAngle = 15.0f;
    flames.Settings().shapeRadius = 0.3f;
    flames.Settings().speed = {0.8f, 1.6f};
    flames.Settings().lifetime = {0.4f, 0.7f};
    flames.Settings().size = {0.25f, 0.4f};
    flames.Settings().colorA = Color(1.0f, 0.55f, 0.1f, 0.8f);
    flames.Settings().colorB = Color(1.0f, 0.25f, 0.05f, 0.8f);
    // Additive particles go to a list of their own in the draw list, which is checked after the
    // frames have run.
    flames.Settings().additive = true;

    GameObject& ball = GameObject::Create("trail");
    TrailRenderer& trail = ball.AddComponent<TrailRenderer>();
    trail.SetTime(2.0f);
    trail.SetWidth(0.35f, 0.05f);
    trail.SetColors(Color(1, 1, 1, 0.95f), Color(1, 1, 1, 0.2f));

    // The trail is built from where the object is as frames pass, so the object moves once per
    // frame. It runs from (-2, 0.3, 2.5) to (0, 1.5, 4), rising quickly at first: halfway, at t =
    // 0.5, y is already 0.3 + 1.2 * 0.5 * 1.5 = 1.2. The trail time of 2 s outlasts the 0.35 s
    // flight.
    for (int i = 0; i <= 20; ++i) {
        const float t = float(i) / 20.0f;
        ball.GetTransform().SetPosition({-2.0f + 2.0f * t, 0.3f + 1.2f * t * (2.0f - t), 2.5f + 1.5f * t});
        engine.RunFrames(1, 1.0f / 60.0f);
    }
    EXPECT_GT(ps.ParticleCount(), 0);
    EXPECT_GT(flames.ParticleCount(), 10);
    EXPECT_FALSE(gfx->LastDrawList().AdditiveParticles().empty());
    EXPECT_GT(trail.PointCount(), 10u);

    const Image& image = gfx->CapturedFrame();
    const auto path = std::filesystem::temp_directory_path() / "swerve_visual_test.png";
    ASSERT_TRUE(WritePng(image, path.string()));
    KeepScreenshot(image, "visual_test.png");
    EXPECT_GT(std::filesystem::file_size(path), 1000u);

    // Not blank: many distinct colours.
    int changes = 0;
    // Compares the first channel of every 97th pixel with that of the pixel before it, starting at
    // byte 4 so that i - 4 stays in range. A frame of 921600 pixels gives about 9500 such pairs.
    for (std::size_t i = 4; i < image.pixels.size(); i += 4 * 97) {
        changes += image.pixels[i] != image.pixels[i - 4] ? 1 : 0;
    }
    EXPECT_GT(changes, 100);

    const Rgb red = PixelAt(image, camera.WorldToScreenPoint({-1.4f, 0.6f, 4.4f}));
    EXPECT_GT(red.r, 120);
    EXPECT_LT(red.g, 90);
    EXPECT_LT(red.b, 90);
    // The sphere's nearest point is at z 5 - 0.6 = 4.4; sampling slightly above its centre height
    // still hits it.
    const Rgb blue = PixelAt(image, camera.WorldToScreenPoint({1.4f, 0.7f, 4.4f}));
    EXPECT_GT(blue.b, 120);
    EXPECT_LT(blue.r, 90);
    const Rgb grass = PixelAt(image, camera.WorldToScreenPoint({-3.5f, 0.0f, 3.0f}));
    EXPECT_GT(grass.g, grass.r + 30);
    EXPECT_GT(grass.g, grass.b + 30);
    // Screen points count y from the bottom, so 1270 is ten pixels below the top edge, above the
    // horizon.
    const Rgb sky = PixelAt(image, Vector2(360, 1270));
    EXPECT_GT(sky.b, 180);
    EXPECT_GT(sky.b, sky.r);
    // Near its head the trail is white.
    const std::vector<Vector3> points = trail.Positions();
    // The trail fades from alpha 0.95 at the head to 0.2 at the tail, so only a point near the
    // head is white enough. The third from the end is used to stay clear of the very tip.
    const Rgb head = PixelAt(image, camera.WorldToScreenPoint(points[points.size() - 3]));
    EXPECT_GT(head.r, 200);
    EXPECT_GT(head.g, 200);
    EXPECT_GT(head.b, 200);
    // The blob shadow darkens the grass under the sphere's side.
    const Rgb shaded = PixelAt(image, camera.WorldToScreenPoint({1.4f + 0.62f, 0.0f, 5.0f}));
    const Rgb open = PixelAt(image, camera.WorldToScreenPoint({1.4f + 2.0f, 0.0f, 5.0f}));
    // The dark sample is 0.62 from the sphere's centre, outside its radius of 0.6 but inside the
    // shadow's 0.7. The open one is 2.0 away, beyond the shadow, on grass at the same depth.
    EXPECT_LT(shaded.g, open.g);

    EXPECT_GE(gfx->GetRenderer()->DrawCount(), 8);
    EXPECT_GT(gfx->GetRenderer()->TriangleCount(), 500u);

    // Timing runs only when the variable is set and asserts nothing, so a slow machine cannot fail
    // the test.
    if (std::getenv("SWERVE_MEASURE_FPS")) {
        const int frames = 60;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            engine.RunFrames(1);
            // OpenGL may queue commands and return early; waiting for them here makes the measured
            // time include the drawing itself.
            glFinish();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("visual scene: %.1f fps at %dx%d on %s\n", frames / seconds, Screen::Width(),
                    Screen::Height(), gfx->GetWindow()->RendererName().c_str());
    }
}

// A pass handed to the rasteriser in parts must draw exactly the picture of one drawn whole: depth,
// outlines, shadows and blending carry over from part to part.
TEST_F(VisualTest, ScenePassCutIntoPartsDrawsTheSamePicture) {
    SpawnCameraGrassAndRedBox();
    Spawn("sphere", Primitives::Sphere(0.6f, 16, 12), ColorFromHex(0x1e88e5), {1.4f, 0.6f, 5})
        .SetBlobShadowRadius(0.7f);
    Spawn("capsule", Primitives::Capsule(0.3f, 1.6f), ColorFromHex(0x8e24aa), {0.2f, 0.8f, 7.0f})
        .GetMaterial()
        .SetOutlineWidth(0.025f);
    // The half-transparent pane spans x -1.1 to -0.1 in front of the red box, which spans -2.0 to
    // -0.8. Where they overlap, the blended colour depends on what was drawn before it, so a part
    // that lost the earlier colour or depth would show.
    Spawn("glass", Primitives::RoundedBox({1.0f, 1.6f, 0.4f}, 0.1f, 2), Color(0.9f, 0.95f, 1.0f, 0.5f),
          {-0.6f, 0.8f, 4.0f});
    Spawn("cone", Primitives::Cone(0.6f, 1.6f, 12), ColorFromHex(0x2e7d32), {2.6f, 0.8f, 11});

    Renderer& renderer = *gfx->GetRenderer();
    // A threshold of zero leaves the pass whole, which gives the reference picture.
    ASSERT_EQ(renderer.FlushTriangles(), 0u) << "a hidden window's pass is not cut";
    engine.RunFrames(2);
    EXPECT_EQ(renderer.FlushCount(), 0);
    // Taken as a copy, so the frame rendered next cannot replace the reference.
    const Image whole = gfx->CapturedFrame();

    // With a threshold of one triangle any draw is enough for a cut. Requiring at least five
    // flushes below shows that the second picture really came from a divided pass.
    renderer.SetFlushTriangles(1);
    engine.RunFrames(1);
    EXPECT_GE(renderer.FlushCount(), 5);
    const Image parts = gfx->CapturedFrame();
    ASSERT_EQ(parts.pixels.size(), whole.pixels.size());
    std::size_t different = 0;
    for (std::size_t i = 0; i < parts.pixels.size(); ++i) {
        different += parts.pixels[i] != whole.pixels[i] ? 1 : 0;
    }
    // Nothing in this scene moves with time, so even a single differing byte counts as a failure.
    EXPECT_EQ(different, 0u);
}

// A body of two parts in one skinned mesh: each part is drawn where its own bone is, turned with it,
// beside a plain mesh drawn in the same frame (the skinning switches off again for it).
TEST_F(VisualTest, SkinnedPartsAreDrawnWhereTheirBonesAre) {
    Camera& camera = SpawnCameraGrassAndRedBox();
    auto mesh = std::make_shared<Mesh>();
    // The last argument is the bone index, which must match the bone's place in the vector given
    // to SetBones: the blue cube follows bone 0 and the yellow bar bone 1.
    mesh->AppendToBone(Primitives::Box(Vector3(0.6f), ColorFromHex(0x1e88e5)), Matrix4(1.0f), 0);
    mesh->AppendToBone(Primitives::Box({1.4f, 0.3f, 0.3f}, ColorFromHex(0xfdd835)), Matrix4(1.0f), 1);
    GameObject& body = GameObject::Create("body");
    body.GetTransform().SetPosition({0.8f, 0.0f, 6.0f});
    std::vector<GameObject*> bones;
    // With the body at (0.8, 0, 6), the bones rest at heights 0.4 and 1.2 in the world. The cube's
    // front face is then at z 6 - 0.3 = 5.7, where blue is sampled.
    for (const Vector3& at : {Vector3(0.0f, 0.4f, 0.0f), Vector3(0.0f, 1.2f, 0.0f)}) {
        GameObject& bone = GameObject::Create("bone");
        bone.GetTransform().SetParent(&body.GetTransform(), false);
        bone.GetTransform().SetLocalPosition(at);
        bones.push_back(&bone);
    }
    auto& skinned = body.AddComponent<SkinnedMeshRenderer>(mesh, std::make_shared<Material>(Color(1.0f)));
    skinned.SetBones(bones);
    skinned.GetMaterial().SetOutlineWidth(0.02f);
    // The bar's bone flies up and to the side, stood on end.
    bones[1]->GetTransform().SetPosition({2.2f, 1.6f, 6.0f});
    // A quarter turn about z stands the 1.4 long bar upright, so it covers y from 1.6 - 0.7 = 0.9
    // to 2.3. Its front is at z 6 - 0.15 = 5.85.
    bones[1]->GetTransform().SetEulerAngles({0.0f, 0.0f, 90.0f});
    engine.RunFrames(2);

    const Image& image = gfx->CapturedFrame();
    const auto blueish = [](const Rgb& c) { return c.b > 120 && c.r < 90; };
    const auto yellowish = [](const Rgb& c) { return c.r > 150 && c.g > 130 && c.b < 90; };
    EXPECT_TRUE(blueish(PixelAt(image, camera.WorldToScreenPoint({0.8f, 0.4f, 5.7f}))));
    // The bar stands where its bone went: up its length, not across where it rested.
    EXPECT_TRUE(yellowish(PixelAt(image, camera.WorldToScreenPoint({2.2f, 2.1f, 5.85f}))));
    EXPECT_TRUE(yellowish(PixelAt(image, camera.WorldToScreenPoint({2.2f, 1.1f, 5.85f}))));
    // At rest the bar would have covered x from 0.1 to 1.5 at height 1.2, so yellow here would
    // mean that its bone was ignored.
    EXPECT_FALSE(yellowish(PixelAt(image, camera.WorldToScreenPoint({0.2f, 1.2f, 5.85f}))));
    const Rgb red = PixelAt(image, camera.WorldToScreenPoint({-1.4f, 0.6f, 4.4f}));
    EXPECT_GT(red.r, 120);
    EXPECT_LT(red.g, 90);
}

TEST_F(VisualTest, OverlayRunsAfterSceneAndScreenshotRequestWritesFile) {
    GameObject::Create("camera").AddComponent<Camera>();
    std::vector<std::pair<int, int>> calls;
    Connection c = gfx->Overlays().Subscribe([&](int w, int h) {
        calls.emplace_back(w, h);
        // glClear obeys the scissor box, so only the ten by ten corner turns magenta. The test is
        // switched off afterwards, or it would also confine later clears.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 10, 10);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    });
    const auto path = std::filesystem::temp_directory_path() / "swerve_overlay_test.png";
    // A file left by an earlier run would make the check after the first frame fail.
    std::filesystem::remove(path);
    // The delay of 1 lets one frame pass: the first writes nothing and the second writes the file.
    gfx->RequestScreenshot(path.string(), 1);
    engine.RunFrames(1);
    EXPECT_FALSE(std::filesystem::exists(path));
    engine.RunFrames(1);
    EXPECT_TRUE(std::filesystem::exists(path));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(720, 1280));
    const Image& image = gfx->CapturedFrame();
    // OpenGL counts rows from the bottom and the image from the top, so row height - 3 is y = 2,
    // inside the magenta square.
    EXPECT_EQ(image.At(2, image.height - 3, 0), 255);
    EXPECT_EQ(image.At(2, image.height - 3, 1), 0);
}

TEST_F(VisualTest, MultisampledAndScaledScenePassesReachTheWindowUnderFullSizeOverlays) {
    Camera& camera = SpawnCameraGrassAndRedBox();
    Connection marker = gfx->Overlays().Subscribe([](int, int) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    });
    struct Case {
        int samples;
        float scale;
    };
    // The cases cover multisampling alone, scaling alone and both together. At 0.65 the scene is
    // drawn at about 468 by 832, yet the captured frame must still be 720 by 1280.
    for (const Case c : {Case{4, 1.0f}, Case{0, 0.65f}, Case{2, 0.75f}}) {
        SCOPED_TRACE(testing::Message() << c.samples << " samples, scale " << c.scale);
        gfx->SetQualityOverrides(c.samples, c.scale);
        engine.RunFrames(2);
        ASSERT_NE(gfx->Quality(), nullptr);
        EXPECT_EQ(gfx->Quality()->Samples(), c.samples);
        EXPECT_FLOAT_EQ(gfx->Quality()->Scale(), c.scale);
        const Image& image = gfx->CapturedFrame();
        ASSERT_EQ(image.width, 720);
        ASSERT_EQ(image.height, 1280);
        const Rgb red = PixelAt(image, camera.WorldToScreenPoint({-1.4f, 0.6f, 4.4f}));
        EXPECT_GT(red.r, 120);
        EXPECT_LT(red.g, 90);
        const Rgb grass = PixelAt(image, camera.WorldToScreenPoint({-3.5f, 0.0f, 3.0f}));
        EXPECT_GT(grass.g, grass.r + 30);
        const Rgb sky = PixelAt(image, Vector2(360, 1270));
        EXPECT_GT(sky.b, 180);
        // The overlay drew its one corner pixel at full resolution, after the stretch.
        EXPECT_EQ(image.At(0, image.height - 1, 0), 255);
        EXPECT_EQ(image.At(0, image.height - 1, 1), 0);
        // The neighbour must not be magenta. Had the marker been drawn before a stretch from 0.65,
        // its pixel would have grown to about 1.5 pixels and could have spilled over here.
        EXPECT_NE(image.At(1, image.height - 1, 1), 0);
    }
}

}
