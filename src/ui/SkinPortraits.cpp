#include "ui/SkinPortraits.h"

#include "characters/HumanInfo.h"
#include "characters/HumanoidControllers.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/UiTexture.h"
#include "ui/SkinWindowDrawer.h"

namespace Ui {

namespace {

// The figures share the shop preview's layer: the game's camera already leaves it out, and the
// preview's camera, 2000 units away with a short far plane, never sees them.
constexpr int LAYER = SkinWindowDrawer::PREVIEW_LAYER;

// Slots stand side by side, far enough apart that no camera's narrow view reaches a neighbour.
constexpr float SLOT_SPACING = 20.0f;

// From the hips (0.75 m) to above a hat (2 m): a narrow view from a few metres keeps the chunky
// proportions, and the camera looks down a touch, as at someone standing in front of you.
constexpr float VIEW_FIELD_OF_VIEW = 15.0f;
constexpr float VIEW_DISTANCE = 4.8f;
constexpr float VIEW_HEIGHT = 1.63f;
constexpr float VIEW_PITCH = 3.0f;

}

SkinPortraits& SkinPortraits::For(engine::GameObject& near) {
    if (instance) {
        return *instance;
    }
    engine::GameObject& object = engine::GameObject::Create("SkinPortraits", &near.GetScene());
    object.GetTransform().SetPosition(engine::Vector3(POSITION));
    return object.AddComponent<SkinPortraits>();
}

void SkinPortraits::Awake() {
    if (!instance) {
        instance = this;
    }
}

std::shared_ptr<engine::ui::UiTexture> SkinPortraits::Portrait(const std::string& skinPrefab) {
    if (skinPrefab.empty()) {
        return nullptr;
    }
    auto [it, added] = portraits.try_emplace(skinPrefab);
    if (added) {
        it->second.drawn = std::make_shared<engine::RenderTexture>(WIDTH, HEIGHT);
        // Drawn once and kept: a quality lowered at that moment must not blur it for good.
        it->second.drawn->SetFullResolution(true);
        it->second.shown = std::make_shared<engine::ui::UiTexture>(it->second.drawn);
        queue.push_back(skinPrefab);
    }
    return it->second.shown;
}

bool SkinPortraits::IsDrawn(const std::string& skinPrefab) const {
    auto it = portraits.find(skinPrefab);
    return it != portraits.end() && it->second.drawn->DrawnFrames() > 0;
}

std::size_t SkinPortraits::PendingCount() const {
    std::size_t pending = 0;
    for (const auto& [path, portrait] : portraits) {
        pending += portrait.done ? 0 : 1;
    }
    return pending;
}

int SkinPortraits::ActiveCameras() const {
    int on = 0;
    for (const Stand& stand : stands) {
        on += stand.camera && stand.camera->Enabled() ? 1 : 0;
    }
    return on;
}

SkinPortraits::Stand& SkinPortraits::MakeStand(std::size_t index) {
    Stand& stand = stands[index];
    if (stand.root) {
        return stand;
    }
    engine::GameObject& root =
        engine::GameObject::Create("PortraitStand" + std::to_string(index), &GetGameObject().GetScene());
    root.GetTransform().SetParent(&GetTransform(), false);
    root.GetTransform().SetLocalPosition(
        engine::Vector3(SLOT_SPACING * static_cast<float>(index), 0.0f, 0.0f));
    engine::GameObject& eye = engine::GameObject::Create("PortraitCamera", &GetGameObject().GetScene());
    eye.GetTransform().SetParent(&root.GetTransform(), false);
    eye.GetTransform().SetLocalPosition(engine::Vector3(0.0f, VIEW_HEIGHT, -VIEW_DISTANCE));
    eye.GetTransform().SetLocalEulerAngles(engine::Vector3(VIEW_PITCH, 0.0f, 0.0f));
    engine::Camera& camera = eye.AddComponent<engine::Camera>();
    camera.SetFieldOfView(VIEW_FIELD_OF_VIEW);
    camera.SetClipPlanes(1.0f, 10.0f);
    camera.SetCullingMask(1u << LAYER);
    // A picture kept for the whole scene is lit the same whatever theme is on when it is taken.
    engine::RenderSettings look;
    look.fogEnabled = false;
    camera.SetLook(look);
    camera.SetEnabled(false);
    SkinWindowDrawer::PutOnLayer(root, LAYER);
    stand.root = &root;
    stand.camera = &camera;
    return stand;
}

bool SkinPortraits::Begin(Stand& stand, const std::string& skinPrefab) {
    Entry& portrait = portraits[skinPrefab];
    engine::Resources* resources = engine::Resources::Instance();
    engine::TemplateResult loaded = resources ? resources->Load(skinPrefab) : engine::TemplateResult{};
    if (!loaded) {
        engine::Log::Error("Cant draw the portrait of skin " + skinPrefab + ": " +
                           (resources ? loaded.error : std::string("no resources")));
        portrait.done = true;
        return false;
    }
    engine::GameObject& figure = loaded.asset->Instantiate(stand.root->GetTransform());
    figure.GetTransform().SetLocalPosition(engine::Vector3(0.0f));
    // The figure turns to the camera, which stands on the side the scene's light comes from.
    figure.GetTransform().SetLocalEulerAngles(engine::Vector3(0.0f, 180.0f, 0.0f));
    if (HumanInfo* human = figure.GetComponent<HumanInfo>()) {
        human->CreateHuman(true, false, false);
        // The standing pose is written now and held: the figure lives only until its picture is taken.
        if (engine::Animator* animator = human->GetAnimator()) {
            animator->SetController(HumanoidControllers::Dancer());
            animator->Advance(0.0f);
            animator->SetEnabled(false);
        }
    }
    SkinWindowDrawer::PutOnLayer(figure, LAYER);
    stand.figure = &figure;
    stand.skinPrefab = skinPrefab;
    stand.camera->SetTargetTexture(portrait.drawn);
    stand.camera->SetEnabled(true);
    return true;
}

void SkinPortraits::Finish(Stand& stand) {
    if (stand.camera) {
        stand.camera->SetEnabled(false);
        stand.camera->SetTargetTexture(nullptr);
    }
    if (stand.figure) {
        engine::GameObject::Destroy(*stand.figure);
        stand.figure = nullptr;
    }
    auto it = portraits.find(stand.skinPrefab);
    if (it != portraits.end()) {
        it->second.done = true;
    }
    stand.skinPrefab.clear();
}

void SkinPortraits::LateUpdate() {
    // A camera enabled in one frame has drawn by the next one's late update when that frame was
    // drawn (the drawing comes after it); otherwise the figure waits for a drawn frame.
    for (Stand& stand : stands) {
        if (!stand.skinPrefab.empty() && portraits[stand.skinPrefab].drawn->DrawnFrames() > 0) {
            Finish(stand);
        }
    }
    for (std::size_t i = 0; i < stands.size() && !queue.empty(); ++i) {
        Stand& stand = MakeStand(i);
        while (stand.skinPrefab.empty() && !queue.empty()) {
            const std::string next = queue.front();
            queue.pop_front();
            Begin(stand, next);
        }
    }
}

void SkinPortraits::OnDestroy() {
    for (Stand& stand : stands) {
        Finish(stand);
    }
    queue.clear();
    portraits.clear();
    if (instance == this) {
        instance = nullptr;
    }
}

}
