/*
 * Throws spheres at a jointed humanoid and checks when it goes limp, what changes at that moment
 * and what survives destruction. A contact reaches a bone, the bone reports it to the ragdoll and
 * is used up, and a fast enough hit stops the animator, frees the bodies and drops the hat. Time
 * passes only when a test runs physics steps, so state can be checked between contacts. Rebuilding
 * the human replaces the bone pointers, so bones must be looked up again afterwards.
 */
#include "RagdollScene.h"

#include <algorithm>
#include <cmath>

using engine::Vector3;
using ragdoll_test::RagdollScene;

namespace {

class RagdollHitTest : public RagdollScene {};

}

TEST_F(RagdollHitTest, ArmedCharacterStandsKinematicAndListensToEveryBone) {
    // Stops here on a wrong count, because the lookups below index the vector by bone type.
    ASSERT_EQ(bones.size(), 11u);
    EXPECT_EQ(DynamicBones(), 0);
    for (Bone* bone : bones) {
        SCOPED_TRACE(BoneTypeName(bone->GetBoneType()));
        EXPECT_FALSE(bone->GetRigidbody()->UseGravity());
        EXPECT_TRUE(bone->OnBoneCollision.HasListeners());
        EXPECT_TRUE(bone->GetGameObject().CompareTag(TagManager::CHARACTER));
    }
    // Every bone but the pelvis hangs from the bone of the part above it.
    const std::pair<BoneType, BoneType> hangs[] = {
        {BoneType::MiddleSpine, BoneType::Pelvis},   {BoneType::Head, BoneType::MiddleSpine},
        {BoneType::LeftArm, BoneType::MiddleSpine},  {BoneType::LeftElbow, BoneType::LeftArm},
        {BoneType::RightArm, BoneType::MiddleSpine}, {BoneType::RightElbow, BoneType::RightArm},
        {BoneType::LeftHips, BoneType::Pelvis},      {BoneType::leftKnee, BoneType::LeftHips},
        {BoneType::RightHips, BoneType::Pelvis},     {BoneType::RightKnee, BoneType::RightHips}};
    // The pelvis is the root that the other ten bones hang from, directly or through a parent.
    EXPECT_EQ(BoneOf(BoneType::Pelvis).GetGameObject().GetComponent<engine::CharacterJoint>(), nullptr);
    for (const auto& [child, parent] : hangs) {
        SCOPED_TRACE(BoneTypeName(child));
        // Proves that the vector is ordered by enum value, which `BoneOf` relies on.
        EXPECT_EQ(BoneOf(child).GetBoneType(), child);
        auto* joint = BoneOf(child).GetGameObject().GetComponent<engine::CharacterJoint>();
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->ConnectedBody(), BoneOf(parent).GetRigidbody());
        EXPECT_TRUE(joint->IsConnected());
    }
    EXPECT_EQ(animation->enabled, 1) << "arming turns the animations on";
    EXPECT_FALSE(ragdoll->InRagdoll());
    // Standing through a few steps of animation leaves him standing.
    engine.RunPhysicsSteps(25);
    EXPECT_EQ(DynamicBones(), 0);
    EXPECT_NEAR(PositionOf(BoneType::Pelvis).y, HumanoidRig::PELVIS_HEIGHT, 0.1f);
}

// A bone reports one contact, even one too slow to topple the character. The shin is spent by a 2
// m/s ball, so a 15 m/s ball on the same spot does nothing, while the unspent chest still triggers
// the fall.
TEST_F(RagdollHitTest, SlowTouchUsesUpTheBoneOnlyAndAHardHitElsewhereStillWorks) {
    Bone& shin = BoneOf(BoneType::leftKnee);
    // Aims 0.2 below the knee, at the shin rather than the joint.
    const Vector3 shinAt = PositionOf(BoneType::leftKnee) + Vector3(0, -0.2f, 0);
    engine::Rigidbody& slow = Throw(TagManager::BALL, shinAt + Vector3(0, 0, 0.6f), Vector3(0, 0, -2.0f));
    ASSERT_TRUE(StepUntilReported(shin));
    engine.RunPhysicsSteps(5);
    EXPECT_FALSE(ragdoll->InRagdoll()) << "2 m/s is below the start velocity";
    EXPECT_EQ(DynamicBones(), 0);
    EXPECT_TRUE(shin.BallCollision());
    // Clears the slow ball out of the path of the next one, which starts from the same point.
    engine::GameObject::DestroyImmediate(slow.GetGameObject());

    Throw(TagManager::BALL, shinAt + Vector3(0, 0, 0.6f), Vector3(0, 0, -15.0f));
    engine.RunPhysicsSteps(20);
    for (Bone* bone : bones) {
        // Also proves that the fast ball touched no other bone, which would have set that bone's
        // flag.
        EXPECT_EQ(bone->OnRagdoll(), bone == &shin) << BoneTypeName(bone->GetBoneType());
    }
    EXPECT_FALSE(ragdoll->InRagdoll()) << "the used-up bone does not report again";

    Bone& chest = BoneOf(BoneType::MiddleSpine);
    Throw(TagManager::BALL, PositionOf(BoneType::MiddleSpine) + Vector3(0, 0.2f, 1.0f),
          Vector3(0, 0, -15.0f));
    ASSERT_TRUE(StepUntilReported(chest));
    EXPECT_TRUE(ragdoll->InRagdoll());
    EXPECT_EQ(DynamicBones(), 11);
    EXPECT_EQ(enables, 1);
}

// The tag decides whether a contact counts. The untagged body is as fast as the ball elsewhere, so
// speed cannot explain why it is ignored, and the chest must stay fresh for the second throw.
TEST_F(RagdollHitTest, OnlyTheBallAndCharactersCountAndOthersDoNotUseTheBoneUp) {
    Bone& chest = BoneOf(BoneType::MiddleSpine);
    const Vector3 chestAt = PositionOf(BoneType::MiddleSpine) + Vector3(0, 0.2f, 0);
    engine::Rigidbody& post = Throw("Untagged", chestAt + Vector3(0, 0, 1.0f), Vector3(0, 0, -15.0f), 0.15f);
    engine.RunPhysicsSteps(30);
    EXPECT_FALSE(chest.OnRagdoll()) << "an untagged body is ignored";
    EXPECT_FALSE(ragdoll->InRagdoll());
    engine::GameObject::DestroyImmediate(post.GetGameObject());

    engine::Rigidbody& other =
        Throw(TagManager::CHARACTER, chestAt + Vector3(0, 0, 1.0f), Vector3(0, 0, -12.0f), 0.15f);
    ASSERT_TRUE(StepUntilReported(chest));
    // Tells a character's hit from a ball's, though both make the ragdoll fall.
    EXPECT_FALSE(chest.BallCollision());
    EXPECT_TRUE(ragdoll->InRagdoll()) << "another character hits as hard as the ball";
    EXPECT_TRUE(other.GetGameObject().ActiveSelf());
}

// Disabling drops the bone subscriptions, and a bone marks itself used only when somebody listens.
TEST_F(RagdollHitTest, DisabledRagdollStopsListeningAndLeavesTheBonesUnused) {
    ragdoll->SetEnabled(false);
    for (Bone* bone : bones) {
        EXPECT_FALSE(bone->OnBoneCollision.HasListeners());
    }
    Bone& chest = BoneOf(BoneType::MiddleSpine);
    Throw(TagManager::BALL, PositionOf(BoneType::MiddleSpine) + Vector3(0, 0.2f, 1.0f),
          Vector3(0, 0, -15.0f));
    engine.RunPhysicsSteps(30);
    EXPECT_FALSE(chest.OnRagdoll()) << "a contact nobody hears does not use the bone up";
    EXPECT_FALSE(ragdoll->InRagdoll());
    EXPECT_EQ(DynamicBones(), 0);
}

TEST_F(RagdollHitTest, HardHitSwitchesOnceAndKnocksTheHatOff) {
    // Starts as true so that the check below also fails if the listener never runs. The event is
    // raised before the ragdoll sets its own flag.
    bool inRagdollSeenByListener = true;
    engine::Connection peek =
        ragdoll->OnRagdollEnable.Subscribe([&] { inRagdollSeenByListener = ragdoll->InRagdoll(); });
    Throw(TagManager::BALL, PositionOf(BoneType::MiddleSpine) + Vector3(0, 0.2f, 1.0f),
          Vector3(0, 0, -15.0f));
    ASSERT_TRUE(StepUntilReported(BoneOf(BoneType::MiddleSpine)));
    EXPECT_TRUE(ragdoll->InRagdoll());
    EXPECT_FALSE(inRagdollSeenByListener) << "listeners of the switch still read false";
    EXPECT_EQ(enables, 1);
    EXPECT_EQ(animation->disabled, 1);
    EXPECT_FALSE(animator->Enabled());
    for (Bone* bone : bones) {
        EXPECT_FALSE(bone->GetRigidbody()->IsKinematic());
        EXPECT_TRUE(bone->GetRigidbody()->UseGravity());
    }
    EXPECT_TRUE(hat->WasBreak());
    // The hat hung from an attach point inside the human; now it is a sibling of the holder, so it
    // no longer follows the body.
    EXPECT_EQ(hat->GetTransform().Parent(), holder->GetTransform().Parent()) << "moved out of the character";
    EXPECT_FALSE(hat->MainRigidbody()->IsKinematic());

    // A second ball on another bone while he falls changes nothing.
    Throw(TagManager::BALL, PositionOf(BoneType::Head) + Vector3(0, 0.15f, 1.0f), Vector3(0, 0, -15.0f));
    // The head was not used up by the first hit, so it is the ragdoll's own state that must
    // prevent a second switch.
    engine.RunPhysicsSteps(30);
    EXPECT_EQ(enables, 1);
    EXPECT_EQ(animation->disabled, 1);
}

TEST_F(RagdollHitTest, HitRagdollFallsAndComesToRestWithoutExploding) {
    Throw(TagManager::BALL, PositionOf(BoneType::MiddleSpine) + Vector3(0, 0.2f, 1.0f),
          Vector3(0, 0, -20.0f));
    ASSERT_TRUE(StepUntilReported(BoneOf(BoneType::MiddleSpine)));
    // Tracks the peak over all bones and steps, since a joint blow-up could be brief and gone by
    // the final check.
    float fastest = 0.0f;
    for (int step = 0; step < 50 * 6; ++step) {
        engine.RunPhysicsSteps(1);
        for (Bone* bone : bones) {
            fastest = std::max(fastest, glm::length(bone->GetRigidbody()->Velocity()));
        }
    }
    EXPECT_LT(fastest, 15.0f) << "nothing was flung away";
    for (Bone* bone : bones) {
        SCOPED_TRACE(BoneTypeName(bone->GetBoneType()));
        const Vector3 p = bone->GetTransform().Position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_LT(glm::length(bone->GetRigidbody()->Velocity()), 0.3f);
        // The ground box is 1 high and centred at y -0.5, so its top is at 0; 0.05 allows for
        // slight sinking.
        EXPECT_GT(p.y, -0.05f);
        EXPECT_LT(p.y, 0.6f) << "lies on the ground, the animator no longer holds him up";
        // Leaves height out, so this is the distance slid from the origin where he stood.
        EXPECT_LT(glm::length(Vector3(p.x, 0, p.z)), 3.0f);
    }
    EXPECT_LT(PositionOf(BoneType::MiddleSpine).z, 0.0f) << "knocked over the way the ball flew";
}

TEST_F(RagdollHitTest, DestroyingTheHumanOrTheHolderMidFallIsSafe) {
    Throw(TagManager::BALL, PositionOf(BoneType::MiddleSpine) + Vector3(0, 0.2f, 1.0f),
          Vector3(0, 0, -15.0f));
    ASSERT_TRUE(StepUntilReported(BoneOf(BoneType::MiddleSpine)));
    engine.RunPhysicsSteps(10);
    // Destruction is deferred, so steps must run before the ragdoll's references turn invalid.
    engine::GameObject::Destroy(*human);
    engine.RunPhysicsSteps(10);
    for (const engine::Ref<Bone>& bone : ragdoll->Bones()) {
        EXPECT_FALSE(bone.IsValid());
    }
    // Both switches must cope with a bone list whose references are all dead.
    ragdoll->EnableRagdoll();
    ragdoll->DisableRagdoll();

    // A new human made limp at once loses its holder while it falls.
    ragdoll->SetSettings(settings);
    BuildHuman();
    // `BuildHuman` has already armed the ragdoll without this flag, so `Play` is called again to
    // make it take effect, this time with no equipment.
    ragdoll->SetStartRagdollOnStart(true);
    ragdoll->Play({});
    engine.RunPhysicsSteps(10);
    // References are taken before the destruction because the raw pointers dangle afterwards.
    const engine::Ref<engine::GameObject> gone(holder);
    const engine::Ref<Bone> fallingBone(bones.front());
    engine::GameObject::Destroy(*holder);
    engine.RunPhysicsSteps(50);
    EXPECT_FALSE(gone.IsValid());
    EXPECT_FALSE(fallingBone.IsValid()) << "the human went with its holder";
}

// The limp state belongs to the ragdoll, not to the human, so it outlives the rebuild. The new
// bones still report a hit, but the ragdoll already counts as fallen and leaves them kinematic.
TEST_F(RagdollHitTest, RebuiltLimpCharacterStandsAgainAndNeverFallsAgain) {
    Throw(TagManager::BALL, PositionOf(BoneType::MiddleSpine) + Vector3(0, 0.2f, 1.0f),
          Vector3(0, 0, -15.0f));
    ASSERT_TRUE(StepUntilReported(BoneOf(BoneType::MiddleSpine)));
    engine.RunPhysicsSteps(20);
    engine::GameObject::Destroy(*human);
    // One step completes the deferred destruction before the new human goes under the same holder.
    engine.RunPhysicsSteps(1);
    BuildHuman();
    EXPECT_TRUE(ragdoll->InRagdoll());
    EXPECT_EQ(DynamicBones(), 0) << "the new human stands";
    EXPECT_TRUE(animator->Enabled());
    Bone& chest = BoneOf(BoneType::MiddleSpine);
    Throw(TagManager::BALL, PositionOf(BoneType::MiddleSpine) + Vector3(0, 0.2f, 1.0f),
          Vector3(0, 0, -15.0f));
    ASSERT_TRUE(StepUntilReported(chest));
    engine.RunPhysicsSteps(5);
    EXPECT_EQ(DynamicBones(), 0);
    EXPECT_EQ(enables, 1);
}

TEST_F(RagdollHitTest, StartRagdollOnStartLiesLimpAtOnceAndIgnoresHits) {
    // `SetUp` has already built a standing human, so it is replaced by one armed with the flag
    // set.
    engine::GameObject::Destroy(*human);
    engine.RunPhysicsSteps(1);
    ragdoll->SetStartRagdollOnStart(true);
    BuildHuman();
    EXPECT_EQ(DynamicBones(), 11);
    EXPECT_EQ(enables, 1);
    // This start raises the enable event and frees the bones, yet does not count as a fall caused
    // by a hit.
    EXPECT_FALSE(ragdoll->InRagdoll());
    for (Bone* bone : bones) {
        EXPECT_FALSE(bone->OnBoneCollision.HasListeners());
    }
    engine.RunPhysicsSteps(100);
    EXPECT_LT(PositionOf(BoneType::MiddleSpine).y, 0.6f);
    EXPECT_FALSE(ragdoll->InRagdoll());
}
