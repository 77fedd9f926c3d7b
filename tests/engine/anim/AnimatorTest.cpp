/*
 * Runs an Animator on a tiny two-object rig and checks which state it is in, what it writes to the
 * pose and which clip events it delivers. The fixture puts the Animator and an event recorder on a
 * root object, and generated clips move a child named "Part" along x, so the child's x position
 * shows which state is writing. Tests build a controller, hand it to the animator, then set
 * parameters and let time pass. RunFrames drives the whole engine loop, while Advance steps the
 * animator alone by a given number of seconds.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/AnimationEventRelay.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Sits on the same object as the Animator and keeps event names in delivery order, so tests can
// check both counts and absences.
class EventLog : public AnimationEventReceiver {
public:
    std::vector<std::string> calls;
    std::function<void(const std::string&)> onCall;
    void OnAnimationEvent(const std::string& function) override {
        calls.push_back(function);
        // The hook runs after the name is recorded and while the animator is still dispatching,
        // which lets a test change the animator from inside an event.
        if (onCall) {
            onCall(function);
        }
    }
    int Count(const std::string& function) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), function));
    }
};

// A clip that moves "Part" along x from `from` to `to` over `seconds`.
std::shared_ptr<AnimationClip> Slide(const std::string& name, float from, float to, float seconds,
                                     bool loop) {
    auto clip = std::make_shared<AnimationClip>(name, seconds, loop);
    // Two keys span the whole clip. With equal ends, as in Slide("b", 5, 5, ...), the pose is
    // constant and x identifies the state whatever its time; with different ends, x also shows the
    // playback time.
    clip->SetVectorKeys("Part", ClipProperty::LocalPosition, {{0.0f, {from, 0, 0}}, {seconds, {to, 0, 0}}});
    return clip;
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        root = &GameObject::Create("Rig");
        part = &GameObject::Create("Part");
        // Clips address their target by the name "Part", so this child must exist under the
        // animated root before a controller plays.
        part->GetTransform().SetParent(&root->GetTransform(), false);
        animator = &root->AddComponent<Animator>();
        events = &root->AddComponent<EventLog>();
    }
    void TearDown() override { Log::SetConsole(true); }

    // Reads the local position, the same property that Slide keys.
    float PartX() const { return part->GetTransform().LocalPosition().x; }

    Engine engine;
    // These pointers do not own anything; they are taken from the references that Create and
    // AddComponent return in SetUp, and are set afresh for each test.
    GameObject* root = nullptr;
    GameObject* part = nullptr;
    Animator* animator = nullptr;
    EventLog* events = nullptr;
};

}

TEST_F(AnimatorTest, TriggerFiresItsTransitionOnceAndIsConsumed) {
    auto controller = std::make_shared<AnimatorController>("c");
    controller->AddTrigger("Go");
    controller->AddFloat("Ready");
    const int a = controller->AddState("A", Slide("a", 0, 0, 1, true));
    const int b = controller->AddState("B", Slide("b", 5, 5, 1, true));
    // Both conditions must hold together. "Ready" starts at or below 0.5, so the trigger alone
    // cannot move the state to B.
    controller->AddTransition(a, b, {{ConditionMode::If, "Go"}, {ConditionMode::Greater, "Ready", 0.5f}},
                              0.0f);
    // This way back detects leftovers: if the second SetTrigger were queued as a second firing, B
    // would return to A during the later frames.
    controller->AddTransition(b, a, {{ConditionMode::If, "Go"}}, 0.0f);
    animator->SetController(controller);

    // Held back by the float condition, the trigger waits without being used up.
    animator->SetTrigger("Go");
    // Setting a trigger that is already set changes nothing; it is a flag, not a counter.
    animator->SetTrigger("Go");
    engine.RunFrames(5);
    EXPECT_EQ(animator->CurrentStateName(), "A");
    EXPECT_TRUE(animator->IsTriggerSet("Go"));

    animator->SetFloat("Ready", 1.0f);
    // One frame is enough to see B's pose, because the transition has zero duration and there is
    // no blend: x goes straight from 0 to 5.
    engine.RunFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "B");
    EXPECT_FALSE(animator->IsTriggerSet("Go"));
    EXPECT_FLOAT_EQ(PartX(), 5.0f);

    // Consumed: B's own transition on the same trigger does not fire from the earlier sets.
    engine.RunFrames(10);
    EXPECT_EQ(animator->CurrentStateName(), "B");
}

TEST_F(AnimatorTest, ResetTriggerDoesNotFire) {
    auto controller = std::make_shared<AnimatorController>("c");
    controller->AddTrigger("Go");
    const int a = controller->AddState("A", Slide("a", 0, 0, 1, true));
    const int b = controller->AddState("B", Slide("b", 5, 5, 1, true));
    // The transition can leave from whatever state is current, so only the reset keeps the
    // animator in A, the first state added and hence the default.
    controller->AddAnyStateTransition(b, {{ConditionMode::If, "Go"}});
    (void)a;
    animator->SetController(controller);
    animator->SetTrigger("Go");
    animator->ResetTrigger("Go");
    engine.RunFrames(10);
    EXPECT_EQ(animator->CurrentStateName(), "A");
    EXPECT_FALSE(animator->IsTriggerSet("Go"));
}

TEST_F(AnimatorTest, CrossFadeBlendsAndExitTimeLeavesAOneShotState) {
    auto controller = std::make_shared<AnimatorController>("c");
    const int a = controller->AddState("A", Slide("a", 0, 0, 1, false));
    const int b = controller->AddState("B", Slide("b", 10, 10, 1, true));
    // With no conditions, the exit time alone starts this transition. An exit time of 1 means the
    // end of A's one-second clip, and the fade then lasts 0.5.
    auto& t = controller->AddTransition(a, b, {}, 0.5f);
    t.hasExitTime = true;
    t.exitTime = 1.0f;
    animator->SetController(controller);

    animator->Advance(0.5f);
    EXPECT_EQ(animator->CurrentStateName(), "A");
    animator->Advance(0.5f);
    // The destination becomes the current state as soon as the fade starts, not when it ends, so
    // the name is already B while InTransition is true.
    EXPECT_EQ(animator->CurrentStateName(), "B");
    EXPECT_TRUE(animator->InTransition());
    animator->Advance(0.25f);
    // A quarter second into the half-second fade both clips weigh one half: 0 * 0.5 + 10 * 0.5 =
    // 5.
    EXPECT_NEAR(PartX(), 5.0f, 1e-4f);
    animator->Advance(0.25f);
    EXPECT_FALSE(animator->InTransition());
    EXPECT_FLOAT_EQ(PartX(), 10.0f);
}

// One playback of a one-second clip: `frames` steps of `dt` seconds, with an event at `eventTime`,
// and the number of deliveries expected by the end.
struct EventCase {
    bool loop;
    float eventTime;
    float dt;
    int frames;
    int expected;
};

class AnimatorEventTest : public AnimatorTest, public ::testing::WithParamInterface<EventCase> {};

// An event counts when a step passes over its time, not when a frame lands on it, so the result
// must not depend on the frame length.
TEST_P(AnimatorEventTest, ClipEventFiresOncePerPassEvenWhenAFrameSkipsItsTime) {
    const EventCase c = GetParam();
    auto clip = Slide("a", 0, 1, 1.0f, c.loop);
    clip->AddEvent(c.eventTime, "Mark");
    auto controller = std::make_shared<AnimatorController>("c");
    controller->AddState("A", clip);
    animator->SetController(controller);
    engine.RunFrames(c.frames, c.dt);
    EXPECT_EQ(events->Count("Mark"), c.expected);
}

// The expected count is the number of event times reached within frames * dt seconds. For the
// second row 25 * 0.1 = 2.5 s covers 0.95 and 1.95, giving 2; for the fourth, a single step covers
// 0.5, 1.5 and 2.5, giving 3. A time equal to the end of a step counts as reached, which is why
// the third row gets 3 from 0, 1 and 2. The one-shot rows run well past the clip's end and must
// not repeat.
INSTANTIATE_TEST_SUITE_P(Passes, AnimatorEventTest,
                         ::testing::Values(EventCase{true, 0.5f, 0.3f, 10, 3},  // 3 s, skipped over each pass
                                           EventCase{true, 0.95f, 0.1f, 25, 2}, // crosses the loop seam
                                           EventCase{true, 0.0f, 0.25f, 8, 3},  // start, then every wrap
                                           EventCase{true, 0.5f, 2.5f, 1, 3},   // one frame of 2.5 passes
                                           EventCase{false, 1.0f, 0.4f, 10, 1}, // end of a one-shot, once
                                           EventCase{false, 0.5f, 0.7f, 4, 1}));

TEST_F(AnimatorTest, SpeedZeroAndTimeScaleZeroFreezePoseAndEvents) {
    auto clip = Slide("a", 0, 10, 1.0f, true);
    clip->AddEvent(0.5f, "Mark");
    auto controller = std::make_shared<AnimatorController>("c");
    controller->AddTrigger("Go");
    const int a = controller->AddState("A", clip);
    const int b = controller->AddState("B", Slide("b", 50, 50, 1, true));
    controller->AddTransition(a, b, {{ConditionMode::If, "Go"}}, 0.0f);
    animator->SetController(controller);
    // Twelve frames of 1/60 s take the clip to about 0.2, so x is near 2 and the event at 0.5 is
    // still ahead.
    engine.RunFrames(12);
    const float x = PartX();
    const float time = animator->CurrentNormalizedTime();
    EXPECT_GT(x, 1.0f);

    animator->SetSpeed(0.0f);
    // Zero speed also holds back transitions: the trigger is set and its transition has no other
    // condition, yet the state stays A.
    animator->SetTrigger("Go");
    engine.RunFrames(60);
    EXPECT_FLOAT_EQ(PartX(), x);
    EXPECT_FLOAT_EQ(animator->CurrentNormalizedTime(), time);
    EXPECT_EQ(events->Count("Mark"), 0);
    EXPECT_EQ(animator->CurrentStateName(), "A");

    animator->SetSpeed(1.0f);
    // Without this reset the waiting trigger would fire once the speed is back and replace A's
    // pose.
    animator->ResetTrigger("Go");
    Time::SetTimeScale(0.0f);
    engine.RunFrames(60);
    EXPECT_FLOAT_EQ(PartX(), x);
    // Unscaled time ignores the zero time scale, so six frames move the clip on from about 0.2 to
    // 0.3.
    animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    engine.RunFrames(6);
    EXPECT_GT(PartX(), x);
    animator->SetUpdateMode(AnimatorUpdateMode::Normal);
    Time::SetTimeScale(1.0f);
    // Another 24 frames bring the clip to about 0.7, past the event at 0.5 once. The frozen frames
    // must have added neither time nor events.
    engine.RunFrames(24);
    EXPECT_EQ(events->Count("Mark"), 1);
}

TEST_F(AnimatorTest, DisabledAnimatorKeepsItsStateAndWritesNothing) {
    auto controller = std::make_shared<AnimatorController>("c");
    controller->AddState("A", Slide("a", 0, 10, 1.0f, true));
    animator->SetController(controller);
    engine.RunFrames(6);
    const float time = animator->CurrentNormalizedTime();
    animator->SetEnabled(false);
    // A position the clip never produces, so any write by the disabled animator would show.
    part->GetTransform().SetLocalPosition({-3, 0, 0});
    engine.RunFrames(6);
    EXPECT_FLOAT_EQ(PartX(), -3.0f);
    animator->SetEnabled(true);
    engine.RunFrames(1);
    // The time continues from where it stopped: just one frame is added, neither the six disabled
    // ones nor a restart from zero. The clip lasts one second, so normalized time equals seconds.
    EXPECT_NEAR(animator->CurrentNormalizedTime(), time + 1.0f / 60.0f, 1e-5f);
}

// SetController must drop everything that belongs to the old controller, its pending events and
// trigger values included, even when it is called while those events are being delivered.
TEST_F(AnimatorTest, ReplacingTheControllerMidClipStartsTheNewOneCleanly) {
    auto first = Slide("a", 0, 10, 1.0f, false);
    first->AddEvent(0.6f, "Swap");
    // Shares its time with "Swap" but was added after it, so it is still waiting when the swap
    // happens and must not be delivered.
    first->AddEvent(0.6f, "Stale");
    first->AddEvent(1.0f, "EndA");
    auto a = std::make_shared<AnimatorController>("a");
    a->AddTrigger("Go");
    a->AddState("A", first);
    auto b = std::make_shared<AnimatorController>("b");
    b->AddFloat("F", 2.0f);
    b->AddTrigger("Go");
    b->AddState("Idle", Slide("b0", 0, 0, 1, true));
    b->AddState("Start", Slide("b1", 100, 101, 1.0f, true));
    b->SetDefaultState(1);
    // Would pull the animator into "Idle" if the "Go" set on the first controller were carried
    // over to the parameter of the same name here.
    b->AddAnyStateTransition(0, {{ConditionMode::If, "Go"}}, 0.0f);

    animator->SetController(a);
    animator->SetTrigger("Go");
    // Swapped from inside a clip event of the old controller, in the middle of its frame.
    events->onCall = [&](const std::string& function) {
        if (function == "Swap") {
            animator->SetController(b);
        }
    };
    animator->Advance(0.5f);
    // Moves the old clip from 0.5 to 0.7 and so crosses 0.6. The 0.1 s left over is not passed on:
    // the new controller starts at time 0, with its default pose of x = 100 already written.
    animator->Advance(0.2f);
    EXPECT_EQ(events->Count("Swap"), 1);
    EXPECT_EQ(events->Count("Stale"), 0);
    EXPECT_EQ(animator->CurrentStateName(), "Start");
    EXPECT_FLOAT_EQ(animator->CurrentNormalizedTime(), 0.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("F"), 2.0f);
    EXPECT_FALSE(animator->IsTriggerSet("Go"));
    EXPECT_FLOAT_EQ(PartX(), 100.0f);

    animator->Advance(0.25f);
    EXPECT_EQ(animator->CurrentStateName(), "Start");
    EXPECT_GT(PartX(), 100.1f);
    EXPECT_LT(PartX(), 100.5f);
    // Long enough to pass the old clip's end, so "EndA" would arrive here if the old clip were
    // still playing.
    animator->Advance(2.0f);
    EXPECT_EQ(events->Count("EndA"), 0);

    // Jumping to a state by name needs no transition.
    const float before = PartX();
    animator->Play("Idle");
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // Play changes the state at once, but the pose keeps its old value until the next Advance
    // writes it.
    EXPECT_FLOAT_EQ(PartX(), before);
    animator->Advance(0.1f);
    EXPECT_FLOAT_EQ(PartX(), 0.0f);
}

// BlendWeights fills one weight per child, in the order the children were added, and replaces what
// the vector held. The weights come from the positions alone, so the clips can be null.
TEST(AnimatorBlendTest, SimpleDirectionalWeightsAtOneOne) {
    AnimatorState walk;
    walk.type = BlendType::SimpleDirectional2D;
    for (Vector2 p : {Vector2(0, 0), Vector2(0, 1), Vector2(0, -1), Vector2(-1, 0), Vector2(1, 0)}) {
        walk.children.push_back({nullptr, 0.0f, p});
    }
    std::vector<float> w;
    // x is "Right", y is "Forward": (1, 1) splits between forward and right, nothing else.
    Animator::BlendWeights(walk, 1.0f, 1.0f, w);
    EXPECT_EQ(w, (std::vector<float>{0.0f, 0.5f, 0.0f, 0.0f, 0.5f}));
    // Halfway between the centre and the forward child, so the two share the weight equally.
    Animator::BlendWeights(walk, 0.0f, 0.5f, w);
    EXPECT_EQ(w, (std::vector<float>{0.5f, 0.5f, 0.0f, 0.0f, 0.0f}));
    Animator::BlendWeights(walk, 0.0f, 0.0f, w);
    EXPECT_EQ(w, (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f, 0.0f}));

    // With diagonal clips, the diagonal one at (1, 1) takes it all.
    for (Vector2 p : {Vector2(1, 1), Vector2(-1, 1), Vector2(1, -1), Vector2(-1, -1)}) {
        // The new children go to indices 5 to 8, and index 5 is the one at (1, 1).
        walk.children.push_back({nullptr, 0.0f, p});
    }
    Animator::BlendWeights(walk, 1.0f, 1.0f, w);
    ASSERT_EQ(w.size(), 9u);
    EXPECT_NEAR(w[5], 1.0f, 1e-6f);
    float others = 0.0f;
    for (std::size_t i = 0; i < w.size(); ++i) {
        others += i == 5 ? 0.0f : w[i];
    }
    EXPECT_NEAR(others, 0.0f, 1e-6f);
}

TEST_F(AnimatorTest, TwoDimensionalBlendStateFollowsItsParameters) {
    auto controller = std::make_shared<AnimatorController>("c");
    controller->AddFloat("Forward");
    controller->AddFloat("Right");
    // The first parameter name is the x axis and the second the y axis, so "Right" matches the
    // child at (1, 0) and "Forward" the one at (0, 1).
    controller->AddBlend2D("Walk", BlendType::SimpleDirectional2D, "Right", "Forward",
                           {{Slide("idle", 0, 0, 1, true), 0, {0, 0}},
                            {Slide("fwd", 4, 4, 1, true), 0, {0, 1}},
                            {Slide("right", 8, 8, 1, true), 0, {1, 0}}});
    animator->SetController(controller);
    animator->SetFloat("Forward", 1.0f);
    animator->SetFloat("Right", 1.0f);
    engine.RunFrames(1);
    EXPECT_EQ(animator->CurrentBlendWeights(), (std::vector<float>{0.0f, 0.5f, 0.5f}));
    // Idle adds nothing; the others give 0.5 * 4 + 0.5 * 8 = 6.
    EXPECT_NEAR(PartX(), 6.0f, 1e-5f);
}

TEST_F(AnimatorTest, FloatChannelsDriveResolvedPropertiesAndMissingPartsAreReported) {
    std::vector<std::string> errors;
    Log::SetObserver([&](Log::Kind kind, const std::string& line) {
        if (kind == Log::Kind::Error) {
            errors.push_back(line);
        }
    });
    auto clip = std::make_shared<AnimationClip>("ui", 1.0f, false);
    clip->SetFloatKeys("Card", "x", {{0.0f, 0.0f}, {1.0f, 200.0f}});
    // The rig has no object called "Ghost", so this channel has no target and must be reported.
    clip->SetVectorKeys("Ghost", ClipProperty::LocalScale, {{0.0f, {1, 1, 1}}});
    auto controller = std::make_shared<AnimatorController>("c");
    controller->AddState("Shuffle", clip);
    float x = -1.0f;
    // Supplies a setter for a float channel, or an empty function when the property is unknown.
    // The setter writes to the local x by reference, so x must outlive the Advance calls below.
    animator->SetPropertyResolver([&](const std::string& p, const std::string& property) {
        return p == "Card" && property == "x" ? std::function<void(float)>([&](float v) { x = v; })
                                              : std::function<void(float)>();
    });
    animator->SetController(controller);
    // Goes past the end of the one-second clip, which holds its last key, 200. The second Advance
    // checks that the missing part is not reported again.
    animator->Advance(2.0f);
    animator->Advance(0.1f);
    // The observer refers to the local error list, so it is removed before the list goes out of
    // scope.
    Log::SetObserver(nullptr);
    EXPECT_FLOAT_EQ(x, 200.0f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Ghost"), std::string::npos);
}
