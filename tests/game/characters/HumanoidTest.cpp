/*
 * Builds humanoid rigs in a bare engine and checks their shape, their colours and the animations
 * played on them. Shape and colour tests read the skinned renderer of a freshly built rig.
 * Animation tests put an event relay and an animator on the rig through the fixture, set triggers
 * and run frames, while handlers on the relay count the clip events. Error lines are collected
 * from SetUp on, and the animation tests end by requiring that there were none.
 */
#include "characters/HumanoidClips.h"
#include "characters/HumanoidControllers.h"
#include "characters/HumanoidRig.h"
#include "characters/RigShowcase.h"
#include "engine/anim/AnimationEventRelay.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

class HumanoidTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        Log::SetObserver([this](Log::Kind kind, const std::string& line) {
            if (kind == Log::Kind::Error) {
                errors.push_back(line);
            }
        });
    }
    // The observer captures the fixture, so it is removed before the members go.
    void TearDown() override {
        Log::SetObserver(nullptr);
        Log::SetConsole(true);
    }

    GameObject& Rig(const std::shared_ptr<AnimatorController>& controller) {
        GameObject& rig = HumanoidRig::Build(RigPalette::Home());
        // The relay is on the rig before the animator gets its controller, so no clip can play
        // without a receiver for its events.
        relay = &rig.AddComponent<AnimationEventRelay>();
        animator = &rig.AddComponent<Animator>();
        animator->SetController(controller);
        return rig;
    }

    // Destroyed after errors, since members go in reverse order. A line logged during its shutdown
    // would reach a dead vector if TearDown had not removed the observer.
    Engine engine;
    std::vector<std::string> errors;
    // This and animator point at the rig built last; a further call to Rig replaces them.
    AnimationEventRelay* relay = nullptr;
    Animator* animator = nullptr;
};

}

TEST_F(HumanoidTest, RigHasElevenSeparateBodyPartsAttachPointsAndHumanHeight) {
    GameObject& rig = HumanoidRig::Build(RigPalette::Away());
    SkinnedMeshRenderer* body = HumanoidRig::BodyRenderer(rig);
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->Bones().size(), std::size_t(HumanoidRig::BONE_COUNT));
    for (int i = 0; i < HumanoidRig::BONE_COUNT; ++i) {
        Transform* bone = HumanoidRig::FindBone(rig, static_cast<HumanoidBone>(i));
        ASSERT_NE(bone, nullptr) << HumanoidRig::BoneName(static_cast<HumanoidBone>(i));
        // The renderer lists its bones in the order of the enum, which is what allows a
        // HumanoidBone to be used as an index into its bounds.
        EXPECT_EQ(body->Bones()[static_cast<std::size_t>(i)].Get(), &bone->Owner());
        EXPECT_GT(body->BoneWorldBounds(static_cast<std::size_t>(i)).extents.y, 0.03f);
    }
    EXPECT_NEAR(body->WorldBounds().Max().y, 1.8f, 0.05f);
    EXPECT_NEAR(body->WorldBounds().Min().y, 0.0f, 0.02f);
    EXPECT_TRUE(HumanoidRig::FindAttachPoint(rig, HumanoidRig::HAT_POINT)
                    ->IsChildOf(HumanoidRig::FindBone(rig, HumanoidBone::Head)));
    EXPECT_TRUE(HumanoidRig::FindAttachPoint(rig, HumanoidRig::FLOAT_RING_POINT)
                    ->IsChildOf(HumanoidRig::FindBone(rig, HumanoidBone::Pelvis)));

    // A part that moves on its own (a ragdoll's flying head) carries its box and the body's with it.
    Transform& head = *HumanoidRig::FindBone(rig, HumanoidBone::Head);
    // Lifting the head by 2 takes the top of the body from 1.8 to 3.8. The lower edge of the
    // head's box is expected at 3.495, so it stood at 1.495 before.
    head.SetPosition(head.Position() + Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_NEAR(body->WorldBounds().Max().y, 3.8f, 0.05f);
    EXPECT_NEAR(body->BoneWorldBounds(std::size_t(HumanoidBone::Head)).Min().y, 3.495f, 0.01f);
}

TEST_F(HumanoidTest, EveryDetailLevelHasTheSamePartsOnTheSameBonesWithFewerTriangles) {
    GameObject& rig = HumanoidRig::Build(RigPalette::Home());
    SkinnedMeshRenderer* body = HumanoidRig::BodyRenderer(rig);
    ASSERT_NE(body, nullptr);
    const Mesh& full = *body->SharedMesh();
    ASSERT_EQ(body->DetailLevels().size(), std::size_t(HumanoidRig::DETAIL_LEVELS - 1));
    // finer and finerPixels hold the level before the current one, so each level is compared with
    // its predecessor. The huge starting value lets any first threshold pass.
    const Mesh* finer = &full;
    float finerPixels = 1e9f;
    for (const SkinnedMeshRenderer::DetailLevel& level : body->DetailLevels()) {
        SCOPED_TRACE(level.belowPixels);
        ASSERT_NE(level.mesh, nullptr);
        EXPECT_LT(level.belowPixels, finerPixels);
        EXPECT_LT(level.mesh->TriangleCount(), finer->TriangleCount());
        ASSERT_EQ(level.mesh->BoneBounds().size(), full.BoneBounds().size());
        for (std::size_t b = 0; b < full.BoneBounds().size(); ++b) {
            // Coarser round shapes lie a little inside the fine ones, never somewhere else: about a
            // pixel at most at the largest the level is drawn (a body spans about 1.95 m standing).
            const float pixel = 1.1f * 1.95f / level.belowPixels;
            const Bounds& want = full.BoneBounds()[b];
            const Bounds& got = level.mesh->BoneBounds()[b];
            // For a level used below 100 pixels the tolerance is 1.1 * 1.95 / 100, or about 0.021
            // m; coarser levels with lower thresholds are allowed more.
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(got.Min()[axis], want.Min()[axis], pixel)
                    << HumanoidRig::BoneName(HumanoidBone(b));
                EXPECT_NEAR(got.Max()[axis], want.Max()[axis], pixel)
                    << HumanoidRig::BoneName(HumanoidBone(b));
            }
        }
        // One pixel under its threshold a level must be the one chosen, so neither a finer nor a
        // coarser mesh may claim that size.
        EXPECT_EQ(body->MeshForSpan(level.belowPixels - 1.0f), level.mesh.get());
        finer = level.mesh.get();
        finerPixels = level.belowPixels;
    }
    EXPECT_EQ(body->MeshForSpan(2000.0f), &full);
}

TEST_F(HumanoidTest, BodiesInTheSameColoursShareMeshesAndARecolourTakesTheOtherColours) {
    GameObject& first = HumanoidRig::Build(RigPalette::Away());
    GameObject& second = HumanoidRig::Build(RigPalette::Away());
    SkinnedMeshRenderer& a = *HumanoidRig::BodyRenderer(first);
    SkinnedMeshRenderer& b = *HumanoidRig::BodyRenderer(second);
    // Compares the pointers, so two equal copies would not pass.
    EXPECT_EQ(a.SharedMesh(), b.SharedMesh());
    const Color away = RigPalette::Away().shirt;
    // True when at least one vertex has the colour, with a small tolerance for float rounding.
    const auto wears = [](const Mesh& mesh, const Color& colour) {
        return std::any_of(mesh.Vertices().begin(), mesh.Vertices().end(),
                           [&](const Vertex& v) { return glm::length(v.color - colour) < 1e-3f; });
    };
    EXPECT_TRUE(wears(*a.SharedMesh(), away));
    HumanoidRig::ApplyPalette(second, RigPalette::Home());
    EXPECT_NE(a.SharedMesh(), b.SharedMesh());
    // The first body shared its mesh with the second until now; it must keep its colours, so a
    // recolour swaps the mesh and does not edit the shared one.
    EXPECT_TRUE(wears(*a.SharedMesh(), away));
    EXPECT_FALSE(wears(*b.SharedMesh(), away));
    for (const SkinnedMeshRenderer::DetailLevel& level : b.DetailLevels()) {
        EXPECT_TRUE(wears(*level.mesh, RigPalette::Home().shirt));
        EXPECT_FALSE(wears(*level.mesh, away));
    }

    // A body kept at full detail stays so in its new colours; the others keep their levels.
    HumanoidRig::KeepFullDetail(second);
    HumanoidRig::ApplyPalette(second, RigPalette::Away());
    EXPECT_TRUE(b.DetailLevels().empty());
    // Back in the old colours, the second body shares the first one's mesh again, although it has
    // no detail levels.
    EXPECT_EQ(b.SharedMesh(), a.SharedMesh());
    EXPECT_EQ(b.MeshForSpan(10.0f), b.SharedMesh().get());
    HumanoidRig::ApplyPalette(first, RigPalette::Home());
    EXPECT_EQ(a.DetailLevels().size(), std::size_t(HumanoidRig::DETAIL_LEVELS - 1));
}

TEST_F(HumanoidTest, KickCallsHitWithTheRightFootForwardAndLowThenRunEnded) {
    GameObject& rig = Rig(HumanoidControllers::Kicker());
    Transform& foot = *HumanoidRig::FindBone(rig, HumanoidBone::RightKnee);
    Transform& pelvis = *HumanoidRig::FindBone(rig, HumanoidBone::Pelvis);
    int hits = 0;
    int ends = 0;
    float hitTime = -1.0f;
    Vector3 footAtHit{0.0f};
    float elapsed = 0.0f;
    // Runs inside RunFrames, before elapsed is advanced for that frame, so the recorded time is up
    // to a frame early. The two-frame tolerance below covers this.
    relay->SetHandler(HumanoidClips::BALL_HIT, [&] {
        ++hits;
        hitTime = elapsed;
        // The shoe sits at the bottom of the lower leg.
        footAtHit = foot.TransformPoint({0.0f, -0.43f, 0.05f}) - pelvis.Position();
    });
    relay->SetHandler(HumanoidClips::RUN_ENDED, [&] { ++ends; });
    engine.RunFrames(30);
    EXPECT_EQ(animator->CurrentStateName(), "IdleHit");
    animator->SetTrigger("Hit");
    // Advances frame by frame for 3 s so that elapsed is known when the hit comes; one call for
    // 180 frames would hide the moment.
    for (int frame = 0; frame < 180; ++frame) {
        engine.RunFrames(1);
        elapsed += 1.0f / 60.0f;
    }
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(hitTime, HumanoidClips::KICK_HIT_TIME, 2.0f / 60.0f);
    EXPECT_GT(footAtHit.z, 0.25f);
    // Adding the standing pelvis height turns the offset from the pelvis into a height above the
    // ground.
    EXPECT_LT(footAtHit.y + HumanoidRig::PELVIS_HEIGHT, 0.35f);
    EXPECT_EQ(animator->CurrentStateName(), "Hit");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(HumanoidTest, DefenderIdlesDancesByChanceAndReportsTheDanceEndOnce) {
    Rig(HumanoidControllers::Defender());
    int ended = 0;
    relay->SetHandler(HumanoidClips::DANCE_ENDED, [&] {
        ++ended;
        // The clip reports its end but the handler has to ask for the idle, which is why the state
        // is Idle again after the dance.
        animator->SetTrigger("Idle");
    });
    animator->SetFloat("Forward", 1.0f);
    engine.RunFrames(10);
    EXPECT_EQ(animator->CurrentStateName(), "Walk");
    animator->SetTrigger("Idle");
    engine.RunFrames(20);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // Setting the chance by hand makes the choice repeatable: 0.5 must lead to Dance2.
    animator->SetFloat("DanceChance", 0.5f);
    animator->SetTrigger("Dance");
    engine.RunFrames(2);
    EXPECT_EQ(animator->CurrentStateName(), "Dance2");
    // 240 frames are 4 s, long enough for the dance to finish and for a repeated end event to be
    // counted.
    engine.RunFrames(60 * 4);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetTrigger("Move");
    engine.RunFrames(2);
    EXPECT_EQ(animator->CurrentStateName(), "Walk");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(HumanoidTest, EveryControllerBindsEveryPartAndTheShowcaseCyclesWithoutErrors) {
    for (const auto& controller :
         {HumanoidControllers::Goalkeeper(), HumanoidControllers::Dancer(), HumanoidControllers::Npc()}) {
        // Binding problems would show as logged errors, so a few frames per controller are enough
        // and the check waits until the end.
        Rig(controller);
        engine.RunFrames(5);
    }
    auto rigs = RigShowcase::Build(3);
    ASSERT_EQ(rigs.size(), 3u);
    std::vector<std::string> seen;
    auto* showcase = rigs[0]->GetComponent<Animator>();
    for (int frame = 0; frame < 60 * 45; ++frame) {
        engine.RunFrames(1);
        // Adds a name only when the state changes, so seen holds the sequence of states and may
        // contain one more than once.
        if (seen.empty() || seen.back() != showcase->CurrentStateName()) {
            seen.push_back(showcase->CurrentStateName());
        }
    }
    // At least 15 entries in 45 s means that a state lasts 3 s or less on average.
    EXPECT_GE(seen.size(), 15u);
    EXPECT_EQ(seen.front(), "Idle");
    EXPECT_TRUE(errors.empty()) << errors.front();
}
