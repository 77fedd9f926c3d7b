/*
 * Drives the animation components of defenders, keepers, bystanders and the shop dancer through
 * simulated steps, and checks which triggers, parameters and playback speed reach their animators.
 * A test moves the holder object or sends a clip event, steps the scene, then reads the animator
 * on the model below the holder. That animator is kept switched off, so a trigger stays set until
 * the test resets it, and a reset followed by a later check proves that the trigger was raised
 * anew. The last test builds components from JSON instead and checks how controller names are
 * resolved.
 */
#include "characters/EnemyAnimation.h"
#include "characters/EnemyAnimationEvent.h"
#include "characters/GoalKeeperAnimation.h"
#include "characters/HumanComponentTypes.h"
#include "characters/HumanoidControllers.h"
#include "characters/NpcAnimation.h"
#include "characters/RandomDanceAnimation.h"
#include "engine/anim/AnimationEventRelay.h"
#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "game/characters/ObstacleScene.h"

#include <cmath>

namespace obstacle_test {
namespace {

/// A holder object with `A` and, below it, a model whose animator plays `controller` but stays switched
/// off, so the triggers the components set stay visible.
template <typename A>
struct Figure {
    GameObject* holder = nullptr;
    A* animation = nullptr;
    engine::Animator* animator = nullptr;
};

// Shared setup for the figures. The constructor registers the component types because the template
// test refers to them by their type strings.
class CharacterAnimationTest : public ObstacleScene {
protected:
    CharacterAnimationTest() { HumanComponentTypes::Register(); }

    // Yaw is in degrees. The controller may be null: the keeper, NPC and shop dancer tests pass
    // none and expect the component to supply one itself.
    template <typename A>
    Figure<A> Make(const Vector3& at, float yaw, std::shared_ptr<engine::AnimatorController> controller) {
        Figure<A> f;
        f.holder = &GameObject::Create("Holder");
        f.holder->GetTransform().SetPosition(at);
        f.holder->GetTransform().SetEulerAngles(Vector3(0, yaw, 0));
        GameObject& model = GameObject::Create("Model");
        model.GetTransform().SetParent(&f.holder->GetTransform(), false);
        f.animator = &model.AddComponent<engine::Animator>();
        f.animator->SetController(std::move(controller));
        f.animator->SetEnabled(false);
        // Added last, when the model and its animator are already in place below the holder; some
        // tests never call SetAnimator and rely on the component reaching that animator by itself.
        // The template keyword is required because the type of f depends on A.
        f.animation = &f.holder->template AddComponent<A>();
        return f;
    }
    // Play runs here, so the idle is already triggered and the 0.2 s dance delay is already
    // running before a test takes its first step.
    Figure<EnemyAnimation> Defender(const Vector3& at = Vector3(0), float yaw = 0.0f) {
        Figure<EnemyAnimation> f = Make<EnemyAnimation>(at, yaw, HumanoidControllers::Defender());
        f.animation->SetAnimator(f.animator);
        f.animation->Play();
        return f;
    }
};

TEST_F(CharacterAnimationTest, AStandingDefenderIdlesOnceAndDancesAfterTheDelay) {
    Figure<EnemyAnimation> d = Defender();
    EXPECT_TRUE(d.animation->IsDance());
    EXPECT_TRUE(d.animator->IsTriggerSet("Idle"));
    EXPECT_FALSE(d.animator->IsTriggerSet("Dance"));
    // The two times bracket the 0.2 s delay: at 0.16 s the dance must still be pending, at 0.26 s
    // it must have fired.
    StepTo(0.16f);
    EXPECT_FALSE(d.animator->IsTriggerSet("Dance")) << "the dance waits 0.2 s";
    StepTo(0.26f);
    EXPECT_TRUE(d.animator->IsTriggerSet("Dance"));
    const float chance = d.animator->GetFloat("DanceChance");
    EXPECT_GE(chance, 0.0f);
    EXPECT_LE(chance, 1.0f);

    // Nothing consumes triggers on a disabled animator, so both are cleared by hand. If either is
    // set after the next 100 steps, the sequence was started a second time.
    d.animator->ResetTrigger("Idle");
    d.animator->ResetTrigger("Dance");
    Step(100);
    EXPECT_FALSE(d.animator->IsTriggerSet("Idle")) << "standing on does not restart the sequence";
    EXPECT_FALSE(d.animator->IsTriggerSet("Dance"));
    EXPECT_EQ(d.animator->GetFloat("Forward"), 0.0f);
    EXPECT_EQ(d.animator->GetFloat("Right"), 0.0f);
    EXPECT_FALSE(d.animator->IsTriggerSet("Move"));
}

// Square normalising divides both local components by the larger magnitude, so the dominant axis
// reads 1 or -1 and a diagonal gives (1, 1) rather than (0.71, 0.71). For the last case, (0.06,
// 0.03) divided by 0.06 gives (1, 0.5).
TEST_F(CharacterAnimationTest, MovementInTheDefendersOwnFrameIsSquareNormalised) {
    struct Case {
        const char* name;
        float yaw;
        engine::Vector2 local; // (right, forward) per step, in the defender's own frame
        float right;
        float forward;
    };
    const std::vector<Case> cases{
        {"straight ahead", 0, {0, 0.05f}, 0, 1},        {"straight ahead, turned", 130, {0, 0.05f}, 0, 1},
        {"backwards", -60, {0, -0.05f}, 0, -1},         {"to his right", 30, {0.05f, 0}, 1, 0},
        {"diagonal at 45", 30, {0.04f, 0.04f}, 1, 1},   {"diagonal back left", 200, {-0.04f, -0.04f}, -1, -1},
        {"mostly right", -90, {0.06f, 0.03f}, 1, 0.5f},
    };
    std::vector<Figure<EnemyAnimation>> figures;
    std::vector<Vector3> steps;
    for (const Case& c : cases) {
        // The size is read before the new figure is added, so the defenders stand at x = 0, 4, 8
        // and so on, well clear of one another.
        figures.push_back(Defender(Vector3(static_cast<float>(figures.size()) * 4.0f, 0, 0), c.yaw));
        const float psi = glm::radians(c.yaw);
        // The defender's own x and z axes on the ground (left-handed, y up).
        const Vector3 x(std::cos(psi), 0, -std::sin(psi));
        const Vector3 z(std::sin(psi), 0, std::cos(psi));
        // Turns the local step into a world one. With yaw 30 and a step of 0.05 to the right, x is
        // (0.866, 0, -0.5) and the world step is about (0.043, 0, -0.025).
        steps.push_back(x * c.local.x + z * c.local.y);
    }
    // All figures move before the single shared step, so each one sees exactly one displacement
    // per step.
    for (int i = 0; i < 3; ++i) {
        for (std::size_t k = 0; k < cases.size(); ++k) {
            figures[k].holder->GetTransform().Translate(steps[k]);
        }
        Step();
    }
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        const Figure<EnemyAnimation>& d = figures[k];
        EXPECT_NEAR(d.animator->GetFloat("Right"), cases[k].right, 1e-4f);
        EXPECT_NEAR(d.animator->GetFloat("Forward"), cases[k].forward, 1e-4f);
        EXPECT_FALSE(d.animation->IsDance());
        EXPECT_TRUE(d.animator->IsTriggerSet("Move"));
        // The direction values are in world space and point against the movement, from the new
        // position back to the old one. They are neither rotated into the defender's frame nor
        // normalised.
        EXPECT_NEAR(d.animation->XDirectionValue(), -steps[k].x, 1e-5f);
        EXPECT_NEAR(d.animation->ZDirectionValue(), -steps[k].z, 1e-5f);
    }
}

TEST_F(CharacterAnimationTest, StoppingAgainStartsTheIdleAndADanceAlreadyDueStillFires) {
    Figure<EnemyAnimation> d = Defender();
    // Clears the idle raised by Play, so that the check at the end can only be met by a second
    // idle after the walk.
    d.animator->ResetTrigger("Idle");
    d.holder->GetTransform().Translate(Vector3(0, 0, 0.05f));
    Step();
    EXPECT_FALSE(d.animation->IsDance());
    StepTo(0.3f);
    EXPECT_TRUE(d.animator->IsTriggerSet("Dance")) << "the dance scheduled before he walked still fires";
    EXPECT_TRUE(d.animator->IsTriggerSet("Idle")) << "standing still after one step idles again";
    EXPECT_TRUE(d.animation->IsDance());
}

// Playback speed is the distance covered in the step times the coefficient: (0.06, 0.08) has
// length 0.1, and 0.1 × 5 = 0.5.
TEST_F(CharacterAnimationTest, WithSpeedThePlaybackFollowsTheDistanceOfEachStep) {
    Figure<EnemyAnimation> d = Defender();
    d.animation->useSpeed = true;
    d.animation->speedCoefficient = 5.0f;
    for (int i = 0; i < 3; ++i) {
        d.holder->GetTransform().Translate(Vector3(0.06f, 0, 0.08f));
        Step();
        EXPECT_NEAR(d.animator->Speed(), 0.5f, 1e-4f);
    }
    // The speed has to drop to exactly 0 on the first step without movement, as 0 × 5, with no
    // easing out.
    for (int i = 0; i < 20; ++i) {
        Step();
        EXPECT_EQ(d.animator->Speed(), 0.0f) << "a standing defender plays at speed 0 on every step";
    }
}

TEST_F(CharacterAnimationTest, TheDanceRelayRestartsTheSequenceAndDestructionCancelsIt) {
    Figure<EnemyAnimation> d = Defender();
    // The relay sits on the animator's own object, and the defender is told about it explicitly.
    // The test then calls it directly in place of a playing clip.
    EnemyAnimationEvent& relay = d.animator->GetGameObject().AddComponent<EnemyAnimationEvent>();
    d.animation->SetEnemyAnimationEvent(&relay);
    // Lets the first dance fire, so that the single tween counted below belongs to the restarted
    // sequence and is not a leftover.
    StepTo(0.3f);
    d.animator->ResetTrigger("Idle");
    d.animator->ResetTrigger("Dance");
    // A speed other than 1 is set on purpose, to show that restarting the sequence puts playback
    // back to normal speed.
    d.animator->SetSpeed(0.0f);
    relay.OnAnimationEvent("OnDanceEnded");
    EXPECT_TRUE(d.animator->IsTriggerSet("Idle"));
    EXPECT_EQ(d.animator->Speed(), 1.0f);
    EXPECT_EQ(engine::Tweens::Count(*d.animation), 1);
    relay.OnAnimationEvent("OnHit");
    EXPECT_EQ(engine::Tweens::Count(*d.animation), 1) << "other clip events are not dance ends";

    d.animation->ChangeRuntimeController(HumanoidControllers::Dancer());
    EXPECT_EQ(d.animator->Controller()->Name(), "Dancer");
    // The model outlives the defender here, so the cancelled dance would show on its animator.
    d.animator->GetTransform().SetParent(nullptr);
    GameObject::Destroy(*d.holder);
    // Runs past the 0.2 s delay, so the dance that was pending at destruction would have fired by
    // now had it survived its owner.
    Step(30);
    EXPECT_FALSE(d.animator->IsTriggerSet("Dance"));
}

TEST_F(CharacterAnimationTest, AKeeperShufflesTowardsHisMovementAndSettlesBackToTheStance) {
    // Turned by 180 degrees, the keeper has world -x on his right. Moving along -x therefore
    // drives Speed towards 1, and moving along +x drives it towards -1.
    Figure<GoalKeeperAnimation> k = Make<GoalKeeperAnimation>(Vector3(0), 180, nullptr);
    k.animation->useSpeed = true;
    k.animation->speedCoefficient = 20.0f;
    k.animation->SetAnimator(k.animator);
    k.animation->Play();
    EXPECT_EQ(k.animator->Controller()->Name(), "Goalkeeper");

    for (int i = 0; i < 5; ++i) {
        k.holder->GetTransform().Translate(Vector3(-0.05f, 0, 0));
        Step();
    }
    const float halfway = k.animator->GetFloat("Speed");
    EXPECT_GT(halfway, 0.3f);
    EXPECT_LT(halfway, 1.0f) << "the value is tweened over 0.2 s";
    EXPECT_NEAR(k.animator->Speed(), 1.0f, 1e-4f) << "0.05 m × 20 while moving";
    for (int i = 0; i < 10; ++i) {
        k.holder->GetTransform().Translate(Vector3(-0.05f, 0, 0));
        Step();
    }
    EXPECT_FLOAT_EQ(k.animator->GetFloat("Speed"), 1.0f);
    EXPECT_FLOAT_EQ(k.animation->LastSpeed(), 1.0f);

    // Without movement the value eases down through the same tween instead of snapping, so after
    // three steps it is below 1 and only later reaches 0.
    Step(3);
    EXPECT_LT(k.animator->GetFloat("Speed"), 1.0f);
    Step(15);
    EXPECT_FLOAT_EQ(k.animator->GetFloat("Speed"), 0.0f);
    // This differs from the defender: a keeper who uses speed does not freeze at 0 when he stands
    // still, so his stance keeps playing.
    EXPECT_FLOAT_EQ(k.animator->Speed(), 1.0f) << "back at the stance the keeper plays at speed 1";

    for (int i = 0; i < 15; ++i) {
        k.holder->GetTransform().Translate(Vector3(0.05f, 0, 0));
        Step();
    }
    EXPECT_FLOAT_EQ(k.animator->GetFloat("Speed"), -1.0f);
}

TEST_F(CharacterAnimationTest, AFigurePicksARandomAnimationAtItsFirstFrameAndAfterEachClip) {
    Figure<NpcAnimation> n = Make<NpcAnimation>(Vector3(0), 0, nullptr);
    // Adding the component must not trigger anything yet; the controller and the first pick arrive
    // with the first frame.
    EXPECT_FALSE(n.animator->IsTriggerSet("Animation"));
    Step();
    ASSERT_NE(n.animator->Controller(), nullptr);
    EXPECT_EQ(n.animator->Controller()->Name(), "Npc");
    EXPECT_TRUE(n.animator->IsTriggerSet("Animation"));
    const float first = n.animator->GetFloat("Chance");
    n.animator->ResetTrigger("Animation");
    // The test adds no relay to the model itself, so this call depends on one having been attached
    // by now.
    n.animator->GetGameObject().GetComponent<engine::AnimationEventRelay>()->OnAnimationEvent(
        "OnAnimationEnded");
    EXPECT_TRUE(n.animator->IsTriggerSet("Animation"));
    // A fresh value in Chance shows that the end of a clip draws again rather than repeating the
    // earlier pick.
    EXPECT_NE(n.animator->GetFloat("Chance"), first);
}

TEST_F(CharacterAnimationTest, TheShopDancerWaitsForPlayDaceAndThenDancesOnAndOn) {
    Figure<RandomDanceAnimation> r = Make<RandomDanceAnimation>(Vector3(0), 0, nullptr);
    r.animation->runtimeAnimatorController.name = "Dancer";
    // A dance end that arrives before PlayDace has to be ignored: no controller is assigned and no
    // tween is left waiting.
    r.animation->OnDanceEnded();
    Step(20);
    EXPECT_EQ(r.animator->Controller(), nullptr);
    EXPECT_EQ(engine::Tweens::Count(*r.animation), 0) << "before PlayDace a dance end does nothing";

    r.animation->PlayDace();
    EXPECT_TRUE(r.animation->IsDancePlayed());
    ASSERT_NE(r.animator->Controller(), nullptr);
    EXPECT_EQ(r.animator->Controller()->Name(), "Dancer");
    // Switched off again after PlayDace, so that whatever PlayDace did to the animator, the
    // triggers below stay readable.
    r.animator->SetEnabled(false);
    EXPECT_TRUE(r.animator->IsTriggerSet("Idle"));
    Step(12);
    EXPECT_TRUE(r.animator->IsTriggerSet("Dance"));
    r.animator->ResetTrigger("Idle");
    // The end of one dance leads straight into the next idle, which is what keeps the sequence
    // looping without another PlayDace.
    r.animator->GetGameObject().GetComponent<engine::AnimationEventRelay>()->OnAnimationEvent("OnDanceEnded");
    EXPECT_TRUE(r.animator->IsTriggerSet("Idle"));
}

TEST_F(CharacterAnimationTest, TemplatesNameTheControllersAndUnknownOnesAreRefused) {
    GameObject& go = Build(R"({"name": "Keeper", "components": [
        {"type": "GoalKeeperAnimation", "useSpeed": true, "speedCoefficient": 3},
        {"type": "EnemyAnimation", "controller": "Defender", "timeForDanceAnimation": 0.5},
        {"type": "RandomDanceAnimation", "runtimeAnimatorController": ""}]})");
    // The template gives the keeper no controller, so this name is the component's default.
    EXPECT_EQ(go.GetComponent<GoalKeeperAnimation>()->goalKeeperController.name, "Goalkeeper");
    EXPECT_FLOAT_EQ(go.GetComponent<EnemyAnimation>()->timeForDanceAnimation, 0.5f);
    EXPECT_FALSE(go.GetComponent<RandomDanceAnimation>()->runtimeAnimatorController.IsSet());
    const std::string errors =
        Errors(R"({"name": "Bad", "components": [{"type": "EnemyAnimation", "controller": "Moonwalk"}]})");
    // An unknown controller must be reported with both the field and the rejected value, so that
    // the faulty template entry can be found.
    EXPECT_NE(errors.find("controller"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Moonwalk"), std::string::npos) << errors;
}

}
}
