/*
 * Drives tweens, delayed calls and sequences through engine ticks of chosen length and compares
 * the values with results worked out by hand. A tween reads its start through a getter, writes
 * through a setter and runs from the moment it is made, so its returned handle may be dropped, or
 * kept after the tween has ended. Time steps such as 0.25 s are exact in binary, which keeps the
 * running totals exact. Counter adds a component whose updates run in the same frames, to check
 * order and time scale.
 */
#include "engine/core/AnimationCurve.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Tweens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class Counter : public Component {
public:
    int fixedUpdates = 0;
    int updates = 0;
    // Lets a test run code from within the frame's Update, which is where the order against the
    // tween pass can be observed.
    std::function<void()> onUpdate;
    void FixedUpdate() override { ++fixedUpdates; }
    void Update() override {
        ++updates;
        if (onUpdate) {
            onUpdate();
        }
    }
};

class TweenTest : public ::testing::Test {
protected:
    // The console setting is global, so it is switched back after each test.
    void SetUp() override { Log::SetConsole(false); }
    void TearDown() override { Log::SetConsole(true); }

    // A linear float tween of `value` to `end`.
    Tween Float(float& value, float end, float duration) {
        // Both lambdas hold a reference to the caller's float, which must outlive the tween. The
        // ease is set explicitly because the default one is not linear, and the expected values
        // rely on plain proportions.
        return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }

    Engine engine;
};

}

TEST_F(TweenTest, TimeScaleZeroStopsGameTimeButNotUnscaledTweens) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    Float(scaled, 1.0f, 1.0f);
    Float(unscaled, 1.0f, 1.0f).SetUpdate(UpdateType::Unscaled);
    auto& counter = GameObject::Create("c").AddComponent<Counter>();
    bool waited = false;
    // The flag is passed as a parameter and not captured: the lambda object is gone at the end of
    // this statement, while the routine resumes later. A reference parameter lives on in the
    // coroutine's own frame.
    counter.StartRoutine([](bool& done) -> Routine {
        co_await WaitForSeconds(0.5f);
        done = true;
    }(waited));

    Time::SetTimeScale(0.0f);
    // Thirty frames of 1/60 s make half a second of real time and no game time. Update still runs
    // each frame, but fixed steps and the routine's wait stand still.
    engine.RunFrames(30, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
    EXPECT_FALSE(waited);
    EXPECT_EQ(counter.fixedUpdates, 0);
    EXPECT_EQ(counter.updates, 30);

    Time::SetTimeScale(1.0f);
    engine.RunFrames(30, 1.0f / 60.0f);
    EXPECT_NEAR(scaled, 0.5f, 1e-4f);
    EXPECT_TRUE(waited);
    // Half a second of game time holds 25 fixed steps of 0.02 s.
    EXPECT_EQ(counter.fixedUpdates, 25);
}

TEST_F(TweenTest, KillAndCompleteByIdentifier) {
    struct Case {
        bool byString;
        bool complete;
    };
    // Covers both kinds of identifier, a string and an object, each with and without completing.
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        auto& owner = GameObject::Create("owner");
        float value = 0.0f;
        float other = 0.0f;
        int completed = 0;
        int killed = 0;
        Tween t = Float(value, 10.0f, 1.0f).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
        Tween bystander = Float(other, 10.0f, 1.0f);
        if (c.byString) {
            t.SetId("door");
            bystander.SetId("window");
        } else {
            t.SetId(owner);
        }
        engine.Tick(0.25f);
        EXPECT_TRUE(c.byString ? Tweens::IsTweening("door") : Tweens::IsTweening(owner));
        // The return value is the number of tweens reached, so the bystander with a different or
        // no identifier must not be counted.
        const int reached = c.byString ? Tweens::Kill("door", c.complete) : Tweens::Kill(owner, c.complete);
        EXPECT_EQ(reached, 1);
        EXPECT_FALSE(t.IsActive());
        // A quarter of the way to 10 is 2.5; completing jumps to the end value before the tween
        // goes away.
        EXPECT_FLOAT_EQ(value, c.complete ? 10.0f : 2.5f);
        EXPECT_EQ(completed, c.complete ? 1 : 0);
        // The kill callback runs once either way, after a completion too.
        EXPECT_EQ(killed, 1);
        EXPECT_FALSE(c.byString ? Tweens::IsTweening("door") : Tweens::IsTweening(owner));
        EXPECT_TRUE(bystander.IsActive());
        // One more tick proves that the killed tween no longer writes, while the bystander reaches
        // half of its 10.
        engine.Tick(0.25f);
        EXPECT_FLOAT_EQ(value, c.complete ? 10.0f : 2.5f);
        EXPECT_FLOAT_EQ(other, 5.0f);
        // The bystander refers to a float local to this round, so it must not survive into the
        // next one.
        bystander.Kill();
        GameObject::DestroyImmediate(owner);
    }

    // Complete by identifier runs a delayed call's action at once; a plain kill cancels it.
    int fired = 0;
    Tweens::DelayedCall(5.0f, [&] { ++fired; }).SetId("later");
    Tweens::DelayedCall(5.0f, [&] { fired += 10; }).SetId("never");
    EXPECT_EQ(Tweens::Complete("later"), 1);
    EXPECT_EQ(Tweens::Kill("never"), 1);
    // Frames keep running after both calls are gone: a repeat of the first would give 2, and a
    // survival of the second would add 10.
    engine.RunFrames(400);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, SequenceHitsItsValuesAtHandCheckedTimes) {
    float x = 0.0f;
    float y = 0.0f;
    std::vector<float> calls;
    int completed = 0;
    // x: 0..1 s to 10; y joins it for 0.5 s; a 0.5 s pause; a callback at 1.5 s; x to 20 by 2.5 s.
    Tween seq = Tweens::Sequence()
                    .Append(Float(x, 10.0f, 1.0f))
                    .Join(Float(y, 5.0f, 0.5f))
                    .AppendInterval(0.5f)
                    .AppendCallback([&] { calls.push_back(static_cast<float>(Time::TimeSinceStart())); })
                    .Append(Float(x, 20.0f, 1.0f))
                    .OnComplete([&] { ++completed; });
    // The joined tween runs beside the first and adds no time: 1 + 0.5 + 1 is 2.5.
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
    struct Expect {
        float x;
        float y;
        std::size_t calls;
    };
    // Row i holds the state after (i + 1) * 0.25 s. The callback is due at 1.5 s, which is row 5.
    // In row 6 x is 12.5, a quarter of the way from 10 to 20, so the second move takes its start
    // value when its turn comes and not when it was made.
    const Expect frames[] = {{2.5f, 2.5f, 0},  {5.0f, 5.0f, 0},  {7.5f, 5.0f, 0},  {10.0f, 5.0f, 0},
                             {10.0f, 5.0f, 0}, {10.0f, 5.0f, 1}, {12.5f, 5.0f, 1}, {15.0f, 5.0f, 1},
                             {17.5f, 5.0f, 1}, {20.0f, 5.0f, 1}};
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        engine.Tick(0.25f);
        EXPECT_FLOAT_EQ(x, frames[i].x) << "frame " << i;
        EXPECT_FLOAT_EQ(y, frames[i].y) << "frame " << i;
        EXPECT_EQ(calls.size(), frames[i].calls) << "frame " << i;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0], 1.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, NestedSequencesAndInsertedItemsKeepTheirTimes) {
    float a = 0.0f;
    float b = 0.0f;
    std::vector<float> at;
    // One second in all: a moves in the first half and b in the second.
    Tween inner = Tweens::Sequence().Append(Float(a, 1.0f, 0.5f)).Append(Float(b, 1.0f, 0.5f));
    // Before the last call the inner sequence runs from 0.5 to 1.5 s and the callback sits at 0.25
    // s. Prepending 0.5 s shifts everything already there: the inner part now runs from 1 to 2 s
    // and the callback is due at 0.75 s.
    Tween outer =
        Tweens::Sequence()
            .AppendInterval(0.5f)
            .Append(inner)
            .InsertCallback(0.25f, [&] { at.push_back(static_cast<float>(Time::TimeSinceStart())); })
            .PrependInterval(0.5f);
    EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);
    engine.Tick(0.5f);
    EXPECT_TRUE(at.empty());
    engine.Tick(0.25f);
    EXPECT_EQ(at.size(), 1u);
    // At 1.25 s a is 0.25 s into its half second, and b has not begun.
    engine.Tick(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    // At 1.75 s a is done and b is halfway.
    engine.Tick(0.5f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_FALSE(outer.IsActive());
    // A nested sequence belongs to the outer one and ends with it.
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    float restart = 0.0f;
    float yoyo = 0.0f;
    float forever = 0.0f;
    int steps = 0;
    int completed = 0;
    Float(restart, 1.0f, 1.0f)
        .SetLoops(3, LoopType::Restart)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completed; });
    Tween y = Float(yoyo, 1.0f, 1.0f).SetLoops(2, LoopType::Yoyo);
    Tween f = Float(forever, 1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    // A tween that loops without end reports -1, as it has no finite length.
    EXPECT_FLOAT_EQ(f.Duration(), -1.0f);
    // At 1.25 s both are a quarter into their second loop: the restarting one has begun again from
    // 0, the yoyo is on its way back from 1.
    engine.RunFrames(5, 0.25f);
    EXPECT_FLOAT_EQ(restart, 0.25f);
    EXPECT_FLOAT_EQ(yoyo, 0.75f);
    EXPECT_EQ(steps, 1);
    engine.RunFrames(3, 0.25f);
    // Two yoyo loops finish where they started, so the final value is 0 and not the end value.
    EXPECT_FLOAT_EQ(yoyo, 0.0f);
    EXPECT_FALSE(y.IsActive());
    engine.RunFrames(4, 0.25f);
    EXPECT_FLOAT_EQ(restart, 1.0f);
    // The step callback counts every finished loop, the last one included, while completion is
    // reported once.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completed, 1);
    engine.RunFrames(30, 0.25f);
    EXPECT_TRUE(f.IsActive());
    // 42 frames have passed, or 10.5 s: ten loops are finished, and the eleventh runs forwards
    // because an even number came before it.
    EXPECT_FLOAT_EQ(forever, 0.5f);
    EXPECT_EQ(f.CompletedLoops(), 10);

    // A looping sequence rewinds its items and fires its callback every loop.
    float v = 0.0f;
    int ticks = 0;
    Tweens::Sequence().AppendCallback([&] { ++ticks; }).Append(Float(v, 2.0f, 1.0f)).SetLoops(2);
    // 1.5 s is halfway through the second loop, so the callback at the start of the sequence has
    // run twice.
    engine.RunFrames(6, 0.25f);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_EQ(ticks, 2);
    engine.RunFrames(2, 0.25f);
    EXPECT_FLOAT_EQ(v, 2.0f);

    // A yoyo sequence plays its items back in reverse: a wait, then the move undone.
    float w = 0.0f;
    Tweens::Sequence().Append(Float(w, 2.0f, 1.0f)).AppendInterval(1.0f).SetLoops(2, LoopType::Yoyo);
    engine.RunFrames(4, 0.25f);
    EXPECT_FLOAT_EQ(w, 2.0f);
    // At 2.75 s the sequence is running backwards through the wait, which lasts until 3 s, so the
    // move is not yet being undone.
    engine.RunFrames(7, 0.25f);
    EXPECT_FLOAT_EQ(w, 2.0f);
    // At 3.25 s a quarter of the move is undone: 2 - 0.5.
    engine.RunFrames(2, 0.25f);
    EXPECT_FLOAT_EQ(w, 1.5f);
    engine.RunFrames(3, 0.25f);
    EXPECT_FLOAT_EQ(w, 0.0f);
}

TEST_F(TweenTest, TweensDieWithTheirOwnerWithoutCallbacksOrSetterCalls) {
    int callbacks = 0;
    // Completing everything in the frame of the destruction must not run the dead owner's callbacks.
    auto& doomed = GameObject::Create("doomed");
    Tweens::DelayedCall(1.0f, [&] { ++callbacks; }).SetId(doomed);
    // No identifier is set here; the transform being scaled is enough to tie the tween to its
    // object.
    Tweens::Scale(doomed.GetTransform(), 2.0f, 1.0f).OnComplete([&] { ++callbacks; });
    GameObject::DestroyImmediate(doomed);
    // Both are still counted as reached, although completing them is asked for and must run
    // nothing.
    EXPECT_EQ(Tweens::KillAll(true), 2);
    EXPECT_EQ(callbacks, 0);

    auto& go = GameObject::Create("mover");
    auto& owner = go.AddComponent<Counter>();
    int setterAfterDeath = 0;
    bool dead = false;
    // The kill callback is counted as well: the death of the owner is a silent end, not an
    // ordinary kill.
    Tweens::Move(go.GetTransform(), Vector3(10, 0, 0), 1.0f).OnComplete([&] { ++callbacks; }).OnKill([&] {
        ++callbacks;
    });
    Tweens::To([] { return 0.0f; }, [&](float) { setterAfterDeath += dead ? 1 : 0; }, 1.0f, 1.0f)
        .SetId(owner)
        .OnKill([&] { ++callbacks; });
    Tweens::Sequence().AppendInterval(0.5f).AppendCallback([&] { ++callbacks; }).SetId(owner);
    engine.Tick(0.1f);
    EXPECT_GT(go.GetTransform().Position().x, 0.0f);
    GameObject::Destroy(go);
    engine.Tick(0.1f);
    // Set after the tick that follows Destroy, so writes made during that tick are not counted
    // against the tween.
    dead = true;
    engine.RunFrames(120);
    EXPECT_EQ(setterAfterDeath, 0);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, TargetDestroyedDuringThePassIsNeverWrittenAgain) {
    auto& victim = GameObject::Create("victim");
    Ref<GameObject> ref(&victim);
    int writesAfterDeath = 0;
    float driver = 0.0f;
    // The first tween destroys the victim at once; the second, later in the same pass, targets it.
    Float(driver, 1.0f, 1.0f).OnUpdate([&] {
        if (ref) {
            GameObject::DestroyImmediate(*ref);
        }
    });
    // The setter counts a write only when the victim is already gone. SetTarget is what ties this
    // otherwise free-standing tween to the object.
    Tweens::To([] { return 0.0f; }, [&](float) { writesAfterDeath += ref ? 0 : 1; }, 1.0f, 1.0f)
        .SetTarget(victim);
    Tweens::Scale(victim.GetTransform(), 2.0f, 1.0f);
    engine.RunFrames(3);
    EXPECT_EQ(writesAfterDeath, 0);
    // The driver alone is left; both tweens on the victim have been dropped.
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensSafely) {
    float self = 0.0f;
    float victim = 0.0f;
    float spawned = 0.0f;
    int selfKills = 0;
    Tween victimTween;
    Tween spawnedTween;
    Tween selfTween;
    // The victim comes later in the pass than the tween that kills it.
    selfTween = Float(self, 1.0f, 1.0f).OnUpdate([&] {
        selfTween.Kill();
        victimTween.Kill();
        spawnedTween = Float(spawned, 1.0f, 1.0f);
    });
    selfTween.OnKill([&] { ++selfKills; });
    victimTween = Float(victim, 1.0f, 1.0f);
    engine.Tick(0.25f);
    // The update callback comes after the value is written, so the tween keeps the step in which
    // it killed itself.
    EXPECT_FLOAT_EQ(self, 0.25f);
    // Killed before its turn in the pass, the victim was never written.
    EXPECT_FLOAT_EQ(victim, 0.0f);
    EXPECT_EQ(selfKills, 1);
    // A tween made inside the pass waits for the next pass.
    EXPECT_FLOAT_EQ(spawned, 0.0f);
    EXPECT_TRUE(spawnedTween.IsActive());
    engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(spawned, 0.25f);
    EXPECT_FLOAT_EQ(self, 0.25f);

    // One made in Update joins the same frame's pass; one made in its own completion runs next pass.
    auto& maker = GameObject::Create("maker").AddComponent<Counter>();
    float fromUpdate = 0.0f;
    // The check on the count makes one tween in the first Update and none in later frames.
    maker.onUpdate = [&] {
        if (maker.updates == 1) {
            Float(fromUpdate, 1.0f, 1.0f);
        }
    };
    engine.Tick(0.25f);
    // Update comes before the tween pass, so the new tween already gets this frame's 0.25 s.
    EXPECT_FLOAT_EQ(fromUpdate, 0.25f);

    float chained = 0.0f;
    // Starts a tween from inside a completion callback, and that tween's own completion kills
    // everything while the pass is still running.
    Tweens::DelayedCall(0.25f, [&] { Float(chained, 1.0f, 1.0f).OnComplete([&] { Tweens::KillAll(); }); });
    engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(chained, 0.0f);
    // The chained tween missed the pass that created it, so it needs four full ticks of its own.
    engine.RunFrames(4, 0.25f);
    EXPECT_FLOAT_EQ(chained, 1.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, CurveEasingAndNamedEasing) {
    float curved = 0.0f;
    float named = 0.0f;
    float byDefault = 0.0f;
    Tweens::To([&] { return curved; }, [&](float v) { curved = v; }, 10.0f, 1.0f)
        .SetEase(AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f));
    Tweens::To([&] { return named; }, [&](float v) { named = v; }, 10.0f, 1.0f).SetEase(Ease::InQuad);
    Tweens::To([&] { return byDefault; }, [&](float v) { byDefault = v; }, 10.0f, 1.0f);
    engine.Tick(0.25f);
    // The curve gives 3t² - 2t³, which is 0.15625 at t = 0.25.
    EXPECT_FLOAT_EQ(curved, 1.5625f);
    // 0.25 squared is 0.0625, times 10.
    EXPECT_FLOAT_EQ(named, 0.625f);
    // The default ease slows towards the end: 1 - 0.75² is 0.4375.
    EXPECT_FLOAT_EQ(byDefault, 4.375f);
}

TEST_F(TweenTest, FixedTweensAdvancePerPhysicsStepInsideTheStep) {
    float value = 0.0f;
    int outsideStep = 0;
    Tweens::To([&] { return value; },
               [&](float v) {
                   value = v;
                   outsideStep += Time::InFixedStep() ? 0 : 1;
               },
               1.0f, 0.1f)
        .SetEase(Ease::Linear)
        .SetUpdate(UpdateType::Fixed);
    // 0.05 s holds two steps of 0.02 s, or 0.04 s of a 0.1 s tween, and 0.01 s is carried over.
    engine.Tick(0.05f);
    EXPECT_NEAR(value, 0.4f, 1e-5f);
    // The carried 0.01 s and this one make up a third step; the next tick again leaves too little
    // for a step, so the value stays.
    engine.Tick(0.01f);
    EXPECT_NEAR(value, 0.6f, 1e-5f);
    engine.Tick(0.01f);
    EXPECT_NEAR(value, 0.6f, 1e-5f);
    EXPECT_EQ(outsideStep, 0);
}

TEST_F(TweenTest, TransformMovesRotationsAndScales) {
    auto& go = GameObject::Create("t");
    Transform& t = go.GetTransform();
    t.SetPosition(Vector3(1, 2, 3));
    Tweens::MoveX(t, 5.0f, 1.0f).SetEase(Ease::Linear);
    // A second tween on the same transform: each may change its own axis only, or one would
    // overwrite the other's progress. Halfway, x is 3, y is 4 and z is untouched.
    Tweens::MoveY(t, 6.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::Scale(t, 3.0f, 1.0f).SetEase(Ease::Linear);
    engine.Tick(0.5f);
    EXPECT_FLOAT_EQ(t.Position().x, 3.0f);
    EXPECT_FLOAT_EQ(t.Position().y, 4.0f);
    EXPECT_FLOAT_EQ(t.Position().z, 3.0f);
    EXPECT_FLOAT_EQ(t.LocalScale().y, 2.0f);

    // Fast turns the short way (-90 degrees), FastBeyond360 runs the angles (+270 degrees).
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b");
    Tweens::Rotate(a.GetTransform(), Vector3(0, 270, 0), 1.0f).SetEase(Ease::Linear);
    Tweens::Rotate(b.GetTransform(), Vector3(0, 270, 0), 1.0f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear);
    engine.Tick(0.5f);
    // Half of -90 degrees is -45, which reads as 315; the other object has turned half of 270,
    // which is 135. At the end both ways lead to the same orientation.
    EXPECT_NEAR(a.GetTransform().EulerAngles().y, 315.0f, 1e-3f);
    EXPECT_NEAR(b.GetTransform().EulerAngles().y, 135.0f, 1e-3f);
    engine.Tick(0.5f);
    EXPECT_NEAR(AngleBetween(a.GetTransform().Rotation(), EulerDegrees(0, 270, 0)), 0.0f, 1e-2f);

    // From jumps to the given value at once and comes back to where the object stood.
    auto& c = GameObject::Create("c");
    c.GetTransform().SetLocalPosition(Vector3(0, 0, 4));
    Tweens::LocalMove(c.GetTransform(), Vector3(0, 0, 8), 1.0f).SetEase(Ease::Linear).From();
    EXPECT_FLOAT_EQ(c.GetTransform().LocalPosition().z, 8.0f);
    engine.Tick(0.25f);
    // Moving from 8 back to 4, a quarter of the way is 7.
    EXPECT_FLOAT_EQ(c.GetTransform().LocalPosition().z, 7.0f);
    // A relative end value is added to the current one, here 0 + 2. It runs beside the z move, so
    // it too must leave the other axis alone.
    Tweens::LocalMoveY(c.GetTransform(), 2.0f, 1.0f).SetRelative().SetEase(Ease::Linear);
    engine.Tick(0.5f);
    EXPECT_FLOAT_EQ(c.GetTransform().LocalPosition().y, 1.0f);
}

TEST_F(TweenTest, DelayPauseGotoAndRestart) {
    float value = 0.0f;
    int completed = 0;
    // Without auto-kill the tween stays alive after completing, which the later Restart needs.
    Tween t = Float(value, 4.0f, 1.0f).SetDelay(0.5f).SetAutoKill(false).OnComplete([&] { ++completed; });
    engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(value, 0.0f);
    engine.Tick(0.5f);
    // 0.75 s have passed and 0.5 s of them were delay, so a quarter of the way to 4 is done.
    EXPECT_FLOAT_EQ(value, 1.0f);
    t.Pause();
    engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FALSE(t.IsPlaying());
    // The position does not include the delay: 0.5 s into the one-second move is a value of 2. It
    // is applied at once, even while paused.
    t.Goto(0.5f);
    EXPECT_FLOAT_EQ(value, 2.0f);
    t.Play();
    engine.RunFrames(2, 0.25f);
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    t.Restart();
    EXPECT_FLOAT_EQ(value, 0.0f);
    engine.Tick(0.75f);
    // Restart brings the delay back: 0.75 s again give just 0.25 s of movement.
    EXPECT_FLOAT_EQ(value, 1.0f);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    // Every call on a dead handle is harmless.
    t.Pause();
    t.Complete();
    t.SetEase(Ease::InBack).OnComplete([] {});
    EXPECT_FLOAT_EQ(t.Duration(), 0.0f);
    // Neither Restart nor Complete on the dead handle has added a completion.
    EXPECT_EQ(completed, 1);

    // A restarted sequence fires its callbacks again, the one at 0 included.
    int atStart = 0;
    int atEnd = 0;
    Tween seq = Tweens::Sequence()
                    .InsertCallback(0.0f, [&] { ++atStart; })
                    .AppendInterval(0.5f)
                    .AppendCallback([&] { ++atEnd; })
                    .SetAutoKill(false);
    // Runs to 0.75 s, past the end at 0.5 s, to show that a finished sequence kept alive does not
    // fire again by itself.
    engine.RunFrames(3, 0.25f);
    EXPECT_EQ(atStart, 1);
    EXPECT_EQ(atEnd, 1);
    seq.Restart();
    engine.RunFrames(3, 0.25f);
    EXPECT_EQ(atStart, 2);
    EXPECT_EQ(atEnd, 2);
}
