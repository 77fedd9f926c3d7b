/*
 * Checks that bodies moved by MovingObstacle and CircularMovement are where their timing puts
 * them. Scenes are written as JSON text, built through ObstacleScene and stepped to chosen
 * moments, where position and rotation are compared with figures worked out by hand or with what
 * PositionAfter and RotationAfter foretold. Several scenes may run side by side on one clock, so
 * their samples are visited in rising time. The tolerances leave room for kinematic moves that
 * land a step after they are asked for.
 */
#include "characters/MovingObstacle.h"
#include "characters/CircularMovement.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "game/characters/ObstacleScene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace obstacle_test {
namespace {

// A box shuttling between From (x 0, yaw 0) and To (x 10, yaw 90): 1 s and a 0.5 s pause towards To,
// 2 s and a 0.25 s pause back, linear easing throughout.
std::string ShuttleText(bool isTo, bool isUseFromAsTo, bool withBody = true) {
    // Doubled braces are literal ones for fmt, and the three single pairs take the body reference
    // and the two flags, which fmt prints as true and false just as JSON needs. The body fragment
    // brings its own trailing comma, so leaving it out keeps the JSON valid.
    return fmt::format(R"({{"name": "Root", "children": [
      {{"name": "From", "transform": {{"position": [0, 0.5, 0]}}}},
      {{"name": "To", "transform": {{"position": [10, 0.5, 0], "rotation": [0, 90, 0]}}}},
      {{"name": "Mover", "transform": {{"position": [0, 0.5, 0]}},
       "components": [{{"type": "BoxCollider"}}, {{"type": "Rigidbody", "isKinematic": true}}]}},
      {{"name": "Obstacle", "components": [{{"type": "MovingObstacle", {}
        "toTransform": {{"ref": "To"}}, "fromTransfrom": {{"ref": "From"}}, "isTo": {}, "isUseFromAsTo": {},
        "toDuration": 1, "toDelay": 0.5, "fromDuration": 2, "fromDelay": 0.25}}]}}]}})",
                       withBody ? R"("movingTransform": {"ref": "Mover", "component": "Rigidbody"},)" : "",
                       isTo, isUseFromAsTo);
}

// Where the mover should be at a moment: seconds since the start, x, and yaw in degrees.
struct Sample {
    float time;
    float x;
    float yaw;
};

struct ShuttleCase {
    const char* name;
    bool isTo;
    bool isUseFromAsTo;
    std::vector<Sample> samples;
};

// Points at two separate objects of one scene and owns neither. The obstacle can therefore be
// destroyed while the mover is still read.
struct Shuttle {
    GameObject* mover = nullptr;
    MovingObstacle* obstacle = nullptr;

    float X() const { return mover->GetTransform().Position().x; }
    // Takes the yaw from the forward vector: (0, 0, 1) gives 0 and (1, 0, 0) gives 90, with a
    // range of -180 to 180.
    float Yaw() const {
        const Vector3 forward = mover->GetTransform().Forward();
        return glm::degrees(std::atan2(forward.x, forward.z));
    }
};

class MovingObstacleTest : public ObstacleScene {
protected:
    Shuttle BuildShuttle(bool isTo, bool isUseFromAsTo) {
        GameObject& root = Build(ShuttleText(isTo, isUseFromAsTo));
        return {&root.GetTransform().Find("Mover")->Owner(),
                root.GetTransform().Find("Obstacle")->Owner().GetComponent<MovingObstacle>()};
    }
};

TEST_F(MovingObstacleTest, LegsAndPausesFollowTheirOwnDurationsAndTheRotationAlwaysTakesTheToDuration) {
    // A delay is waited out before its own leg, except before the very first. At 1.75 the way back
    // has run 0.5 of its 2 s, so x is 7.5, while the rotation is half through its 1 s, so yaw is
    // 45. A cycle lasts 1 + 0.25 + 2 + 0.5 = 3.75 s, so 8.25 is 0.75 into the third one: x 7.5,
    // yaw 67.5.
    const std::vector<ShuttleCase> cases{
        // Out 0-1, pause to 1.25, back 1.25-3.25 (rotation done at 2.25), pause to 3.75, out again; the
        // third cycle keeps the same rhythm.
        {"separate way back",
         true,
         false,
         {{0.5f, 5, 45},
          {1.15f, 10, 90},
          {1.75f, 7.5f, 45},
          {2.5f, 3.75f, 0},
          {3.5f, 0, 0},
          {4.25f, 5, 45},
          {8.25f, 7.5f, 67.5f}}},
        // Both legs 1 s with 0.5 s pauses: out 0-1, back 1.5-2.5, out 3-4.
        {"way back as the way out",
         true,
         true,
         {{0.5f, 5, 45}, {1.25f, 10, 90}, {2.0f, 5, 45}, {2.75f, 0, 0}, {3.5f, 5, 45}, {9.5f, 5, 45}}},
        // Starts at To and goes back first: 2 s (rotation 1 s), pause 0.5, out 2.5-3.5.
        {"from the to-point",
         false,
         false,
         {{0.02f, 10, 90}, {0.5f, 7.5f, 45}, {1.5f, 2.5f, 0}, {2.25f, 0, 0}, {3.0f, 5, 45}}},
    };
    std::vector<Shuttle> shuttles;
    // Pairs a time with an id that packs case and sample: 204 is case 2, sample 4. This holds for
    // fewer than 100 samples per case.
    std::vector<std::pair<float, std::size_t>> order;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        shuttles.push_back(BuildShuttle(cases[i].isTo, cases[i].isUseFromAsTo));
        for (std::size_t k = 0; k < cases[i].samples.size(); ++k) {
            order.emplace_back(cases[i].samples[k].time, i * 100 + k);
        }
    }
    // Pairs sort by time first, so the clock shared by the three scenes moves forward through the
    // samples of them all.
    std::sort(order.begin(), order.end());
    for (const auto& [time, id] : order) {
        const ShuttleCase& c = cases[id / 100];
        const Shuttle& shuttle = shuttles[id / 100];
        StepTo(time);
        SCOPED_TRACE(fmt::format("{} at t = {}", c.name, time));
        // The fastest leg covers 10 units and 90 degrees in a second, so these tolerances forgive
        // roughly 0.035 and 0.044 s of lag.
        EXPECT_NEAR(shuttle.X(), c.samples[id % 100].x, 0.35f);
        EXPECT_NEAR(shuttle.Yaw(), c.samples[id % 100].yaw, 4.0f);
    }
}

TEST_F(MovingObstacleTest, WayBackPropertiesFollowTheToPointWhenToldTo) {
    MovingObstacle* obstacle = BuildShuttle(true, true).obstacle;
    EXPECT_FLOAT_EQ(obstacle->FromDuration(), 1.0f);
    EXPECT_FLOAT_EQ(obstacle->FromDelay(), 0.5f);
    // Compares addresses: the way back hands out the very curve of the way out and not a copy.
    EXPECT_EQ(&obstacle->FromAnimationCurve(), &obstacle->ToAnimationCurve());
    EXPECT_EQ(&obstacle->FromRotateAnimationCurve(), &obstacle->ToRotateAnimationCurve());
    // The flag is consulted on each call, so clearing it after the build brings back the
    // obstacle's own 2 and 0.25.
    obstacle->isUseFromAsTo = false;
    EXPECT_FLOAT_EQ(obstacle->FromDuration(), 2.0f);
    EXPECT_FLOAT_EQ(obstacle->FromDelay(), 0.25f);
}

// IsCurrentTo tells which leg comes next and not which one is running, so it is true before the
// first step and false once that leg has begun.
TEST_F(MovingObstacleTest, TheNextLegFlipsAsSoonAsALegStarts) {
    MovingObstacle* obstacle = BuildShuttle(true, false).obstacle;
    EXPECT_TRUE(obstacle->IsCurrentTo());
    Step();
    EXPECT_FALSE(obstacle->IsCurrentTo()) << "the leg to the to-point runs, the next one goes back";
    // The way back starts at 1 + 0.25 = 1.25, so shortly after it the next leg is the way out.
    StepTo(1.35f);
    EXPECT_TRUE(obstacle->IsCurrentTo());
    StepTo(4.0f);
    EXPECT_FALSE(obstacle->IsCurrentTo()) << "the second cycle's leg out has started";
    // The second way back starts at 3.75 + 1.25 = 5.0, just before this moment.
    StepTo(5.1f);
    EXPECT_TRUE(obstacle->IsCurrentTo());
}

// An obstacle with no body to move is accepted silently, unlike one that has a body but lacks an
// end point.
TEST_F(MovingObstacleTest, WithoutABodyNothingHappensAndNothingIsReported) {
    GameObject& root = Build(ShuttleText(true, false, false));
    MovingObstacle* obstacle = root.GetTransform().Find("Obstacle")->Owner().GetComponent<MovingObstacle>();
    Step(30);
    EXPECT_EQ(engine::Tweens::Count(*obstacle), 0);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(MovingObstacleTest, ABodyWithoutBothEndPointsStaysAndSaysWhy) {
    std::string text = ShuttleText(true, false);
    // 29 is the length of the searched text including its comma. The text must match ShuttleText
    // exactly, for replace throws when find has returned npos.
    text.replace(text.find(R"("toTransform": {"ref": "To"},)"), 29, "");
    GameObject& root = Build(text);
    GameObject& mover = root.GetTransform().Find("Mover")->Owner();
    Step(30);
    EXPECT_EQ(mover.GetTransform().Position(), Vector3(0, 0.5f, 0));
    // One line after 30 steps: the problem is reported once and not on each step.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors.front().find("Obstacle"), std::string::npos) << log.errors.front();
    EXPECT_NE(log.errors.front().find("toTransform"), std::string::npos) << log.errors.front();
}

// At 0.5 the body is on its way out and at 1.1 it waits between 1 and 1.25. Stopping has to cancel
// the waiting as well as the move, or the pause would end in a new leg.
TEST_F(MovingObstacleTest, StoppingOrDestroyingFreezesTheBodyInAMoveAndInAPause) {
    struct Case {
        const char* name;
        float at;
        bool destroy;
    };
    const std::vector<Case> cases{{"stopped in a move", 0.5f, false},
                                  {"stopped in a pause", 1.1f, false},
                                  {"destroyed in a move", 0.5f, true},
                                  {"destroyed in a pause", 1.1f, true}};
    std::vector<Shuttle> shuttles;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        shuttles.push_back(BuildShuttle(true, false));
    }
    std::vector<Vector3> frozen(cases.size());
    // These are the same literals as in the cases, so the exact float comparisons below are sound.
    for (float at : {0.5f, 1.1f}) {
        StepTo(at);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (cases[i].at != at) {
                continue;
            }
            if (cases[i].destroy) {
                // Destroys the object that holds the obstacle; the mover is a different object and
                // stays in the scene to be measured.
                GameObject::Destroy(shuttles[i].obstacle->GetGameObject());
            } else {
                shuttles[i].obstacle->StopMove();
                EXPECT_TRUE(shuttles[i].obstacle->IsStopped());
            }
        }
        // Lets a move that was already requested land before the resting place is noted.
        Step();
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (cases[i].at == at) {
                frozen[i] = shuttles[i].mover->GetTransform().Position();
            }
        }
    }
    // Longer than a pause or a leg needs, so a callback left alive would have moved the body by
    // now.
    Step(150);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(shuttles[i].mover->GetTransform().Position(), frozen[i]);
    }
}

// The forecasts are taken at one moment, before any further stepping, and then compared with where
// the bodies really go.
TEST_F(MovingObstacleTest, PositionAfterForetellsTheBodyAcrossLegsPausesAndLoops) {
    struct Case {
        const char* name;
        bool isTo;
        bool isUseFromAsTo;
    };
    const std::vector<Case> cases{{"separate way back", true, false},
                                  {"way back as the way out", true, true},
                                  {"from the to-point", false, false}};
    std::vector<Shuttle> shuttles;
    for (const Case& c : cases) {
        shuttles.push_back(BuildShuttle(c.isTo, c.isUseFromAsTo));
    }
    // Asked mid-leg, for moments in a move, in a pause, on the way back and loops later.
    StepTo(0.7f);
    // Counted from 0.7. In the first case 0.9 ahead is t = 1.6, 0.35 s into the way back, so x is
    // 8.25; 7.9 ahead is t = 8.6, in the pause of the third cycle at x 10.
    const std::vector<float> ahead{0.0f, 0.3f, 0.9f, 1.6f, 2.4f, 3.3f, 7.9f};
    std::vector<std::vector<std::pair<Vector3, engine::Quaternion>>> told(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        for (float seconds : ahead) {
            told[i].emplace_back(shuttles[i].obstacle->PositionAfter(seconds),
                                 shuttles[i].obstacle->RotationAfter(seconds));
        }
    }
    // Read from the clock because stepping goes in whole steps and may not land on 0.7 exactly.
    const float now = static_cast<float>(engine::Time::TimeSinceStart());
    for (std::size_t k = 0; k < ahead.size(); ++k) {
        StepTo(now + ahead[k]);
        // The kinematic move lands in the next simulation, so the body trails its target by a step.
        Step();
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(fmt::format("{}, {} s ahead", cases[i].name, ahead[k]));
            EXPECT_NEAR(glm::distance(shuttles[i].mover->GetTransform().Position(), told[i][k].first), 0.0f,
                        0.25f);
            EXPECT_LT(engine::AngleBetween(shuttles[i].mover->GetTransform().Rotation(), told[i][k].second),
                      5.0f);
        }
    }
    // Stopped, it stays where it stands.
    shuttles[0].obstacle->StopMove();
    Step();
    const Vector3 frozen = shuttles[0].mover->GetTransform().Position();
    EXPECT_NEAR(glm::distance(shuttles[0].obstacle->PositionAfter(2.0f), frozen), 0.0f, 1e-4f);
}

// The message must hold both the field and the refused value, so that a bad scene can be corrected
// from the log alone.
TEST_F(MovingObstacleTest, NegativeTimesAreRefusedAtLoad) {
    const std::string errors = Errors(
        R"({"name": "Bad", "components": [{"type": "MovingObstacle", "toDuration": 1, "fromDelay": -0.5}]})");
    EXPECT_NE(errors.find("fromDelay"), std::string::npos) << errors;
    EXPECT_NE(errors.find("-0.5"), std::string::npos) << errors;
}

// A kinematic box on the circle of radius 2 around the origin, starting at +z (90 degrees).
std::string CircleText(const std::string& extra, float yaw = 0.0f) {
    // The extra fields are appended after the last one, so a non-empty extra has to begin with a
    // comma. A full turn takes 4 s, which makes 90 degrees a second.
    return fmt::format(R"({{"name": "Root", "children": [
      {{"name": "Center"}},
      {{"name": "Body", "transform": {{"position": [0, 0.5, 2], "rotation": [0, {}, 0]}},
       "components": [{{"type": "BoxCollider", "size": [0.6, 1, 0.6]}}, {{"type": "Rigidbody", "isKinematic": true}},
                      {{"type": "CircularMovement", "center": {{"ref": "Center"}}, "radius": 2,
                        "angleDuration": 4 {}}}]}}]}})",
                       yaw, extra);
}

class CircularMovementTest : public ObstacleScene {
protected:
    // Points body at the newest circle, so a test that builds several has to remember the earlier
    // ones itself.
    CircularMovement& BuildCircle(const std::string& extra, float yaw = 0.0f) {
        GameObject& root = Build(CircleText(extra, yaw));
        body = &root.GetTransform().Find("Body")->Owner();
        return *body->GetComponent<CircularMovement>();
    }
    Vector3 At() const { return body->GetTransform().Position(); }

    GameObject* body = nullptr;
};

// Angles run from +x towards +z, with x as the cosine and z as the sine. From 90 degrees the body
// is at 180 after a second, near (-2, 0); from 0 it is at 90, near (0, 2).
TEST_F(CircularMovementTest, CirclesFromItsStartAngleKeepingItsHeightAndFacingAlongTheCircle) {
    struct Case {
        const char* name;
        std::string extra;
        float yaw;
        float offset;
        float begin;
    };
    const std::vector<Case> cases{
        {"from its own angle", "", 0.0f, 90.0f, 0.0f},
        {"from angle 0", R"(, "useBeginPosition": false)", 0.0f, 0.0f, 0.0f},
        {"facing along", R"(, "isNeedRotate": true)", 0.0f, 90.0f, 0.0f},
        {"facing along plus its yaw", R"(, "isNeedRotate": true, "useBeginAngle": true)", 30.0f, 90.0f,
         30.0f},
    };
    std::vector<std::pair<CircularMovement*, GameObject*>> circles;
    for (const Case& c : cases) {
        CircularMovement& circle = BuildCircle(c.extra, c.yaw);
        circles.emplace_back(&circle, body);
    }
    StepTo(1.0f);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        CircularMovement& circle = *circles[i].first;
        // At() reads through body, so it is pointed at the circle under test first.
        body = circles[i].second;
        EXPECT_FLOAT_EQ(circle.AngleOffset(), c.offset);
        EXPECT_FLOAT_EQ(circle.BeginAngle(), c.begin);
        // A quarter turn in a second, so the body is a quarter further round.
        EXPECT_NEAR(circle.CurrentAngleFactor(), 0.25f, 0.011f);
        EXPECT_NEAR(At().x, std::cos(glm::radians(c.offset + 90.0f)) * 2.0f, 0.15f);
        EXPECT_NEAR(At().z, std::sin(glm::radians(c.offset + 90.0f)) * 2.0f, 0.15f);
        EXPECT_FLOAT_EQ(At().y, 0.5f);
        if (c.extra.find("isNeedRotate") != std::string::npos) {
            // The yaw is negative because the circle's angle grows from +x to +z, while a growing
            // yaw turns +z towards +x.
            const engine::Quaternion expected =
                engine::EulerDegrees(0.0f, -circle.CurrentAngle() - c.begin, 0.0f);
            EXPECT_LT(engine::AngleBetween(body->GetTransform().Rotation(), expected), 3.0f);
        } else {
            // Without isNeedRotate the circling must leave the rotation from the scene alone.
            EXPECT_LT(
                engine::AngleBetween(body->GetTransform().Rotation(), engine::EulerDegrees(0, c.yaw, 0)),
                0.01f);
        }
    }
}

// The radius goes from 2 to 4 in one second and returns in the next, so it passes 3 at 0.5 and
// again at 1.5.
TEST_F(CircularMovementTest, DynamicRadiusSwingsOutAndBack) {
    CircularMovement& circle =
        BuildCircle(R"(, "useDynamicRadius": true, "maxRadius": 4, "maxRadiusDuration": 1)");
    EXPECT_FLOAT_EQ(circle.CurrentRadius(), 2.0f);
    StepTo(0.5f);
    EXPECT_NEAR(circle.CurrentRadius(), 3.0f, 0.06f);
    StepTo(1.0f);
    EXPECT_NEAR(circle.CurrentRadius(), 4.0f, 0.06f);
    StepTo(1.5f);
    EXPECT_NEAR(circle.CurrentRadius(), 3.0f, 0.06f);
    Step();
    // Leaves the height out, since the radius is measured in the ground plane.
    EXPECT_NEAR(glm::length(Vector3(At().x, 0, At().z)), circle.CurrentRadius(), 0.1f);
}

TEST_F(CircularMovementTest, PositionAfterForetellsTheTurnTheSwingAndTheFacing) {
    CircularMovement& circle = BuildCircle(
        R"(, "useDynamicRadius": true, "maxRadius": 3, "maxRadiusDuration": 1.5, "isNeedRotate": true)");
    StepTo(0.6f);
    // The last one is t = 7.0, past a full turn of 4 s and past two swings of 3 s out and back, so
    // the forecast has to wrap both.
    const std::vector<float> ahead{0.0f, 0.5f, 1.7f, 3.1f, 6.4f};
    std::vector<std::pair<Vector3, engine::Quaternion>> told;
    for (float seconds : ahead) {
        told.emplace_back(circle.PositionAfter(seconds), circle.RotationAfter(seconds));
    }
    const float now = static_cast<float>(engine::Time::TimeSinceStart());
    for (std::size_t k = 0; k < ahead.size(); ++k) {
        StepTo(now + ahead[k]);
        // The placement of a step uses the angle of the step before, and lands in the simulation.
        Step(2);
        SCOPED_TRACE(fmt::format("{} s ahead", ahead[k]));
        EXPECT_NEAR(glm::distance(At(), told[k].first), 0.0f, 0.25f);
        EXPECT_LT(engine::AngleBetween(body->GetTransform().Rotation(), told[k].second), 8.0f);
    }
}

TEST_F(CircularMovementTest, TheBallTouchingTheBodyStopsItForGoodWithoutReleasingIt) {
    CircularMovement& circle = BuildCircle("");
    Step();
    // Starts 1.5 away on the +z side and flies at the body at 12 a second, so contact comes well
    // within the 20 steps of the loop.
    Throw(At() + Vector3(0, 0, 1.5f), Vector3(0, 0, -12));
    for (int i = 0; i < 20 && circle.CanMove(); ++i) {
        Step();
    }
    ASSERT_FALSE(circle.CanMove());
    const Vector3 stopped = At();
    Step(60);
    EXPECT_EQ(At(), stopped);
    // The body stands still but is not handed to the physics, because isStopAfterCollision was not
    // set for this circle.
    EXPECT_TRUE(body->GetComponent<engine::Rigidbody>()->IsKinematic());
}

TEST_F(CircularMovementTest, TheBallEnteringItsTriggerReleasesTheBodyOnlyWhenToldTo) {
    for (bool release : {false, true}) {
        SCOPED_TRACE(release ? "isStopAfterCollision" : "kept");
        CircularMovement& circle = BuildCircle(release ? R"(, "isStopAfterCollision": true)" : "");
        auto& trigger = body->AddComponent<engine::SphereCollider>();
        trigger.SetIsTrigger(true);
        trigger.SetRadius(1.0f);
        // The ball rests far outside the trigger's radius of 1, so the simulation does not raise
        // the event itself; the handler is called directly below.
        engine::Rigidbody& ball = Throw(Vector3(5, 0.5f, 5), Vector3(0));
        circle.OnTriggerEnter(*ball.GetGameObject().GetComponent<engine::SphereCollider>());
        // Releasing means that the body stops being kinematic, which may happen only in the round
        // that asked for it.
        EXPECT_EQ(body->GetComponent<engine::Rigidbody>()->IsKinematic(), !release);
        EXPECT_TRUE(circle.CanMove()) << "entering the trigger alone does not stop the circling";
    }
}

}
}
