/*
 * Checks the physical parts of a character: equipment that comes loose, bones that can be removed,
 * contact forwarding, the ragdoll copier, and the template fields that configure them. Most tests
 * build small objects by hand, act on a component and, where physics matters, run a number of
 * physics steps before looking at the result. The copier test reads its outcome from captured log
 * lines. The last test parses a whole character from JSON and follows its references to the
 * resulting objects.
 */
#include "characters/Bone.h"
#include "characters/Equipment.h"
#include "characters/HumanoidRig.h"
#include "characters/PhysicsPart.h"
#include "characters/Ragdoll.h"
#include "characters/RagdollComponentTypes.h"
#include "characters/RagdollCopypaster.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vector3;

namespace {

// Holds an engine with a physics world. The world member is initialised from the engine member, so
// the engine has to stay declared first.
class CharacterPartsTest : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();

    // Makes a sphere of radius 0.2 with a body. Gravity is off, so a non-kinematic body moves only
    // through the velocities, impulses and contacts of the test.
    engine::Rigidbody& Body(const std::string& name, const Vector3& position, bool kinematic) {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.GetTransform().SetPosition(position);
        go.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
        engine::Rigidbody& body = go.AddComponent<engine::Rigidbody>();
        body.SetIsKinematic(kinematic);
        body.SetUseGravity(false);
        return body;
    }
};

// Collects the log lines written while it lives.
class LogLines {
public:
    std::vector<std::string> lines;
    // Installing an observer returns the one that was there before, which the destructor puts
    // back. Nested collectors must therefore end in reverse order. The callback captures this, so
    // the object has to stay where it is while it is installed.
    LogLines() {
        previous = engine::Log::SetObserver(
            [this](engine::Log::Kind, const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() { engine::Log::SetObserver(previous); }

private:
    engine::Log::Observer previous;
};

}

TEST_F(CharacterPartsTest, EquipmentBreaksOnceWithTheImpulseOfTheHit) {
    engine::Rigidbody& hatBody = Body("hat", Vector3(0, 2, 0), true);
    hatBody.SetMass(0.5f);
    Equipment& hat = hatBody.GetGameObject().AddComponent<Equipment>();
    hat.SetForceCoefficient(0.25f);
    hat.Break(Vector3(0, 0, 8), hatBody.Position());
    EXPECT_TRUE(hat.WasBreak());
    // No body was ever assigned, so Break found the one on the equipment's own object and kept it.
    EXPECT_EQ(hat.MainRigidbody(), &hatBody) << "its own body, remembered";
    EXPECT_FALSE(hatBody.IsKinematic());
    // Impulse 8 × 0.25 = 2 on 0.5 kg, through the centre: 4 m/s.
    EXPECT_NEAR(hatBody.Velocity().z, 4.0f, 1e-4f);
    // Were this hit applied too, it would add 80 × 0.25 / 0.5 = 40 m/s, so an unchanged velocity
    // shows that the first break is final.
    hat.Break(Vector3(0, 0, 80), hatBody.Position());
    EXPECT_NEAR(hatBody.Velocity().z, 4.0f, 1e-4f) << "a second hit does nothing";

    engine::GameObject& bare = engine::GameObject::Create("ornament");
    Equipment& ornament = bare.AddComponent<Equipment>();
    // A break without a body must not use up the one break allowed: once a body is assigned, the
    // same object can still come loose.
    ornament.Break(Vector3(0, 0, 8), Vector3(0, 0, 0));
    EXPECT_FALSE(ornament.WasBreak()) << "without a body nothing happens";
    engine::Rigidbody& other = Body("other", Vector3(3, 0, 0), true);
    // The assigned body lives on a different object, so equipment can release a body other than
    // its own.
    ornament.SetMainRigidbody(&other);
    ornament.Break(Vector3(0, 0, 8), other.Position());
    EXPECT_TRUE(ornament.WasBreak());
    EXPECT_FALSE(other.IsKinematic());
}

// The arm gets a collider, a body and a joint to the chest, so the test covers everything that
// DestroyBone has to take away besides the bone itself. The arm object stays in the hierarchy.
TEST_F(CharacterPartsTest, DestroyBoneLeavesThePartWithoutPhysics) {
    engine::Rigidbody& chest = Body("chest", Vector3(0, 1, 0), true);
    engine::GameObject& arm = engine::GameObject::Create("arm");
    arm.GetTransform().SetParent(&chest.GetTransform());
    arm.GetTransform().SetPosition(Vector3(0.4f, 1, 0));
    arm.AddComponent<engine::BoxCollider>().SetSize(Vector3(0.3f, 0.1f, 0.1f));
    arm.AddComponent<engine::Rigidbody>();
    arm.AddComponent<engine::CharacterJoint>().SetConnectedBody(&chest);
    Bone& bone = arm.AddComponent<Bone>();
    EXPECT_TRUE(arm.GetComponent<engine::Rigidbody>()->IsKinematic()) << "a new bone stands kinematic";
    bone.DestroyBone();
    // The lookups come after a physics step, so the removal need not be complete at the moment
    // DestroyBone returns.
    engine.RunPhysicsSteps(1);
    EXPECT_EQ(arm.GetComponent<Bone>(), nullptr);
    EXPECT_EQ(arm.GetComponent<engine::CharacterJoint>(), nullptr);
    EXPECT_EQ(arm.GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(arm.GetComponent<engine::Collider>(), nullptr);
    engine.RunPhysicsSteps(5);
    // With body and joint gone, the simulation no longer drives the arm, and it keeps its offset
    // of 0.4 from the chest, which stands at x = 0.
    EXPECT_NEAR(arm.GetTransform().Position().x, 0.4f, 1e-5f);
}

// The ball flies along -z from 6, first through the trigger zone at 3 and then into the tree at 0,
// so one flight exercises both events.
TEST_F(CharacterPartsTest, PhysicsPartForwardsContactsAndTriggerEntries) {
    engine::Rigidbody& tree = Body("tree", Vector3(0, 0, 0), true);
    PhysicsPart& part = tree.GetGameObject().AddComponent<PhysicsPart>();
    engine::GameObject& zone = engine::GameObject::Create("zone");
    zone.GetTransform().SetPosition(Vector3(0, 0, 3));
    engine::BoxCollider& trigger = zone.AddComponent<engine::BoxCollider>();
    // The zone has a trigger collider but no body of its own; the ball brings the body that takes
    // part in the overlap.
    trigger.SetIsTrigger(true);
    PhysicsPart& triggerPart = zone.AddComponent<PhysicsPart>();

    std::vector<std::string> contacts;
    std::vector<std::string> entries;
    // The handlers capture both vectors by reference, so the vectors are declared before the
    // connections and outlive them.
    engine::Connection c1 = part.OnCollision.Subscribe(
        [&](const engine::Collision& collision) { contacts.push_back(collision.collider->Name()); });
    engine::Connection c2 =
        triggerPart.OnTrigger.Subscribe([&](engine::Collider& other) { entries.push_back(other.Name()); });

    engine::Rigidbody& ball = Body("ball", Vector3(0, 0, 6), false);
    ball.SetVelocity(Vector3(0, 0, -10));
    // The two spheres touch when their centres are 0.4 apart, so the ball travels 5.6 m, or 0.56 s
    // at 10 m/s. The steps have to cover at least that time.
    engine.RunPhysicsSteps(50);
    // The entry list is compared as a whole, so passing through the zone must report exactly one
    // entry. Contacts may be reported more than once, and only the first is checked by name.
    EXPECT_EQ(entries, std::vector<std::string>{"ball"});
    ASSERT_FALSE(contacts.empty());
    EXPECT_EQ(contacts.front(), "ball");
}

// The copier matches objects by name anywhere below the target, not by path. Spine sits under Hips
// and Head directly under Skin, yet both count as found, while Root and Tail have no namesake and
// are logged.
TEST(RagdollCopypasterTest, LogsEveryActiveSourceObjectMissingFromTheTarget) {
    engine::Engine engine;
    auto make = [](const std::string& name, engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& go = engine::GameObject::Create(name);
        if (parent) {
            go.GetTransform().SetParent(&parent->GetTransform());
        }
        return go;
    };
    engine::GameObject& from = make("Root", nullptr);
    engine::GameObject& spine = make("Spine", &from);
    make("Head", &spine);
    make("Tail", &spine);
    // Wing is missing from the target as well, but it is inactive, so the copier passes over it
    // and the expected log does not mention it.
    make("Wing", &from).SetActive(false);
    engine::GameObject& to = make("Skin", nullptr);
    make("Spine", &make("Hips", &to));
    make("Head", &to);

    RagdollCopypaster& copier = engine::GameObject::Create("Copier").AddComponent<RagdollCopypaster>();
    LogLines log;
    copier.Copy();
    EXPECT_TRUE(log.lines.empty()) << "nothing to copy between unset hierarchies";
    copier.SetFrom(&from);
    copier.SetTo(&to);
    copier.Copy();
    // The comparison covers order and exact text: the source root comes first, then its
    // descendants, and the message has two spaces before "not".
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Bone with name : Root  not found",
                                                   "Bone with name : Tail  not found"}));
}

TEST_F(CharacterPartsTest, TemplatesSetTheRagdollFieldsAndItsBones) {
    // Has to run before parsing, because the template names the components by their type strings.
    RagdollComponentTypes::Register();
    std::vector<std::string> errors;
    // References are paths from the template's root, such as Chest/Head. The ragdoll's own list
    // fixes the order of its bones, which the index checks below rely on.
    auto parsed = engine::Template::ParseText(R"({"name": "Enemy", "components": [
        {"type": "Ragdoll", "startRagdollOnStart": true, "bones": [{"ref": "Chest"}, {"ref": "Chest/Head"}]}],
      "children": [
        {"name": "Chest", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"},
                                         {"type": "Bone", "boneType": "MiddleSpine"}],
         "children": [{"name": "Head", "transform": {"position": [0, 1, 0]},
                       "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"},
                                      {"type": "Bone", "boneType": 1}]}]},
        {"name": "Hat", "transform": {"position": [0, 3, 0]},
         "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "isKinematic": true},
                        {"type": "Equipment", "forceCoefficient": 2.5, "mainRigidbody": {"ref": "Hat"}}]},
        {"name": "Copier", "components": [{"type": "RagdollCopypaster", "from": {"ref": "Chest"}, "to": {"ref": ""}},
                                          {"type": "PhysicsPart"}]}]})",
                                              "enemy.prefab", errors);
    ASSERT_TRUE(parsed) << (errors.empty() ? "" : errors.front());
    engine::GameObject& enemy = parsed->Instantiate();
    Ragdoll* ragdoll = enemy.GetComponent<Ragdoll>();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_TRUE(ragdoll->StartRagdollOnStart()) << "the character's own value outlives the tuned one";
    ASSERT_EQ(ragdoll->Bones().size(), 2u);
    EXPECT_EQ(ragdoll->Bones()[0]->GetBoneType(), BoneType::MiddleSpine);
    // The template writes this bone type as the number 1 and the other one as a name, so both
    // notations must lead to the right type.
    EXPECT_EQ(ragdoll->Bones()[1]->GetBoneType(), BoneType::Head);
    // The template does not ask for a kinematic body here; the bone makes it so, and the body
    // stays that way until the ragdoll plays.
    EXPECT_TRUE(ragdoll->Bones()[1]->GetRigidbody()->IsKinematic());
    // With the start flag set, Play releases the bones at once, without any separate hit or call
    // to go limp.
    ragdoll->Play({});
    EXPECT_FALSE(ragdoll->Bones()[1]->GetRigidbody()->IsKinematic()) << "limp from the start";

    engine::Transform* hatAt = HumanoidRig::FindAttachPoint(enemy, "Hat");
    ASSERT_NE(hatAt, nullptr);
    engine::GameObject* hatObject = &hatAt->Owner();
    Equipment* hat = hatObject->GetComponent<Equipment>();
    ASSERT_NE(hat, nullptr);
    EXPECT_FLOAT_EQ(hat->ForceCoefficient(), 2.5f);
    // The same kind of reference yields what the field needs: here the Rigidbody on the named
    // object, for the copier below the object itself.
    EXPECT_EQ(hat->MainRigidbody(), hatObject->GetComponent<engine::Rigidbody>());
    engine::Transform* copierAt = HumanoidRig::FindAttachPoint(enemy, "Copier");
    ASSERT_NE(copierAt, nullptr);
    engine::GameObject& copierObject = copierAt->Owner();
    RagdollCopypaster* copier = copierObject.GetComponent<RagdollCopypaster>();
    ASSERT_NE(copier, nullptr);
    EXPECT_EQ(copier->From(), &ragdoll->Bones()[0]->GetGameObject());
    EXPECT_EQ(copier->To(), &enemy);
    EXPECT_NE(copierObject.GetComponent<PhysicsPart>(), nullptr);
}
