#include "ui/SkinWindowDrawer.h"

#include "characters/HumanInfo.h"
#include "characters/HumanoidRig.h"
#include "characters/RandomDanceAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTexture.h"
#include "shop/IShopItem.h"
#include "ui/ScreenStyle.h"

#include <algorithm>
#include <cmath>

namespace Ui {

namespace {

// The light comes on a moment after the preview appears, so the first frame does not flash.
constexpr float LIGHT_DELAY = 0.5f;

// The camera stands in front of the figure, a little above its middle and looking slightly down,
// as at a shop's display: a narrow view keeps the chunky proportions without a fish-eye look, and
// the height it sees leaves room for raised arms and hats.
constexpr float VIEW_FIELD_OF_VIEW = 30.0f;
constexpr float VIEW_DISTANCE = 5.0f;
constexpr float VIEW_HEIGHT = 1.65f;
constexpr float VIEW_PITCH = 8.0f;

constexpr float POP_SCALE = 0.8f;
constexpr float POP_SECONDS = 0.3f;

}

void SkinWindowDrawer::PutOnLayer(engine::GameObject& object, int layer) {
    object.SetLayer(layer);
    for (engine::Transform* child : object.GetTransform().Children()) {
        PutOnLayer(child->Owner(), layer);
    }
}

SkinWindowDrawer& SkinWindowDrawer::Create() {
    engine::GameObject& root = engine::GameObject::Create("SkinWindowDrawer");
    root.GetTransform().SetPosition(engine::Vector3(PREVIEW_POSITION));
    engine::GameObject& model = engine::GameObject::Create("RootSkin");
    model.GetTransform().SetParent(&root.GetTransform(), false);
    engine::GameObject& light = engine::GameObject::Create("Light");
    light.GetTransform().SetParent(&root.GetTransform(), false);
    light.GetTransform().SetLocalPosition(engine::Vector3(0.0f, 3.0f, -2.0f));
    // The figure turns to the camera, which stands on the side the scene's light comes from.
    model.GetTransform().SetLocalEulerAngles(engine::Vector3(0.0f, 180.0f, 0.0f));
    engine::GameObject& eye = engine::GameObject::Create("ViewCamera");
    eye.GetTransform().SetParent(&root.GetTransform(), false);
    eye.GetTransform().SetLocalPosition(engine::Vector3(0.0f, VIEW_HEIGHT, -VIEW_DISTANCE));
    eye.GetTransform().SetLocalEulerAngles(engine::Vector3(VIEW_PITCH, 0.0f, 0.0f));
    engine::Camera& camera = eye.AddComponent<engine::Camera>();
    camera.SetFieldOfView(VIEW_FIELD_OF_VIEW);
    camera.SetClipPlanes(0.5f, 20.0f);
    camera.SetCullingMask(1u << PREVIEW_LAYER);
    camera.SetEnabled(false);
    PutOnLayer(root, PREVIEW_LAYER);
    SkinWindowDrawer& drawer = root.AddComponent<SkinWindowDrawer>();
    drawer.RootSkin = &model;
    drawer.lightObject = &light;
    drawer.viewCamera = &camera;
    return drawer;
}

void SkinWindowDrawer::Start() {
    if (lightObject) {
        lightObject->SetActive(false);
        engine::Tweens::DelayedCall(
            LIGHT_DELAY,
            [light = lightObject] {
                if (light) {
                    light->SetActive(true);
                }
            },
            true)
            .SetId(*this);
    }
}

void SkinWindowDrawer::DrawSkin(const std::shared_ptr<Shop::IShopItem>& skin) {
    if (!skin || skin == _currentSkin || !RootSkin) {
        return;
    }
    if (_currentView) {
        engine::GameObject::Destroy(*_currentView);
        _currentView = nullptr;
    }
    _currentSkin = skin;
    engine::Resources* resources = engine::Resources::Instance();
    engine::TemplateResult loaded =
        resources ? resources->Load(skin->SkinPrefab()) : engine::TemplateResult{};
    if (!loaded) {
        engine::Log::Error("Cant preview skin " + skin->InventoryId() + ": " +
                           (resources ? loaded.error : std::string("no resources")));
        // Nothing to look at: no pass draws an empty picture, and the image hides.
        if (viewCamera) {
            viewCamera->SetEnabled(false);
        }
        FitView();
        return;
    }
    engine::GameObject& model = loaded.asset->Instantiate(RootSkin->GetTransform());
    model.GetTransform().SetLocalPosition(engine::Vector3(0.0f));
    PutOnLayer(model, PREVIEW_LAYER);
    _currentView = &model;
    if (HumanInfo* human = model.GetComponent<HumanInfo>()) {
        human->CreateHuman(true, false, false);
        // The preview is where a skin is looked at closely before it is bought.
        if (engine::GameObject* body = human->Body()) {
            HumanoidRig::KeepFullDetail(*body);
        }
    }
    if (RandomDanceAnimation* dance = model.GetComponentInChildren<RandomDanceAnimation>()) {
        dance->PlayDace();
    }
    // A new figure pops onto the podium, so a tap on a tile is answered at once.
    if (engine::ui::Image* image = screenImage.Get()) {
        engine::Transform& shown = image->GetTransform();
        shown.SetLocalScale(engine::Vector3(POP_SCALE));
        engine::Tweens::Scale(shown, 1.0f, POP_SECONDS).SetEase(ScreenStyle::Overshoot()).SetId(*this);
    }
    if (!view) {
        view = std::make_shared<engine::RenderTexture>(1, 1);
        shownTexture = std::make_shared<engine::ui::UiTexture>(view);
    }
    if (viewCamera) {
        viewCamera->SetTargetTexture(view);
        viewCamera->SetEnabled(true);
    }
    FitView();
}

void SkinWindowDrawer::ShowIn(engine::ui::Image& image) {
    screenImage = &image;
    FitView();
}

void SkinWindowDrawer::LateUpdate() {
    FitView();
}

void SkinWindowDrawer::FitView() {
    engine::ui::Image* image = screenImage.Get();
    if (!image) {
        return;
    }
    const bool shown = view && _currentView;
    image->SetEnabled(shown);
    if (!shown) {
        return;
    }
    if (image->GetSprite().texture != shownTexture) {
        image->SetSprite(engine::ui::Sprite{shownTexture});
    }
    // The picture matches the image's pixels, so it is shown texel for texel, up to a size that a
    // software renderer still draws cheaply beside the rest of the frame.
    const engine::ui::Rect rect = engine::ui::RectTransform::Of(image->GetGameObject()).ScreenRect();
    const float longest = std::max(rect.width, rect.height);
    const float scale = longest > static_cast<float>(MAX_VIEW_PIXELS) ? MAX_VIEW_PIXELS / longest : 1.0f;
    const int width = std::max(1, static_cast<int>(std::lround(rect.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(rect.height * scale)));
    if (width != view->Width() || height != view->Height()) {
        view->SetSize(width, height);
    }
}

void SkinWindowDrawer::Destroy() {
    if (_currentView) {
        engine::GameObject::Destroy(*_currentView);
        _currentView = nullptr;
    }
    _currentSkin = nullptr;
    if (lightObject) {
        lightObject->SetActive(false);
    }
    if (viewCamera) {
        viewCamera->SetEnabled(false);
        viewCamera->SetTargetTexture(nullptr);
    }
    if (engine::ui::Image* image = screenImage.Get()) {
        image->SetSprite(engine::ui::Sprite{});
        image->SetEnabled(false);
    }
    view.reset();
    shownTexture.reset();
}

bool SkinWindowDrawer::IsLightOn() const {
    return lightObject && lightObject->ActiveSelf();
}

void SkinWindowDrawer::OnDestroy() {
    engine::Tweens::Kill(*this);
}

}
