#include "ui/SkinWindowDrawer.h"

#include "characters/HumanInfo.h"
#include "characters/RandomDanceAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "shop/IShopItem.h"

namespace Ui {

namespace {

// The light comes on a moment after the preview appears, so the first frame does not flash.
constexpr float LIGHT_DELAY = 0.5f;

}

SkinWindowDrawer& SkinWindowDrawer::Create() {
    engine::GameObject& root = engine::GameObject::Create("SkinWindowDrawer");
    root.GetTransform().SetPosition(engine::Vector3(PREVIEW_POSITION));
    engine::GameObject& model = engine::GameObject::Create("RootSkin");
    model.GetTransform().SetParent(&root.GetTransform(), false);
    engine::GameObject& light = engine::GameObject::Create("Light");
    light.GetTransform().SetParent(&root.GetTransform(), false);
    light.GetTransform().SetLocalPosition(engine::Vector3(0.0f, 3.0f, -2.0f));
    SkinWindowDrawer& drawer = root.AddComponent<SkinWindowDrawer>();
    drawer.RootSkin = &model;
    drawer.lightObject = &light;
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
        return;
    }
    engine::GameObject& model = loaded.asset->Instantiate(RootSkin->GetTransform());
    model.GetTransform().SetLocalPosition(engine::Vector3(0.0f));
    _currentView = &model;
    if (HumanInfo* human = model.GetComponent<HumanInfo>()) {
        human->CreateHuman(true, false, false);
    }
    if (RandomDanceAnimation* dance = model.GetComponentInChildren<RandomDanceAnimation>()) {
        dance->PlayDace();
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
}

bool SkinWindowDrawer::IsLightOn() const {
    return lightObject && lightObject->ActiveSelf();
}

void SkinWindowDrawer::OnDestroy() {
    engine::Tweens::Kill(*this);
}

}
