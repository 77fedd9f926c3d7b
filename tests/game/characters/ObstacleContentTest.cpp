/*
 * Loads the obstacle templates from the content folder, instantiates them in a physics scene and
 * checks what they do there. One test walks the whole folder and matches it against a table of
 * expected components; the others take a single obstacle, run fixed steps and look at its state,
 * its children or its position. The balls come from `Throw` in the base fixture, and time moves
 * only through `Step` and `StepTo`, so a thrown ball does nothing until the test steps.
 */
#include "characters/BreakingObstacle.h"
#include "characters/Car.h"
#include "characters/ChristmasTree.h"
#include "characters/CircularMovement.h"
#include "characters/Equipment.h"
#include "characters/Hydrant.h"
#include "characters/MovingObstacle.h"
#include "characters/RagdollObstacle.h"
#include "characters/SnowMan.h"
#include "common/EffectHandler.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/characters/ObstacleScene.h"

#include <filesystem>
#include <functional>
#include <map>

namespace obstacle_test {
namespace {

/// The shipped obstacle templates on a ground box, hit by balls thrown by hand.
class ObstacleContentTest : public ObstacleScene {
protected:
    // The box is 1 high and centred at y = -0.5, which puts its top face at y = 0, the height at
    // which the tests place obstacles.
    ObstacleContentTest() {
        GameObject& ground = GameObject::Create("Ground");
        ground.GetTransform().SetPosition(Vector3(0, -0.5f, 0));
        ground.AddComponent<engine::BoxCollider>().SetSize(Vector3(60, 1, 60));
    }
    GameObject& Place(const std::string& path, const Vector3& at) {
        engine::TemplateResult loaded = resources.Load(path);
        // This has to be an EXPECT: the ASSERT macros return without a value and cannot be used in
        // a function that returns a reference. A failed load is therefore reported here, and the
        // caller gets an empty stand-alone object.
        EXPECT_TRUE(loaded) << loaded.error;
        if (!loaded) {
            return GameObject::Create("missing");
        }
        return loaded.asset->Instantiate(at, engine::Quaternion(1, 0, 0, 0));
    }

    // Initialised after the base fixture has built `engine` and before the constructor body runs,
    // so `Place` can use it from the start of a test.
    engine::Resources& resources = engine.AddSystem<engine::Resources>();
};

TEST_F(ObstacleContentTest, EveryShippedObstacleLoadsAndCarriesItsBehaviour) {
    // Keyed by the file name without its extension. A new template in the folder needs an entry
    // here, or the test stops at it.
    const std::map<std::string, std::function<bool(GameObject&)>> expected{
        {"BeachBall", [](GameObject& g) { return g.GetComponent<RagdollObstacle>() != nullptr; }},
        {"Boulder", [](GameObject& g) { return g.GetComponentInChildren<engine::BoxCollider>() != nullptr; }},
        {"BrickWall",
         [](GameObject& g) { return g.GetComponent<BreakingObstacle>()->breakingParts.size() >= 8; }},
        {"Car", [](GameObject& g) { return g.GetComponent<Car>()->wheels.size() == 4; }},
        {"ChristmasTree",
         [](GameObject& g) { return g.GetComponent<ChristmasTree>()->equipments.size() >= 5; }},
        {"CirclingBarrel",
         [](GameObject& g) { return g.GetComponentInChildren<CircularMovement>() != nullptr; }},
        {"CrateStack",
         [](GameObject& g) { return g.GetComponent<BreakingObstacle>()->breakingParts.size() == 3; }},
        {"CrossingCar",
         [](GameObject& g) { return g.GetComponent<MovingObstacle>()->movingTransform.Get() != nullptr; }},
        {"FallenLog",
         [](GameObject& g) { return g.GetComponentInChildren<engine::BoxCollider>() != nullptr; }},
        {"Hydrant", [](GameObject& g) { return g.GetComponent<Hydrant>()->waterEffectPrefab != nullptr; }},
        {"ShuttleBlock",
         [](GameObject& g) { return g.GetComponent<MovingObstacle>()->movingTransform.Get() != nullptr; }},
        {"SnowMan",
         [](GameObject& g) { return g.GetComponent<SnowMan>()->snowDestroyEffectPrefab != nullptr; }},
        {"TrafficCone", [](GameObject& g) { return g.GetComponent<RagdollObstacle>() != nullptr; }},
    };
    // Counts the files and also spaces the obstacles 8 apart along x: the first stands at x = 8,
    // the second at 16. The directory order is unspecified, so an obstacle's place may differ
    // between machines.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(resources.ContentRoot()) / "resources/Obstacles")) {
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        ++files;
        const auto check = expected.find(name);
        // Must stop the test, because `check` is dereferenced below.
        ASSERT_NE(check, expected.end()) << "an obstacle template this test does not know";
        GameObject& placed = Place("Obstacles/" + name, Vector3(static_cast<float>(files) * 8.0f, 0, 0));
        EXPECT_EQ(placed.Name(), name);
        EXPECT_TRUE(check->second(placed));
    }
    // The loop finds files without an entry; this count finds entries without a file.
    EXPECT_EQ(files, expected.size());
    Step(10);
    // The message is evaluated only when the check fails, so `front()` is not called on an empty
    // list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(ObstacleContentTest, TheSnowmanShrugsOffATapAndFallsApartInAPuffOfSnowAtAKick) {
    GameObject& snowMan = Place("Obstacles/SnowMan", Vector3(0));
    BreakingObstacle& obstacle = *snowMan.GetComponent<BreakingObstacle>();
    // Taken before any hit, this is also the index that the first child added later will get.
    const std::size_t children = snowMan.GetTransform().ChildCount();
    // The tap at 2 must leave the snowman whole for the kick at 14. The 10 compared below only
    // tells these two throws apart; it is not the breaking threshold.
    for (float speed : {2.0f, 14.0f}) {
        SCOPED_TRACE(speed);
        engine::Rigidbody& ball = Throw(Vector3(0, 0.45f, -3), Vector3(0, 0, speed));
        Step(60);
        // Both balls start from the same point, so the first is destroyed, with a step for that to
        // take effect, before the next is thrown.
        GameObject::Destroy(ball.GetGameObject());
        Step();
        EXPECT_EQ(obstacle.IsBreaking(), speed > 10.0f);
    }
    // Exactly one more child means that the pieces stay attached after breaking and that the tap
    // added no burst of its own.
    ASSERT_EQ(snowMan.GetTransform().ChildCount(), children + 1);
    EXPECT_EQ(snowMan.GetTransform().GetChild(children)->Owner().Name(), "SnowBurst");
    const Vector3 head = snowMan.GetTransform().Find("Head")->Position();
    EXPECT_NE(head, Vector3(0, 1.58f, 0)) << "the head flew off";
}

TEST_F(ObstacleContentTest, TheHydrantSpraysWhenTheBallStrikesIt) {
    // The hydrant gets a parent because the spray appears beside it, not under it: the street then
    // holds the hydrant at index 0 and the spray at index 1.
    GameObject& street = GameObject::Create("Street");
    engine::TemplateResult loaded = resources.Load("Obstacles/Hydrant");
    ASSERT_TRUE(loaded) << loaded.error;
    GameObject& hydrant = loaded.asset->Instantiate(street.GetTransform());
    Throw(Vector3(0, 0.4f, -3), Vector3(0, 0, 10));
    Step(40);
    EXPECT_TRUE(hydrant.GetComponent<Hydrant>()->IsEffectPlayed());
    ASSERT_EQ(street.GetTransform().ChildCount(), 2u);
    EXPECT_EQ(street.GetTransform().GetChild(1)->Owner().Name(), "WaterSpray");
}

TEST_F(ObstacleContentTest, TheCrossingCarDrivesForwardsOneWayAndReversesBack) {
    GameObject& crossing = Place("Obstacles/CrossingCar", Vector3(0, 0, 10));
    engine::Transform& car = *crossing.GetTransform().Find("Car");
    engine::Transform& wheel = *car.Find("WheelFrontLeft");
    const float startX = car.Position().x;
    Step(50);
    EXPECT_LT(car.Position().x, startX - 1.0f) << "it drives towards -x, the way it faces";
    // Read in local space, so the angle is the wheel's own turning and not the car's.
    const float rolled = engine::ToEulerDegrees(wheel.LocalRotation()).z;
    EXPECT_NE(rolled, 0.0f);
    // Counts from the start of the scene, so the 50 steps above are part of the 6 seconds.
    StepTo(6.0f);
    EXPECT_GT(car.Position().x, -6.0f + 1.0f) << "and then backs up";
}

}
}
