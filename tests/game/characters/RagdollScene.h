#pragma once

#include "characters/Bone.h"
#include "characters/Equipment.h"
#include "characters/HumanoidControllers.h"
#include "characters/HumanoidRig.h"
#include "characters/IAnimation.h"
#include "characters/Ragdoll.h"
#include "characters/RagdollRig.h"
#include "characters/RagdollSettings.h"
#include "common/TagManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ragdoll_test {

using engine::Vector3;

/// An animation component that switches an animator and counts the calls it gets.
class CountingAnimation : public engine::Component, public IAnimation {
public:
    int disabled = 0;
    int enabled = 0;
    int played = 0;
    engine::Ref<engine::Animator> animator;

    void DisableAnimation() override {
        ++disabled;
        if (engine::Animator* a = animator.Get()) {
            a->SetEnabled(false);
        }
    }
    void EnableAnimation() override {
        ++enabled;
        if (engine::Animator* a = animator.Get()) {
            a->SetEnabled(true);
        }
    }
    void Play() override { ++played; }
    void SetAnimator(engine::Animator* value) override { animator = value; }
};

/// An engine with physics stepped by hand with `engine.RunPhysicsSteps(n)`, and a defender: a holder object
/// with a `Ragdoll` and an animation component, and under it a humanoid rig whose parts are bones built from
/// the shipped tuning file, animated by the defender controller and wearing a hat.
class RagdollScene : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();
    RagdollSettings settings;
    engine::GameObject* holder = nullptr;
    Ragdoll* ragdoll = nullptr;
    CountingAnimation* animation = nullptr;
    engine::GameObject* human = nullptr;
    engine::Animator* animator = nullptr;
    std::vector<Bone*> bones;
    Equipment* hat = nullptr;
    int enables = 0;
    engine::Connection enableConnection;

    void SetUp() override {
        std::optional<RagdollSettings> loaded = RagdollSettings::Load();
        ASSERT_TRUE(loaded.has_value()) << "the shipped ragdoll tuning loads";
        settings = *loaded;
        engine::GameObject& ground = engine::GameObject::Create("ground");
        ground.GetTransform().SetPosition(Vector3(0, -0.5f, 0));
        ground.AddComponent<engine::BoxCollider>().SetSize(Vector3(40, 1, 40));
        holder = &engine::GameObject::Create("Enemy");
        animation = &holder->AddComponent<CountingAnimation>();
        ragdoll = &holder->AddComponent<Ragdoll>();
        ragdoll->SetSettings(settings);
        enableConnection = ragdoll->OnRagdollEnable.Subscribe([this] { ++enables; });
        BuildHuman();
    }

    /// Builds a fresh human under the holder and arms the ragdoll for it, as the holder does.
    void BuildHuman() {
        human = &HumanoidRig::Build(RigPalette::Away(), "Human");
        human->GetTransform().SetParent(&holder->GetTransform(), false);
        animator = &human->AddComponent<engine::Animator>();
        animator->SetController(HumanoidControllers::Defender());
        animation->SetAnimator(animator);
        bones = RagdollRig::AddBones(*human, settings.bones);
        engine::GameObject& hatObject = engine::GameObject::Create("Hat");
        hatObject.GetTransform().SetParent(HumanoidRig::FindAttachPoint(*human, HumanoidRig::HAT_POINT),
                                           false);
        hatObject.AddComponent<engine::SphereCollider>().SetRadius(0.08f);
        engine::Rigidbody& hatBody = hatObject.AddComponent<engine::Rigidbody>();
        hatBody.SetIsKinematic(true);
        hatBody.SetMass(0.2f);
        hat = &hatObject.AddComponent<Equipment>();
        hat->SetForceCoefficient(0.05f);
        ragdoll->FillBones(bones);
        ragdoll->Play({hat});
    }

    Bone& BoneOf(BoneType type) { return *bones[static_cast<std::size_t>(type)]; }
    Vector3 PositionOf(BoneType type) { return BoneOf(type).GetTransform().Position(); }

    /// A gravity-free dynamic sphere tagged `tag`, flying at `velocity` from `position`.
    engine::Rigidbody& Throw(const std::string& tag, const Vector3& position, const Vector3& velocity,
                             float radius = 0.11f) {
        engine::GameObject& go = engine::GameObject::Create(tag + " thrown");
        go.SetTag(tag);
        go.GetTransform().SetPosition(position);
        go.AddComponent<engine::SphereCollider>().SetRadius(radius);
        engine::Rigidbody& body = go.AddComponent<engine::Rigidbody>();
        body.SetMass(0.45f);
        body.SetUseGravity(false);
        body.SetVelocity(velocity);
        return body;
    }

    /// Steps until `bone` reports its contact, at most `maxSteps`; true when it did.
    bool StepUntilReported(Bone& bone, int maxSteps = 100) {
        for (int i = 0; i < maxSteps && !bone.OnRagdoll(); ++i) {
            engine.RunPhysicsSteps(1);
        }
        return bone.OnRagdoll();
    }

    int DynamicBones() const {
        int n = 0;
        for (Bone* bone : bones) {
            n += bone->GetRigidbody() && !bone->GetRigidbody()->IsKinematic() ? 1 : 0;
        }
        return n;
    }
};

}
