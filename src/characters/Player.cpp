/*
 * Gives the player object its visible figure and replaces it when the profile reports a new skin.
 * Awake and OnSkinUpdated share BuildHuman, which creates the figure, connects its animator to the
 * animation components on the player object, strips the bones' physics and sets the layer. The
 * skin subscription lasts from Start to OnDestroy.
 */
#include "characters/Player.h"

#include "characters/Bone.h"
#include "characters/HumanBuild.h"
#include "characters/HumanContent.h"
#include "characters/HumanInfo.h"
#include "characters/HumanoidControllers.h"
#include "characters/IAnimation.h"
#include "characters/PlayerAnimation.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "profile/IUserProfileModel.h"
#include "profile/StatisticsManager.h"

namespace {

// Removes a bone's physics, leaving its object for the animator to pose. The joint goes before the
// body it connects, and the bone component goes last, so the reference is dead after the call.
void StripBone(Bone& bone) {
    engine::GameObject& part = bone.GetGameObject();
    if (auto* joint = part.GetComponent<engine::CharacterJoint>()) {
        engine::GameObject::DestroyImmediate(*joint);
    }
    if (auto* body = part.GetComponent<engine::Rigidbody>()) {
        engine::GameObject::DestroyImmediate(*body);
    }
    if (auto* collider = part.GetComponent<engine::Collider>()) {
        engine::GameObject::DestroyImmediate(*collider);
    }
    engine::GameObject::DestroyImmediate(bone);
}

// An inactive object ends the walk, so it and everything below it keep their layers.
void SetLayerBelow(engine::GameObject& object, int layer) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    object.SetLayer(layer);
    for (engine::Transform* child : object.GetTransform().Children()) {
        SetLayerBelow(child->Owner(), layer);
    }
}

}

void Player::Awake() {
    BuildHuman();
}

void Player::Start() {
    if (Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance()) {
        if (Profile::IUserProfileModel* model = statistics->UserProfileModel()) {
            // The handler captures this, so OnDestroy must disconnect it. Without a statistics
            // manager or profile model there is no subscription.
            skinConnection = model->OnSkinUpdated.Subscribe([this](const std::string&) { OnSkinUpdated(); });
        }
    }
}

void Player::OnDestroy() {
    skinConnection.Disconnect();
}

void Player::BuildHuman() {
    HumanInfo* human = HumanBuild::Instantiate(GetGameObject());
    currentHumanInfo = human;
    // Set before the null check, so the player has its layer even when no figure could be made.
    GetGameObject().SetLayer(playerLayer);
    if (!human) {
        return;
    }
    human->CreateHuman(true, false, HumanContent::CurrentStagesType() == StageType::Winter);
    if (engine::Animator* animator = human->GetAnimator()) {
        // Created only once; a rebuilt figure gets the same controller.
        if (!controller) {
            controller = HumanoidControllers::Kicker();
        }
        animator->SetController(controller);
        // On a rebuild this replaces the animator of the removed figure.
        for (IAnimation* animation : GetGameObject().GetComponents<IAnimation>()) {
            animation->SetAnimator(animator);
        }
        // The kick clip's hit frame reaches the kick only through the relay beside the animator.
        if (PlayerAnimation* kick = GetGameObject().GetComponent<PlayerAnimation>()) {
            kick->SetHumanModel(animator->GetGameObject());
        }
    }
    for (Bone* bone : human->GetGameObject().GetComponentsInChildren<Bone>(true)) {
        StripBone(*bone);
    }
    SetLayerBelow(GetGameObject(), playerLayer);
}

void Player::OnSkinUpdated() {
    HumanBuild::Remove(currentHumanInfo.Get());
    currentHumanInfo = nullptr;
    // These components sit on the player object, not on the figure, so the pointers stay usable
    // across the rebuild.
    const std::vector<IAnimation*> animations = GetGameObject().GetComponents<IAnimation>();
    for (IAnimation* animation : animations) {
        animation->DisableAnimation();
    }
    PlayerAnimation* kick = GetGameObject().GetComponent<PlayerAnimation>();
    if (kick) {
        kick->SetEnabled(false);
    }
    // Runs while the animations and the kick are off, so they resume only once the new animator is
    // in place.
    BuildHuman();
    for (IAnimation* animation : animations) {
        animation->EnableAnimation();
    }
    if (kick) {
        kick->SetEnabled(true);
    }
}

void Player::ReadFields(Player& player, engine::FieldReader& reader) {
    // The range is checked only when the read succeeds: 31 passes, 32 is rejected.
    if (reader.Read("playerLayer", player.playerLayer) &&
        (player.playerLayer < 0 || player.playerLayer > 31)) {
        reader.Reject("playerLayer", "must be 0 to 31, not " + std::to_string(player.playerLayer));
    }
}
