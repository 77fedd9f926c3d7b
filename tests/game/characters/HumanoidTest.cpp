#include "characters/HumanoidClips.h"
#include "characters/HumanoidControllers.h"
#include "characters/HumanoidRig.h"
#include "characters/RigShowcase.h"
#include "engine/anim/AnimationEventRelay.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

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
    void TearDown() override {
        Log::SetObserver(nullptr);
        Log::SetConsole(true);
    }

    GameObject& Rig(const std::shared_ptr<AnimatorController>& controller) {
        GameObject& rig = HumanoidRig::Build(RigPalette::Home());
        relay = &rig.AddComponent<AnimationEventRelay>();
        animator = &rig.AddComponent<Animator>();
        animator->SetController(controller);
        return rig;
    }

    Engine engine;
    std::vector<std::string> errors;
    AnimationEventRelay* relay = nullptr;
    Animator* animator = nullptr;
};

}

TEST_F(HumanoidTest, RigHasElevenSeparateBodyPartsAttachPointsAndHumanHeight) {
    GameObject& rig = HumanoidRig::Build(RigPalette::Away());
    float top = 0.0f;
    float bottom = 10.0f;
    for (int i = 0; i < HumanoidRig::BONE_COUNT; ++i) {
        Transform* bone = HumanoidRig::FindBone(rig, static_cast<HumanoidBone>(i));
        ASSERT_NE(bone, nullptr) << HumanoidRig::BoneName(static_cast<HumanoidBone>(i));
        auto* renderer = bone->Owner().GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        top = std::max(top, renderer->WorldBounds().Max().y);
        bottom = std::min(bottom, renderer->WorldBounds().Min().y);
    }
    EXPECT_NEAR(top, 1.8f, 0.05f);
    EXPECT_NEAR(bottom, 0.0f, 0.02f);
    EXPECT_TRUE(HumanoidRig::FindAttachPoint(rig, HumanoidRig::HAT_POINT)
                    ->IsChildOf(HumanoidRig::FindBone(rig, HumanoidBone::Head)));
    EXPECT_TRUE(HumanoidRig::FindAttachPoint(rig, HumanoidRig::FLOAT_RING_POINT)
                    ->IsChildOf(HumanoidRig::FindBone(rig, HumanoidBone::Pelvis)));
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
    for (int frame = 0; frame < 180; ++frame) {
        engine.RunFrames(1);
        elapsed += 1.0f / 60.0f;
    }
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(hitTime, HumanoidClips::KICK_HIT_TIME, 2.0f / 60.0f);
    EXPECT_GT(footAtHit.z, 0.25f);
    EXPECT_LT(footAtHit.y + HumanoidRig::PELVIS_HEIGHT, 0.35f);
    EXPECT_EQ(animator->CurrentStateName(), "Hit");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(HumanoidTest, DefenderIdlesDancesByChanceAndReportsTheDanceEndOnce) {
    Rig(HumanoidControllers::Defender());
    int ended = 0;
    relay->SetHandler(HumanoidClips::DANCE_ENDED, [&] {
        ++ended;
        animator->SetTrigger("Idle");
    });
    animator->SetFloat("Forward", 1.0f);
    engine.RunFrames(10);
    EXPECT_EQ(animator->CurrentStateName(), "Walk");
    animator->SetTrigger("Idle");
    engine.RunFrames(20);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetFloat("DanceChance", 0.5f);
    animator->SetTrigger("Dance");
    engine.RunFrames(2);
    EXPECT_EQ(animator->CurrentStateName(), "Dance2");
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
        Rig(controller);
        engine.RunFrames(5);
    }
    auto rigs = RigShowcase::Build(3);
    ASSERT_EQ(rigs.size(), 3u);
    std::vector<std::string> seen;
    auto* showcase = rigs[0]->GetComponent<Animator>();
    for (int frame = 0; frame < 60 * 45; ++frame) {
        engine.RunFrames(1);
        if (seen.empty() || seen.back() != showcase->CurrentStateName()) {
            seen.push_back(showcase->CurrentStateName());
        }
    }
    EXPECT_GE(seen.size(), 15u);
    EXPECT_EQ(seen.front(), "Idle");
    EXPECT_TRUE(errors.empty()) << errors.front();
}
