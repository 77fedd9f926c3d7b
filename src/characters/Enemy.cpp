/*
 * Builds the holder's human and connects it to the components beside it. The first frame and every
 * later skin change go through the same build step, which creates the model, dresses it, passes
 * its animator to the animations and its bones and equipment to the ragdoll. A skin change first
 * removes the old human and switches the animations off, then builds and switches them on again.
 */
#include "characters/Enemy.h"

#include "characters/EnemyAnimation.h"
#include "characters/EnemyAnimationEvent.h"
#include "characters/Equipment.h"
#include "characters/HumanBuild.h"
#include "characters/HumanContent.h"
#include "characters/HumanInfo.h"
#include "characters/IAnimation.h"
#include "characters/Ragdoll.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "profile/IUserProfileModel.h"
#include "profile/StatisticsManager.h"

namespace {

std::vector<IAnimation*> AnimationsOf(engine::GameObject& object) {
    return object.GetComponents<IAnimation>();
}

}

::Ragdoll* Enemy::Ragdoll() const {
    return GetGameObject().GetComponent<::Ragdoll>();
}

::EnemyAnimation* Enemy::EnemyAnimation() const {
    return GetGameObject().GetComponent<::EnemyAnimation>();
}

void Enemy::SetTestHumanInfo(engine::GameObject* value) {
    testHumanInfo = value;
}

void Enemy::Start() {
    if (engine::GameObject* stand = testHumanInfo.Get()) {
        engine::GameObject::Destroy(*stand);
    }
    BuildHuman();
    if (Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance()) {
        if (Profile::IUserProfileModel* model = statistics->UserProfileModel()) {
            // The callback captures this object, so the connection is kept and dropped in
            // OnDestroy; otherwise a skin change could call into a destroyed holder.
            skinConnection = model->OnSkinUpdated.Subscribe([this](const std::string&) { OnSkinUpdated(); });
        }
    }
}

void Enemy::OnDestroy() {
    skinConnection.Disconnect();
}

void Enemy::BuildHuman() {
    HumanInfo* human = HumanBuild::Instantiate(GetGameObject());
    // Stored before the null check, so after a failed build the holder refers to no human and the
    // next skin change has nothing to remove.
    currentHumanInfo = human;
    if (!human) {
        return;
    }
    const StageType theme = HumanContent::CurrentStagesType();
    // Each extra needs both its flag and its stage type: with the default flags, a Beach stage
    // gives the flamingo and no hat, a Winter stage the reverse.
    const bool flamingo = isFlamingoAvailable && theme == StageType::Beach;
    const bool hat = isChristmasHatAvailable && theme == StageType::Winter;
    const std::vector<Equipment*> equipment = human->CreateHuman(false, flamingo, hat);
    if (::EnemyAnimation* defender = EnemyAnimation(); defender && human->Body()) {
        // The clips report a dance's end to relays on the animated body, which the rig builds.
        engine::GameObject& body = *human->Body();
        // A relay already on the body is reused, so the clip event is not handled by two of them.
        EnemyAnimationEvent* relay = body.GetComponent<EnemyAnimationEvent>();
        defender->SetEnemyAnimationEvent(relay ? relay : &body.AddComponent<EnemyAnimationEvent>());
    }
    for (IAnimation* animation : AnimationsOf(GetGameObject())) {
        // The animator must come before Play, which may install a controller on it and start the
        // idle sequence.
        animation->SetAnimator(human->GetAnimator());
        animation->Play();
    }
    if (::Ragdoll* ragdoll = Ragdoll()) {
        // Without settings there is no bone list to build from, but the ragdoll is still played
        // with the equipment.
        if (ragdoll->Settings()) {
            std::vector<Bone*> bones;
            for (const engine::Ref<Bone>& bone : human->AddBones(ragdoll->Settings()->bones)) {
                bones.push_back(bone.Get());
            }
            ragdoll->FillBones(bones);
        }
        ragdoll->Play(equipment);
    }
}

void Enemy::OnSkinUpdated() {
    HumanBuild::Remove(currentHumanInfo.Get());
    currentHumanInfo = nullptr;
    for (IAnimation* animation : AnimationsOf(GetGameObject())) {
        animation->DisableAnimation();
    }
    BuildHuman();
    for (IAnimation* animation : AnimationsOf(GetGameObject())) {
        animation->EnableAnimation();
    }
}

void Enemy::ReadFields(Enemy& enemy, engine::FieldReader& reader) {
    reader.Read("isFlamingoAvailable", enemy.isFlamingoAvailable);
    reader.Read("isChristmasHatAvailable", enemy.isChristmasHatAvailable);
    reader.Read("testHumanInfo", enemy.testHumanInfo);
}
