/*
 * Drives a `PlayerAnimation` through its cycle of standing behind the ball, running up along a
 * bent path, kicking and, if asked, running back. The usual order is `MakeKicker`,
 * `ChangeBallPosition`, `StartMoveAnimation`, then `Frames` to advance time. Kick and end-of-run
 * events reach the kicker through the `PlayerAnimationEvent` on the model, either from the playing
 * clip or from a test calling the relay by hand. Positions are compared with points computed from
 * the same settings, and the last tests check how those settings are loaded and refused.
 */
#include "characters/PlayerAnimation.h"

#include "ball/Ball.h"
#include "ball/BallSettings.h"
#include "characters/HumanoidClips.h"
#include "characters/HumanoidRig.h"
#include "characters/PlayerAnimationEvent.h"
#include "characters/PlayerAnimationSettings.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/SettingsMutations.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Vector3;

namespace {

// Compares by distance, so one tolerance covers all three axes, and prints the actual point on
// failure.
void ExpectAt(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(glm::length(actual - expected), 0.0f, 1e-4f)
        << actual.x << " " << actual.y << " " << actual.z;
}

/// A kicker with hand-picked values and a skin model wired through `SetHumanModel`; the model is its
/// own object unless `childModel`, so a test can destroy the kicker and still drive the relay.
class PlayerAnimationTest : public ::testing::Test {
protected:
    // The run-up of 0.8 s takes 16 of these frames and the run back of 0.5 s takes 10; the frame
    // counts in the tests rest on this.
    static constexpr float FRAME = 0.05f;
    static constexpr Vector3 BALL{1.0f, 0.11f, 4.0f};

    PlayerAnimationTest() {
        settings.yPosition = 0.0f;
        settings.xOffset = -1.0f;
        settings.zOffset = -2.0f;
        settings.endXOffset = -0.2f;
        settings.endZOffset = -0.4f;
        settings.moveTime = 0.8f;
        // Rises to 0.75 at the middle and ends at 1: the path bends by curveScale × 0.25 half-way.
        settings.playerMoveAnimationCurve = engine::AnimationCurve(
            {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.75f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
        // With the 0.25 above, the path is pushed out by 2 × 0.25 = 0.5 half-way.
        settings.curveScale = 2.0f;
        settings.moveOnStartPlaceAnimationInfo.duration = 0.5f;
        settings.moveOnStartPlaceAnimationInfo.curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    }

    // The scale is set through a static function, not on this fixture's engine, so it is put back
    // here even if a test ends early while time is frozen.
    ~PlayerAnimationTest() override { engine::Time::SetTimeScale(1.0f); }

    // Hands `settings` to the kicker, so a test that wants other values must change them before
    // this call. Calling it again replaces both `kicker` and `model`.
    PlayerAnimation& MakeKicker(bool childModel = true) {
        GameObject& go = GameObject::Create("Player");
        // Kept inactive until the settings are in place, so the component is not activated without
        // them.
        go.SetActive(false);
        kicker = &go.AddComponent<PlayerAnimation>();
        kicker->SetSettings(settings);
        go.SetActive(true);
        model = &HumanoidRig::Build(RigPalette::Home(), "Kicker");
        if (childModel) {
            model->GetTransform().SetParent(&go.GetTransform(), false);
        }
        kicker->SetHumanModel(*model);
        return *kicker;
    }

    engine::Animator& ModelAnimator() const { return *model->GetComponent<engine::Animator>(); }
    PlayerAnimationEvent& Relay() const { return *model->GetComponent<PlayerAnimationEvent>(); }
    Vector3 Position() const { return kicker->GetTransform().Position(); }
    // The height comes from the settings, not from the ball: with the values above this is (0, 0,
    // 2), although the ball lies at y = 0.11.
    Vector3 Stand() const {
        return {BALL.x + settings.xOffset, settings.yPosition, BALL.z + settings.zOffset};
    }
    // With the values above this is (0.8, 0, 3.6), just short of the ball.
    Vector3 End() const {
        return {BALL.x + settings.endXOffset, settings.yPosition, BALL.z + settings.endZOffset};
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Tick(FRAME);
        }
    }
    /// Frames until the run-up is over.
    void FinishRunUp() { Frames(static_cast<int>(settings.moveTime / FRAME) + 2); }

    engine::Engine engine;
    PlayerAnimationSettings settings;
    // Both pointers stay null until `MakeKicker` runs, so the helpers above can only be called
    // after it. They do not own the objects and dangle once these are destroyed.
    PlayerAnimation* kicker = nullptr;
    GameObject* model = nullptr;
};

}

TEST_F(PlayerAnimationTest, TheKickerStandsBehindTheBallAndRunsUpAlongTheBentPath) {
    PlayerAnimation& k = MakeKicker();
    // Aiming is begun first so that the check below shows `ChangeBallPosition` ending it.
    k.AimingUpdate();
    k.ChangeBallPosition(BALL);
    ExpectAt(Position(), Stand());
    EXPECT_FALSE(k.IsAimingStarted());
    // Checked before a frame runs, while the trigger still waits for the animator.
    EXPECT_TRUE(ModelAnimator().IsTriggerSet(PlayerAnimation::IDLE_HIT_TRIGGER));
    Frames(2);

    k.StartMoveAnimation([] {});
    EXPECT_TRUE(k.IsNeedMoveOnCurve());
    EXPECT_FALSE(ModelAnimator().IsTriggerSet(PlayerAnimation::IDLE_HIT_TRIGGER));
    EXPECT_TRUE(ModelAnimator().IsTriggerSet(PlayerAnimation::HIT_TRIGGER));

    Frames(8); // 0.4 s of 0.8: half-way, where the curve stands 0.25 above the straight line
    // The midpoint (0.4, 0, 2.8) plus a bend of 0.5 along z gives (0.4, 0, 3.3).
    const Vector3 half =
        Stand() + (End() - Stand()) * 0.5f + Vector3(0.0f, 0.0f, settings.curveScale * 0.25f);
    ExpectAt(Position(), half);
    EXPECT_TRUE(k.IsNeedMoveOnCurve());

    // Counts a full run-up again on top of the 8 frames already run, so the end is passed by a
    // wide margin and the kicker must stay there.
    FinishRunUp();
    EXPECT_FALSE(k.IsNeedMoveOnCurve());
    ExpectAt(Position(), End());
}

TEST_F(PlayerAnimationTest, ARunUpShorterThanOneFrameEndsExactlyAtTheEndPoint) {
    // The run-up lasts 0.0125 s, so a single frame covers four times its length; without a limit
    // on progress the kicker would overshoot.
    settings.moveTime = FRAME / 4.0f;
    PlayerAnimation& k = MakeKicker();
    k.ChangeBallPosition(BALL);
    k.StartMoveAnimation([] {});
    Frames(1);
    EXPECT_FALSE(k.IsNeedMoveOnCurve());
    ExpectAt(Position(), End());
}

TEST_F(PlayerAnimationTest, TimeScaleZeroFreezesTheRunUpAndTheKick) {
    PlayerAnimation& k = MakeKicker();
    k.ChangeBallPosition(BALL);
    int hits = 0;
    k.StartMoveAnimation([&hits] { ++hits; });
    // 0.2 s of the 0.8 s, so the freeze catches him on the way and before the hit.
    Frames(4);
    const Vector3 held = Position();
    engine::Time::SetTimeScale(0.0f);
    // Three seconds of ticks, more than enough to finish both run-up and kick if either ignored
    // the time scale.
    Frames(60);
    ExpectAt(Position(), held);
    EXPECT_TRUE(k.IsNeedMoveOnCurve());
    EXPECT_EQ(hits, 0);
    engine::Time::SetTimeScale(1.0f);
    Frames(60);
    ExpectAt(Position(), End());
    EXPECT_EQ(hits, 1);
}

/// The kick through the real clip and a real ball.
class KickerShotTest : public PlayerAnimationTest {
protected:
    KickerShotTest() {
        engine.AddSystem<engine::PhysicsWorld>();
        engine.AddSystem<engine::Resources>();
        std::optional<BallSettings> loaded = BallSettings::Load();
        // ASSERT cannot be used in a constructor, so the failure is recorded here and the test
        // below keeps the default settings instead of reading an empty optional.
        EXPECT_TRUE(loaded.has_value());
        if (loaded) {
            ballSettings = *loaded;
        }
        // `OnShot` belongs to the class and not to one ball, so the count covers a shot by
        // whichever ball fires. The handler captures the fixture, which is why the connection is
        // kept beside the counter.
        shots = Ball::OnShot.Subscribe([this] { ++shotCount; });
        curve.offsetForSecond = Vector3(-2.0f, 0.0f, 5.0f);
        curve.offsetForThird = Vector3(0.5f, 0.0f, 10.0f);
        curve.yOffsetEnd = 1.5f;
    }

    BallSettings ballSettings;
    BezieCurve curve;
    int shotCount = 0;
    engine::Connection shots;
};

TEST_F(KickerShotTest, TheBallIsKickedOnceAtTheHitFrameWithTheCurveOfTheRunUp) {
    Ball& ball = Ball::Create(ballSettings, BALL);
    PlayerAnimation& k = MakeKicker();
    Relay().OnHit(); // a hit before any run-up kicks nothing
    EXPECT_EQ(shotCount, 0);
    k.ChangeBallPosition(BALL);
    Frames(2);

    BezieCurve given = curve;
    // The curve is captured by value, while the ball is captured by reference and has to outlive
    // the kick.
    k.StartMoveAnimation([&ball, given] { ball.Shot(given); });
    const int hitFrames = static_cast<int>(HumanoidClips::KICK_HIT_TIME / FRAME);
    // Stops two frames short of the hit time, leaving room for rounding, to show that the ball is
    // not kicked early.
    Frames(hitFrames - 2);
    EXPECT_EQ(shotCount, 0);
    EXPECT_EQ(ball.BallPhysics()->CurrentBallState(), BallState::PrepareShot);

    int frames = 0;
    // Goes frame by frame to read the state right at the shot; the limit of 40 frames, or 2 s,
    // ends the loop if no kick comes.
    while (shotCount == 0 && frames < 40) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(shotCount, 1);
    EXPECT_EQ(ModelAnimator().CurrentStateName(), "Hit");
    const BallPhysics::BezieCurveInfo& info = ball.BallPhysics()->CurrentBezieCurveInfo();
    // Only differences from the first point are compared, so the check does not depend on where
    // the curve starts.
    ExpectAt(info.secondPoint - info.firstPoint, given.offsetForSecond);
    ExpectAt(info.thirdPoint - info.firstPoint, given.offsetForThird);
    EXPECT_FLOAT_EQ(info.yOffset, given.yOffsetEnd);

    Frames(40);
    // The kick callback is used up by the first hit, so a late event must not shoot again.
    Relay().OnHit();
    EXPECT_EQ(shotCount, 1);
}

TEST_F(PlayerAnimationTest, OnARegularLevelTheKickerStaysAtTheEndOfHisRunUp) {
    PlayerAnimation& k = MakeKicker();
    k.ChangeBallPosition(BALL);
    // No `SetRunAfterHit` call comes before this, and that alone makes it a regular level: the end
    // of the clip then starts no run back.
    k.StartMoveAnimation([] {});
    Frames(60); // the clip has long reported its end
    ExpectAt(Position(), End());
    EXPECT_FALSE(engine::Tweens::IsTweening(k));
    EXPECT_FALSE(ModelAnimator().IsTriggerSet(PlayerAnimation::RUN_BACK_TRIGGER));
    EXPECT_EQ(ModelAnimator().CurrentStateName(), "Hit");
}

TEST_F(PlayerAnimationTest, OnABonusLevelHeRunsBackAfterTheKickAndThenReportsIt) {
    PlayerAnimation& k = MakeKicker();
    int arrived = 0;
    k.SetRunAfterHit([&arrived] { ++arrived; });
    k.ChangeBallPosition(BALL);
    k.StartMoveAnimation([] {});
    FinishRunUp();
    ExpectAt(Position(), End());
    EXPECT_FALSE(engine::Tweens::IsTweening(k));

    // Raised by hand instead of waiting for the clip, so the run back starts at a known moment and
    // its frames can be counted.
    Relay().OnRunEnded();
    EXPECT_TRUE(ModelAnimator().IsTriggerSet(PlayerAnimation::RUN_BACK_TRIGGER));
    EXPECT_TRUE(engine::Tweens::IsTweening(k));
    Frames(1);
    EXPECT_EQ(ModelAnimator().CurrentStateName(), "RunBack");
    Frames(4); // 0.25 s of the 0.5 s linear run back
    // Frame 1 plus these 4 make 0.25 s. The run back is straight, so half-way is the plain
    // midpoint (0.4, 0, 2.8).
    ExpectAt(Position(), (End() + Stand()) * 0.5f);
    EXPECT_EQ(arrived, 0);
    // Eleven frames in all, one more than the 0.5 s needs, to absorb rounding.
    Frames(6);
    ExpectAt(Position(), Stand());
    EXPECT_EQ(arrived, 1);
    Frames(1);
    EXPECT_EQ(ModelAnimator().CurrentStateName(), "IdleHit");
    EXPECT_EQ(arrived, 1);
}

TEST_F(PlayerAnimationTest, DestroyingTheKickerMidRunUpOrMidRunBackIsSafe) {
    for (bool runBack : {false, true}) {
        SCOPED_TRACE(runBack ? "mid run back" : "mid run-up");
        // The model is not a child here, so it outlives the kicker and its clip can go on sending
        // events.
        PlayerAnimation& k = MakeKicker(false);
        int hits = 0;
        int arrived = 0;
        k.SetRunAfterHit([&arrived] { ++arrived; });
        k.ChangeBallPosition(BALL);
        k.StartMoveAnimation([&hits] { ++hits; });
        Frames(4);
        if (runBack) {
            Relay().OnRunEnded();
            Frames(2);
        }
        // Unlike the plain reference `k`, this handle can still be asked after the object is gone,
        // and then gives null.
        engine::Ref<PlayerAnimation> gone(&k);
        GameObject::Destroy(k.GetGameObject());
        Frames(1);
        EXPECT_EQ(gone.Get(), nullptr);
        // A tween left running would go on moving a destroyed kicker.
        EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
        Relay().OnHit();
        Relay().OnRunEnded();
        // Lets the orphaned model play on past the hit time, so events from the clip are covered
        // as well as the two raised by hand.
        Frames(40);
        EXPECT_EQ(hits, 0);
        EXPECT_EQ(arrived, 0);
        GameObject::Destroy(*model);
        Frames(1);
    }
}

TEST(PlayerAnimationSettingsTest, TheShippedFileLoads) {
    std::optional<PlayerAnimationSettings> loaded = PlayerAnimationSettings::Load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_GT(loaded->moveTime, 0.0f);
    // The bend is the curve's height above the straight line, so a curve that ends at 1 brings the
    // kicker exactly to the end point.
    EXPECT_NEAR(loaded->playerMoveAnimationCurve.Evaluate(1.0f), 1.0f, 1e-6f);
}

TEST(PlayerAnimationSettingsTest, BadValuesAreRefusedNamingFileFieldAndValue) {
    // Has to be valid as it stands, so that a refusal below can only come from the one value
    // changed.
    const nlohmann::json good = nlohmann::json::parse(R"({
        "yPosition": 0, "xOffset": -1, "zOffset": -2, "endXOffset": 0, "endZOffset": -0.3, "moveTime": 0.9,
        "playerMoveAnimationCurve": [{"time": 0, "value": 0}, {"time": 1, "value": 1}], "curveScale": 1,
        "moveOnStartPlaceAnimationInfo": {"duration": 0.5, "curve": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}
    })");
    // The rows pair a JSON path and a bad value with the field name the error must mention. They
    // cover a zero or negative time, a wrong type, a removed field, a curve with a single key and
    // an unknown field.
    test_support::ExpectEachMutationRefused(
        good, "kicker.json",
        {
            {"/moveTime", 0, "playerAnimation.moveTime"},
            {"/moveTime", "fast", "playerAnimation.moveTime"},
            {"/curveScale", test_support::SettingsMutation::Removed(), "playerAnimation.curveScale"},
            {"/playerMoveAnimationCurve", nlohmann::json::array({{{"time", 0}, {"value", 0}}}),
             "playerAnimation.playerMoveAnimationCurve"},
            {"/moveOnStartPlaceAnimationInfo/duration", -1,
             "playerAnimation.moveOnStartPlaceAnimationInfo.duration"},
            {"/runSpeed", 3, "playerAnimation.runSpeed"},
        },
        [](const nlohmann::json& document, std::vector<std::string>& errors) {
            return PlayerAnimationSettings::Parse(document, "kicker.json", errors).has_value();
        });
}
