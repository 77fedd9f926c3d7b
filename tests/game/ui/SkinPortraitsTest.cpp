/*
 * Checks that skin pictures are rendered lazily into shared textures, and that shop icons show
 * such a picture or fall back to a bare disc. A test asks for portraits, steps the engine by
 * frames, and marks the render textures as drawn itself, since the portraits move on only after a
 * drawn frame. The portraits are reached through a single static instance, so the fixture removes
 * it after each test that uses the fixture. The icon tests go through the shop's goods and compare
 * what the icons show with what that instance has made.
 */
#include "ui/SkinPortraits.h"
#include "characters/HumanComponentTypes.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTexture.h"
#include "game/ui/PopupScene.h"
#include "shop/IShopItem.h"
#include "shop/TamroShopGoods.h"
#include "support/LogCapture.h"
#include "ui/SkinIcon.h"
#include "ui/SkinWindowDrawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using testing_popups::PopupScene;
using Ui::SkinPortraits;

namespace {

// Five skins, an odd number, so the last batch is not full when the pictures are built two at a
// time.
const std::vector<std::string> SKINS = {"Skins/Human", "Skins/Pirat", "Skins/Santa", "Skins/Alien",
                                        "Skins/Panda"};

// The popups' services over the game's catalogue, with the resources to build real figures.
class PortraitScene : public PopupScene {
public:
    PortraitScene() : PopupScene(Shop::TamroShopGoods::LoadFile(Shop::TamroShopGoods::DefaultPath())->Goods) {
        HumanComponentTypes::Register();
        scene.engine.AddSystem<engine::Resources>();
        holder = &engine::GameObject::Create("IconHolder");
    }
    ~PortraitScene() {
        // The instance is reached statically and would outlive this test's expectations, so it is
        // destroyed at once, while the base class still holds the engine. Instance() is null if
        // the test asked for no portrait or its scene was already unloaded.
        if (SkinPortraits* portraits = SkinPortraits::Instance()) {
            engine::GameObject::DestroyImmediate(portraits->GetGameObject());
        }
    }

    // Stands in for the drawing layer: every portrait camera on now has drawn its picture.
    static int DrawPortraitCameras() {
        int drawn = 0;
        // A target texture is what tells a portrait camera from the others. The count returned
        // lets a test check how many pictures were waiting to be drawn.
        for (engine::Camera* camera : engine::Camera::All()) {
            if (camera->TargetTexture()) {
                camera->TargetTexture()->MarkDrawn();
                ++drawn;
            }
        }
        return drawn;
    }
    // Figures standing on the preview layer far from the game (the portraits' subjects).
    static int FiguresUnder(const SkinPortraits& portraits) {
        int figures = 0;
        // Two levels are walked: each child of the portraits object is a stand, and a stand holds
        // a figure next to its camera. The camera is left out by name, and an object already
        // marked for destruction no longer counts although it is still in the tree.
        for (engine::Transform* stand : portraits.GetTransform().Children()) {
            for (engine::Transform* child : stand->Children()) {
                figures +=
                    child->Owner().Name() != "PortraitCamera" && !child->Owner().IsDestroying() ? 1 : 0;
            }
        }
        return figures;
    }

    engine::GameObject* holder = nullptr;
};

}

TEST(SkinPortraitsTest, PicturesAreMadeLazilyAFewAFrameOnceEachAndTheirCamerasGoOff) {
    PortraitScene s;
    SkinPortraits& portraits = SkinPortraits::For(*s.holder);
    EXPECT_EQ(&SkinPortraits::For(*s.holder), &portraits);
    std::vector<std::shared_ptr<engine::ui::UiTexture>> pictures;
    for (const std::string& skin : SKINS) {
        pictures.push_back(portraits.Portrait(skin));
    }
    // Asking a second time must return the same texture, so Count() below stays at five. The empty
    // name gives null and adds no entry.
    EXPECT_EQ(portraits.Portrait(SKINS[1]), pictures[1]) << "one picture per skin, shared";
    EXPECT_EQ(portraits.Portrait(""), nullptr);
    EXPECT_EQ(portraits.Count(), SKINS.size());
    EXPECT_EQ(portraits.ActiveCameras(), 0) << "nothing is built in the asking frame";
    for (const auto& picture : pictures) {
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->Source(), nullptr);
        EXPECT_EQ(picture->Width(), SkinPortraits::WIDTH);
        EXPECT_EQ(picture->Height(), SkinPortraits::HEIGHT);
    }

    int frames = 0;
    // The cap of 20 frames ends the loop if the queue never empties; the exact frame count is then
    // checked below.
    while (portraits.PendingCount() > 0 && frames < 20) {
        s.scene.engine.RunFrames(1);
        ++frames;
        EXPECT_LE(portraits.ActiveCameras(), SkinPortraits::AT_ONCE);
        EXPECT_LE(PortraitScene::FiguresUnder(portraits), SkinPortraits::AT_ONCE);
        for (engine::Camera* camera : engine::Camera::All()) {
            if (camera->TargetTexture()) {
                // The mask has just the preview layer's bit set, so a portrait camera sees nothing
                // of the game, and it must never be picked as the main camera.
                EXPECT_EQ(camera->CullingMask(), 1u << Ui::SkinWindowDrawer::PREVIEW_LAYER);
                EXPECT_NE(engine::Camera::Main(), camera);
            }
        }
        // Drawing comes after the checks of this frame, so the next RunFrames finds the textures
        // drawn, retires those figures and builds the next ones.
        PortraitScene::DrawPortraitCameras();
    }
    // Two a frame, each finished in the frame after its drawing.
    EXPECT_EQ(frames, static_cast<int>(SKINS.size() + 1) / SkinPortraits::AT_ONCE + 1);
    for (const std::string& skin : SKINS) {
        EXPECT_TRUE(portraits.IsDrawn(skin)) << skin;
    }
    s.scene.engine.RunFrames(2);
    EXPECT_EQ(portraits.ActiveCameras(), 0);
    EXPECT_EQ(PortraitScene::FiguresUnder(portraits), 0) << "the figures go once drawn";
    for (const auto& picture : pictures) {
        // Each camera is off before the next drawing call, so its texture is marked just once; a
        // second mark would mean that a finished portrait was still being rendered.
        EXPECT_EQ(picture->Source()->DrawnFrames(), 1u) << "drawn once, then kept";
    }
}

TEST(SkinPortraitsTest, AFigureWaitsForADrawnFrameAndABrokenTemplateDoesNotHoldTheQueue) {
    PortraitScene s;
    test_support::LogCapture log;
    SkinPortraits& portraits = SkinPortraits::For(*s.holder);
    const auto broken = portraits.Portrait("Skins/NoSuchSkin");
    const auto fine = portraits.Portrait("Skins/Human");
    ASSERT_NE(broken, nullptr);
    ASSERT_NE(fine, nullptr);
    s.scene.engine.RunFrames(1);
    // The broken one is logged and skipped in the same frame; the next one takes its place.
    EXPECT_EQ(portraits.ActiveCameras(), 1);
    // The count is kept to prove at the end that asking again for the broken skin adds no further
    // error.
    const std::size_t errors = log.errors.size();
    ASSERT_GE(errors, 1u);
    EXPECT_NE(log.errors.back().find("Cant draw the portrait of skin Skins/NoSuchSkin"), std::string::npos);
    // Frames that are not drawn (headless, or skipped) leave the figure waiting for its picture.
    s.scene.engine.RunFrames(10);
    EXPECT_EQ(portraits.PendingCount(), 1u);
    EXPECT_EQ(portraits.ActiveCameras(), 1);
    EXPECT_EQ(PortraitScene::FiguresUnder(portraits), 1);
    EXPECT_FALSE(portraits.IsDrawn("Skins/Human"));
    // Only the human's camera is on, so one picture is drawn, and the single frame that follows is
    // enough to finish it.
    EXPECT_EQ(PortraitScene::DrawPortraitCameras(), 1);
    s.scene.engine.RunFrames(1);
    EXPECT_TRUE(portraits.IsDrawn("Skins/Human"));
    EXPECT_EQ(portraits.PendingCount(), 0u);
    EXPECT_EQ(portraits.ActiveCameras(), 0);
    EXPECT_FALSE(portraits.IsDrawn("Skins/NoSuchSkin"));
    // Asking again neither rebuilds nor logs again.
    EXPECT_EQ(portraits.Portrait("Skins/NoSuchSkin"), broken);
    s.scene.engine.RunFrames(2);
    EXPECT_EQ(log.errors.size(), errors);
    EXPECT_EQ(portraits.ActiveCameras(), 0);
}

TEST(SkinPortraitsTest, ThePicturesGoWithTheSceneThatHoldsThem) {
    PortraitScene s;
    engine::Scene& game = s.scene.engine.CreateScene("Game");
    engine::GameObject& element = engine::GameObject::Create("GameIcon", &game);
    SkinPortraits& portraits = SkinPortraits::For(element);
    EXPECT_EQ(&portraits.GetGameObject().GetScene(), &game);
    // A weak pointer is held so that the test itself does not keep the texture alive and hide a
    // leak.
    std::weak_ptr<engine::ui::UiTexture> picture = portraits.Portrait("Skins/Human");
    s.scene.engine.RunFrames(1);
    // The unload must hit a portrait that is still waiting for its drawing, with its camera on.
    ASSERT_EQ(portraits.ActiveCameras(), 1);
    s.scene.engine.UnloadScene(game);
    s.scene.engine.RunFrames(1);
    EXPECT_EQ(SkinPortraits::Instance(), nullptr);
    EXPECT_TRUE(picture.expired());
    for (engine::Camera* camera : engine::Camera::All()) {
        EXPECT_EQ(camera->TargetTexture(), nullptr) << "no portrait camera is left";
    }
}

TEST(SkinIconTest, IconsOfOneSkinShareItsPictureAndASkinWithoutAFigureKeepsTheDisc) {
    PortraitScene s;
    s.Shop().Open();
    std::shared_ptr<Shop::IShopItem> pirate;
    for (const auto& item : s.Shop().Goods()) {
        if (item->SkinPrefab() == "Skins/Pirat") {
            pirate = item;
        }
    }
    ASSERT_NE(pirate, nullptr);
    // Two sizes are used on purpose: the picture is made per skin, not per icon, so both sprites
    // share one texture and Count() is 1.
    Ui::SkinIcon& tile = Ui::SkinIcon::Create(*s.holder, "TileIcon", 140.0f);
    Ui::SkinIcon& offer = Ui::SkinIcon::Create(*s.holder, "OfferIcon", 360.0f);
    tile.Draw(pirate);
    offer.Draw(pirate);
    EXPECT_EQ(tile.Caption(), pirate->Name());
    EXPECT_EQ(offer.Caption(), pirate->Name());
    ASSERT_TRUE(tile.PortraitImage()->Enabled());
    EXPECT_EQ(tile.PortraitImage()->GetSprite().texture, offer.PortraitImage()->GetSprite().texture);
    EXPECT_EQ(SkinPortraits::Instance()->Count(), 1u);

    // Dimmed, the figure and the disc are shaded; the caption is not.
    const engine::ui::Color disc = tile.Disc()->GetColor();
    tile.SetDimmed(true);
    EXPECT_LT(tile.PortraitImage()->GetColor().r, 1.0f);
    EXPECT_LT(tile.Disc()->GetColor().r, disc.r);
    tile.SetDimmed(false);
    EXPECT_EQ(tile.Disc()->GetColor(), disc);

    // Drawing no item clears the caption and turns the portrait image off, but the picture already
    // made stays counted.
    tile.Draw(nullptr);
    EXPECT_TRUE(tile.Caption().empty());
    EXPECT_FALSE(tile.PortraitImage()->Enabled());
    EXPECT_EQ(SkinPortraits::Instance()->Count(), 1u);
}

TEST(SkinIconTest, ASkinWithoutAFigureShowsItsNameOnABareDisc) {
    // The plain popup scene is enough here because no figure is built. The null instance expected
    // at the end also relies on earlier tests having removed theirs.
    PopupScene s;
    s.Shop().Open();
    Ui::SkinIcon& icon = Ui::SkinIcon::Create(engine::GameObject::Create("IconHolder"), "Icon", 200.0f);
    const std::shared_ptr<Shop::IShopItem> plain = s.Shop().Goods().front();
    ASSERT_TRUE(plain->SkinPrefab().empty());
    icon.Draw(plain);
    EXPECT_EQ(icon.Caption(), plain->Name());
    EXPECT_FALSE(icon.PortraitImage()->Enabled());
    EXPECT_EQ(SkinPortraits::Instance(), nullptr) << "nothing to draw, no portraits asked for";
}
