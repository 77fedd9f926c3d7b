/*
 * Renders a red box through a second camera into a texture, shows that texture in a UI image, and
 * checks the result both in the pixels of the captured frame and in the counts of passes and
 * targets. SetUp builds the whole scene but runs no frame, so each test can change cameras first
 * and then step the engine. The texture is the link: the camera draws into it and the image
 * samples it, while the test holds its own reference to read its state.
 */
#include "engine/gfx/CameraTextures.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/UiOverlay.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTexture.h"
#include "support/OffscreenGlTest.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

using test_support::PixelAt;
using test_support::Rgb;

constexpr int HIDDEN_LAYER = 20;
const Vector3 FAR_AWAY{1000.0f, 1000.0f, 1000.0f};

// The box's colour 0xe53935 is 229, 57, 53, so these limits leave the red room to be shaded down
// to just above 120 and still tell it from the sky.
bool Red(const Rgb& c) {
    return c.r > 120 && c.g < 80 && c.b < 80;
}

// The screen shows a plain scene; far away a red box stands on a layer of its own in front of a
// second camera that draws into a texture, and a UI image shows that texture.
class CameraTexturesTest : public test_support::OffscreenGlTest {
protected:
    void SetUp() override {
        OffscreenGlTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so it has to be asked for
        // here before gfx is used.
        if (IsSkipped()) {
            return;
        }
        // The settings are reached through a static call and would otherwise carry over from an
        // earlier test.
        RenderSettings::Current() = RenderSettings{};
        engine.AddSystem<gfx::UiOverlay>(*gfx);
        GameObject& main = GameObject::Create("main");
        main.SetTag("MainCamera");
        screenCamera = &main.AddComponent<Camera>();
        // Clears bit 20 alone, so this camera still draws the other layers; the texture camera's
        // mask below is the exact opposite.
        screenCamera->SetCullingMask(~(1u << HIDDEN_LAYER));

        GameObject& box = GameObject::Create("box");
        box.SetLayer(HIDDEN_LAYER);
        // Same x and y as the texture camera and 4 units ahead of it, so the box fills the middle
        // of the texture and leaves its corners empty.
        box.GetTransform().SetPosition(FAR_AWAY + Vector3(0.0f, 0.0f, 4.0f));
        box.AddComponent<MeshRenderer>(std::make_shared<Mesh>(Primitives::Box({1.0f, 1.0f, 1.0f})),
                                       std::make_shared<Material>(ColorFromHex(0xe53935)));

        GameObject& look = GameObject::Create("textureCamera");
        look.GetTransform().SetPosition(FAR_AWAY);
        textureCamera = &look.AddComponent<Camera>();
        textureCamera->SetCullingMask(1u << HIDDEN_LAYER);
        texture = std::make_shared<RenderTexture>(200, 200);
        textureCamera->SetTargetTexture(texture);

        ui::Canvas& canvas = ui::Canvas::Create("Canvas");
        GameObject& shown = GameObject::Create("shown");
        shown.GetTransform().SetParent(&canvas.GetGameObject().GetTransform(), false);
        ui::RectTransform::Of(shown).SetSizeDelta(Vector2(400.0f, 400.0f));
        image = &shown.AddComponent<ui::Image>();
        image->SetSprite(ui::Sprite{std::make_shared<ui::UiTexture>(texture)});
    }

    // A point of the image at fractions of its rectangle.
    Vector2 InImage(float fx, float fy) const {
        // Read anew at each call. Fractions outside 0 to 1 are meant to work: with a width of 400,
        // -0.1 lands 40 to the left of the image, on the bare scene.
        const ui::Rect r = ui::RectTransform::Of(image->GetGameObject()).ScreenRect();
        return Vector2(r.x + r.width * fx, r.y + r.height * fy);
    }

    // The component pointers do not own anything: they are valid only as long as their game
    // objects live.
    Camera* screenCamera = nullptr;
    Camera* textureCamera = nullptr;
    std::shared_ptr<RenderTexture> texture;
    ui::Image* image = nullptr;
};

TEST_F(CameraTexturesTest, AUiImageShowsWhatTheCameraDrewWithTheSceneAroundItShowingThrough) {
    engine.RunFrames(2);
    const gfx::CameraTextures& passes = *gfx->GetCameraTextures();
    EXPECT_EQ(passes.PassCount(), 1);
    EXPECT_EQ(passes.TargetCount(), 1u);
    EXPECT_NE(texture->NativeHandle(), 0u);
    EXPECT_EQ(texture->DrawnFrames(), 2u);
    EXPECT_EQ(gfx->LastDrawList().Instances().size(), 0u) << "the screen's camera leaves the layer out";
    const gfx::Image& frame = gfx->CapturedFrame();
    KeepScreenshot(frame, "camera_texture.png");
    EXPECT_TRUE(Red(PixelAt(frame, InImage(0.5f, 0.5f))));
    // The texture is cleared transparent: its corner shows the sky of the screen's own view.
    const Rgb corner = PixelAt(frame, InImage(0.03f, 0.97f));
    // Taken at the same height as the corner, so a sky that changes from top to bottom does not
    // upset the comparison.
    const Rgb sky = PixelAt(frame, InImage(-0.1f, 0.97f));
    EXPECT_NEAR(corner.b, sky.b, 6);
    EXPECT_NEAR(corner.r, sky.r, 6);

    // With an alpha of 1 the cleared part of the texture now covers the sky, so the same corner
    // must turn blue.
    textureCamera->SetBackgroundColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
    engine.RunFrames(1);
    const Rgb blue = PixelAt(gfx->CapturedFrame(), InImage(0.03f, 0.97f));
    EXPECT_GT(blue.b, 240);
    EXPECT_LT(blue.r, 10);
}

TEST_F(CameraTexturesTest, NothingIsDrawnWithoutAnEnabledCameraAndTheTextureGoesWithItsLastReference) {
    // Switched off before the first frame, so the texture has never been drawn and its native
    // handle is still 0.
    textureCamera->SetEnabled(false);
    engine.RunFrames(1);
    const gfx::CameraTextures& passes = *gfx->GetCameraTextures();
    EXPECT_EQ(passes.PassCount(), 0);
    EXPECT_EQ(texture->NativeHandle(), 0u);
    EXPECT_FALSE(Red(PixelAt(gfx->CapturedFrame(), InImage(0.5f, 0.5f)))) << "nothing shows before a drawing";

    textureCamera->SetEnabled(true);
    engine.RunFrames(1);
    EXPECT_EQ(passes.PassCount(), 1);
    // The new shape is 2 to 1 instead of square, but the box stays in the middle of the view, so
    // the centre must still be red.
    texture->SetSize(100, 50);
    engine.RunFrames(1);
    EXPECT_EQ(passes.TargetCount(), 1u) << "remade at the new size, not added";
    EXPECT_TRUE(Red(PixelAt(gfx->CapturedFrame(), InImage(0.5f, 0.5f))));

    // The camera and the image were both given the texture, so they go before the test drops its
    // own reference. Neither pointer may be used after this.
    GameObject::Destroy(textureCamera->GetGameObject());
    GameObject::Destroy(image->GetGameObject());
    texture.reset();
    engine.RunFrames(2);
    EXPECT_EQ(passes.PassCount(), 0);
    EXPECT_EQ(passes.TargetCount(), 0u);
}

}
