/*
 * Checks how the camera moves with the ball between shots. A new level cuts the camera to the ball
 * plus an offset at once, while the next stage of a level starts a tweened glide there; both pass
 * through PrepareShot and end in Follow. The fixture records the state changes as pairs of
 * previous and current, and ticks the engine in fixed frames so that a glide's progress can be
 * counted. Tests clear the recorded changes after the set-up steps they do not want to judge.
 */
#include "ball/CameraFollower.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tweens.h"
#include "engine/render/Camera.h"
#include "support/SettingsMutations.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

using engine::GameObject;
using engine::Vector3;

namespace {

using Change = std::pair<CameraState, CameraState>;

class CameraFollowerTest : public ::testing::Test {
protected:
    static constexpr Vector3 OFFSET{0.0f, 2.0f, -3.0f};
    static constexpr Vector3 BONUS_OFFSET{0.0f, 4.0f, -6.0f};
    static constexpr float DURATION = 1.0f;
    static constexpr float FRAME = 0.1f;

    CameraFollowerTest() {
        ball = &GameObject::Create("ball");
        follower = &MakeCamera();
        follower->SetFollowTransform(ball->GetTransform());
        listening = CameraFollower::OnCameraStateChanged.Subscribe(
            [this](CameraState previous, CameraState current) { changes.emplace_back(previous, current); });
    }

    // The object stays inactive until the follower has its settings, so it starts with the test's
    // offsets and duration. The linear curve makes the progress of a glide equal to the share of
    // time passed.
    CameraFollower& MakeCamera() {
        GameObject& go = GameObject::Create("Main Camera");
        go.SetTag("MainCamera");
        go.SetActive(false);
        go.AddComponent<engine::Camera>();
        CameraFollower& f = go.AddComponent<CameraFollower>();
        CameraFollowerSettings s;
        s.offset = OFFSET;
        s.bonusLevelOffset = BONUS_OFFSET;
        s.newLevelDuration = DURATION;
        s.newLevelCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        f.SetSettings(s);
        go.SetActive(true);
        return f;
    }

    Vector3 CameraPosition() const { return follower->GetTransform().Position(); }

    // With frames of 0.1 s and a duration of 1 s a glide takes ten steps, plus the frame before
    // its first step: eleven frames from the signal to arrival.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Tick(FRAME);
        }
    }

    static void ExpectAt(const Vector3& actual, const Vector3& expected) {
        EXPECT_NEAR(glm::length(actual - expected), 0.0f, 1e-4f)
            << actual.x << " " << actual.y << " " << actual.z;
    }

    engine::Engine engine;
    GameObject* ball = nullptr;
    CameraFollower* follower = nullptr;
    std::vector<Change> changes;
    engine::Connection listening;
};

// No frame is ticked here: both state changes and the move happen inside the call, and no tween is
// left behind.
TEST_F(CameraFollowerTest, ANewLevelCutsToTheBallAndReportsBothStatesAtOnce) {
    EXPECT_EQ(follower->State(), CameraState::None);
    ball->GetTransform().SetPosition(Vector3(5.0f, 0.0f, 10.0f));
    follower->HandleLevelCreated(false);

    ExpectAt(CameraPosition(), Vector3(5.0f, 0.0f, 10.0f) + OFFSET);
    EXPECT_EQ(follower->State(), CameraState::Follow);
    EXPECT_EQ(changes, (std::vector<Change>{{CameraState::None, CameraState::PrepareShot},
                                            {CameraState::PrepareShot, CameraState::Follow}}));
    EXPECT_FALSE(engine::Tweens::IsTweening(CameraFollower::NEW_LEVEL_MOVE_ID));
}

// The start is reported before the camera has moved. After six frames about five of the ten steps
// are done, hence the wide window around one half. After nine the glide is still under way, and
// after eleven it has arrived. The target is fixed when the glide starts.
TEST_F(CameraFollowerTest, TheGlideToTheNextStageReportsItsStartAndEndsOnTime) {
    follower->HandleLevelCreated(false);
    changes.clear();
    const Vector3 start = CameraPosition();
    ball->GetTransform().SetPosition(Vector3(0.0f, 0.0f, 20.0f));
    const Vector3 target = Vector3(0.0f, 0.0f, 20.0f) + OFFSET;

    follower->HandleNextStageReady();
    EXPECT_EQ(changes, (std::vector<Change>{{CameraState::Follow, CameraState::PrepareShot}}));
    ExpectAt(CameraPosition(), start);

    // The tween takes its first step in the frame after it was made.
    Frames(6);
    EXPECT_EQ(follower->State(), CameraState::PrepareShot);
    const float progress = glm::length(CameraPosition() - start) / glm::length(target - start);
    EXPECT_GT(progress, 0.35f);
    EXPECT_LT(progress, 0.65f);

    // The ball moving on does not move the target.
    ball->GetTransform().SetPosition(Vector3(0.0f, 0.0f, 40.0f));
    Frames(3);
    EXPECT_EQ(follower->State(), CameraState::PrepareShot);
    Frames(2);
    EXPECT_EQ(follower->State(), CameraState::Follow);
    ExpectAt(CameraPosition(), target);
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes.back(), Change(CameraState::PrepareShot, CameraState::Follow));
}

// A second signal does not aim the glide anew. Another next stage lets it run out, and ten more
// frames are plenty after the three already spent; a new level completes it within the call, so no
// frame is needed. In both cases the camera ends at the target of the first signal, not at the
// ball's new place, and one arrival is reported.
TEST_F(CameraFollowerTest, SignalsDuringAGlideFinishItAtItsOldTarget) {
    struct Case {
        const char* name;
        bool levelCreated;
        int framesToEnd;
    };
    for (const Case c : {Case{"next stage", false, 10}, Case{"new level", true, 0}}) {
        SCOPED_TRACE(c.name);
        follower->HandleLevelCreated(false);
        ball->GetTransform().SetPosition(Vector3(0.0f, 0.0f, 20.0f));
        follower->HandleNextStageReady();
        const Vector3 target = Vector3(0.0f, 0.0f, 20.0f) + OFFSET;
        Frames(3);
        changes.clear();

        ball->GetTransform().SetPosition(Vector3(9.0f, 0.0f, 50.0f));
        if (c.levelCreated) {
            follower->HandleLevelCreated(false);
        } else {
            follower->HandleNextStageReady();
        }
        Frames(c.framesToEnd);
        EXPECT_EQ(follower->State(), CameraState::Follow);
        ExpectAt(CameraPosition(), target);
        EXPECT_EQ(changes, (std::vector<Change>{{CameraState::PrepareShot, CameraState::Follow}}));
        EXPECT_EQ(engine::Tweens::Count(CameraFollower::NEW_LEVEL_MOVE_ID), 0);
    }
}

// The next stage signal does not say whether the level is a bonus one, so the follower has to
// remember the offset chosen when the level was created.
TEST_F(CameraFollowerTest, ABonusLevelKeepsItsOffsetUntilTheNextLevel) {
    follower->HandleLevelCreated(true);
    EXPECT_EQ(follower->CurrentOffset(), BONUS_OFFSET);
    ExpectAt(CameraPosition(), BONUS_OFFSET);

    ball->GetTransform().SetPosition(Vector3(0.0f, 0.0f, 20.0f));
    follower->HandleNextStageReady();
    Frames(11);
    ExpectAt(CameraPosition(), Vector3(0.0f, 0.0f, 20.0f) + BONUS_OFFSET);

    follower->HandleLevelCreated(false);
    EXPECT_EQ(follower->CurrentOffset(), OFFSET);
    ExpectAt(CameraPosition(), Vector3(0.0f, 0.0f, 20.0f) + OFFSET);
}

// The tween must go with the follower, whether the whole object or the component alone is
// destroyed. Fifteen frames are more than the glide had left, so an arrival reported by a leftover
// tween would show up in the changes.
TEST_F(CameraFollowerTest, DestroyingTheCameraOrItsFollowerMidGlideIsSafe) {
    for (const bool wholeObject : {true, false}) {
        SCOPED_TRACE(wholeObject ? "camera object" : "follower only");
        follower->HandleLevelCreated(false);
        ball->GetTransform().SetPosition(ball->GetTransform().Position() + Vector3(0.0f, 0.0f, 20.0f));
        follower->HandleNextStageReady();
        Frames(3);
        changes.clear();
        GameObject& camera = follower->GetGameObject();
        if (wholeObject) {
            GameObject::Destroy(camera);
        } else {
            GameObject::Destroy(*follower);
        }
        Frames(15);
        EXPECT_TRUE(changes.empty());
        EXPECT_EQ(engine::Tweens::Count(CameraFollower::NEW_LEVEL_MOVE_ID), 0);
        // The camera object outlives its follower in this case. It is removed by hand before
        // MakeCamera builds the next one with the same name and tag.
        if (!wholeObject) {
            GameObject::DestroyImmediate(camera);
        }
        follower = &MakeCamera();
        follower->SetFollowTransform(ball->GetTransform());
    }
}

// With the ball gone there is no target to glide to, yet the state must still reach Follow after
// the usual time. The fixture's ball pointer is dangling from here on and must not be used.
TEST_F(CameraFollowerTest, WithoutABallTheCameraStaysAndStillArrives) {
    GameObject::DestroyImmediate(*ball);
    follower->GetTransform().SetPosition(Vector3(1.0f, 2.0f, 3.0f));
    follower->HandleNextStageReady();
    Frames(11);
    EXPECT_EQ(follower->State(), CameraState::Follow);
    ExpectAt(CameraPosition(), Vector3(1.0f, 2.0f, 3.0f));
}

// The height on screen runs from 0 at the bottom to 1 at the top. The ball has to appear in the
// lowest third and the goal in the highest, both clear of the edges, and a positive z means the
// ball is in front of the camera. HandleLevelCreated cuts at once, so no frames are run.
TEST_F(CameraFollowerTest, TheShippedOffsetsFrameTheGoalHighAndTheBallLow) {
    std::optional<CameraFollowerSettings> shipped = CameraFollowerSettings::Load();
    ASSERT_TRUE(shipped);
    GameObject& go = GameObject::Create("Framed Camera");
    // The scene pitches the game camera 15 degrees down and draws a portrait screen.
    go.GetTransform().SetEulerAngles(Vector3(15.0f, 0.0f, 0.0f));
    engine::Camera& camera = go.AddComponent<engine::Camera>();
    camera.SetPixelSize(1080, 1920);
    CameraFollower& framed = go.AddComponent<CameraFollower>();
    framed.SetSettings(*shipped);
    framed.SetFollowTransform(ball->GetTransform());

    // A regular stage's goal mouth is about 13 m ahead of the ball, a bonus stage's about 17 m.
    for (const auto& [bonus, goalDistance] : {std::pair{false, 13.0f}, std::pair{true, 17.0f}}) {
        SCOPED_TRACE(bonus ? "bonus" : "regular");
        framed.HandleLevelCreated(bonus);
        const Vector3 ballOnScreen = camera.WorldToViewportPoint(ball->GetTransform().Position());
        const Vector3 goalOnScreen = camera.WorldToViewportPoint(Vector3(0.0f, 1.2f, goalDistance));
        EXPECT_GT(ballOnScreen.z, 0.0f);
        EXPECT_GT(ballOnScreen.y, 0.05f);
        EXPECT_LT(ballOnScreen.y, 1.0f / 3.0f);
        EXPECT_GT(goalOnScreen.y, 2.0f / 3.0f);
        EXPECT_LT(goalOnScreen.y, 0.95f);
    }
}

TEST(CameraFollowerSettingsTest, TheShippedFileLoadsAndBadValuesAreNamed) {
    std::optional<CameraFollowerSettings> shipped = CameraFollowerSettings::Load();
    ASSERT_TRUE(shipped);

    const nlohmann::json good = R"({"offset": [0, 2, -3], "bonusLevelOffset": [0, 3, -4],
        "newLevelDuration": 0.8, "newLevelCurve": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]})"_json;
    // A row holds the path of the value to replace, the bad value and the field name the error has
    // to mention. The rows cover a vector one number short, a wrong type, a negative duration, an
    // empty curve and a key that is not known.
    test_support::ExpectEachMutationRefused(
        good, "camera.json",
        {
            {"/offset", nlohmann::json::array({0, 1}), "offset"},
            {"/bonusLevelOffset", "up", "bonusLevelOffset"},
            {"/newLevelDuration", -0.5, "newLevelDuration"},
            {"/newLevelCurve", nlohmann::json::array(), "newLevelCurve"},
            {"/unknownField", 1, "unknownField"},
        },
        [](const nlohmann::json& document, std::vector<std::string>& errors) {
            return CameraFollowerSettings::Parse(document, "camera.json", errors).has_value();
        });
}

}
