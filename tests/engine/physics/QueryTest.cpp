/*
 * Places colliders at known spots and asks the physics queries about them: sphere sweeps,
 * overlaps, raycasts and closest points. Nothing is stepped, so the answers come straight from the
 * objects' present transforms. The expected distances follow from the shapes' positions and half
 * sizes, and the layer and trigger arguments decide which shapes count.
 */
#include "PhysicsFixture.h"

#include "engine/core/LayerNames.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

class QueryTest : public PhysicsFixture {
protected:
    // Adds no Rigidbody, so a hit on such a collider has a null rigidbody.
    template <typename T>
    T& Static(const std::string& name, const Vector3& position) {
        GameObject& go = GameObject::Create(name);
        go.GetTransform().SetPosition(position);
        return go.AddComponent<T>();
    }
};

}

TEST_F(QueryTest, SphereSweepReturnsEveryHitInDistanceOrderWithTriggersMarked) {
    // Created out of order, so the result order comes from the distances.
    auto& far = Static<CapsuleCollider>("capsule", Vector3(0, 0, 9));
    auto& gate = Static<SphereCollider>("gate", Vector3(0, 0, 6));
    gate.SetIsTrigger(true);
    Static<BoxCollider>("box", Vector3(0, 0, 3));
    Static<BoxCollider>("aside", Vector3(5, 0, 5));
    // Right in the path, but on a layer the default mask leaves out; it appears only with
    // ALL_LAYERS.
    Static<BoxCollider>("hidden", Vector3(0, 0, 12)).GetGameObject().SetLayer(LayerNames::IGNORE_RAYCAST);
    Rigidbody& moving = Ball("moving", Vector3(0, 0, 15));
    moving.SetIsKinematic(true);

    const auto hits = Physics::SphereCastAll(Vector3(0, 0, 0), 0.5f, Vector3(0, 0, 1), 20.0f);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider->Name(), "box");
    EXPECT_EQ(hits[1].collider->Name(), "gate");
    EXPECT_EQ(hits[2].collider->Name(), "capsule");
    EXPECT_EQ(hits[3].collider->Name(), "moving");
    // Distance is how far the sphere's centre travels before touching. The box's near face is at
    // 2.5 and the sphere's radius is 0.5, so 2.5 - 0.5 = 2. The others follow in the same way, for
    // instance 15 - 0.5 - 0.5 = 14.
    EXPECT_NEAR(hits[0].distance, 2.0f, 0.02f);
    EXPECT_NEAR(hits[1].distance, 5.0f, 0.02f);
    EXPECT_NEAR(hits[2].distance, 8.0f, 0.02f);
    EXPECT_NEAR(hits[3].distance, 14.0f, 0.02f);
    EXPECT_FALSE(hits[0].isTrigger);
    EXPECT_TRUE(hits[1].isTrigger);
    EXPECT_EQ(hits[3].rigidbody, &moving);
    EXPECT_EQ(hits[0].rigidbody, nullptr);
    EXPECT_NEAR(hits[0].point.z, 2.5f, 0.02f);
    EXPECT_NEAR(hits[0].normal.z, -1.0f, 0.02f);
    (void)far;

    const auto solids = Physics::SphereCastAll(Vector3(0, 0, 0), 0.5f, Vector3(0, 0, 1), 20.0f,
                                               Physics::DEFAULT_RAYCAST_LAYERS, false);
    // The last argument, false, drops the gate, so the capsule moves up to second place.
    ASSERT_EQ(solids.size(), 3u);
    EXPECT_EQ(solids[1].collider->Name(), "capsule");

    const auto everything =
        Physics::SphereCastAll(Vector3(0, 0, 0), 0.5f, Vector3(0, 0, 1), 20.0f, Physics::ALL_LAYERS);
    ASSERT_EQ(everything.size(), 5u);
    // At z = 12 it falls between the capsule at 9 and the moving ball at 15.
    EXPECT_EQ(everything[3].collider->Name(), "hidden");

    // A short sweep stops at its distance; a sphere already overlapping comes first at distance 0.
    const auto shortSweep = Physics::SphereCastAll(Vector3(0, 0, 2.2f), 0.5f, Vector3(0, 0, 1), 3.0f);
    // From z = 2.2 the sphere reaches to 2.7, already past the box's face at 2.5. The gate is 6 -
    // 0.5 - 0.5 - 2.2 = 2.8 away, within the 3.0 allowed, while the capsule at 5.8 is not.
    ASSERT_EQ(shortSweep.size(), 2u);
    EXPECT_EQ(shortSweep[0].collider->Name(), "box");
    EXPECT_EQ(shortSweep[0].distance, 0.0f);
    EXPECT_EQ(shortSweep[1].collider->Name(), "gate");
}

TEST_F(QueryTest, SphereSweepLeavesTheIgnoredColliderOut) {
    Rigidbody& sweeper = Ball("sweeper", Vector3(0, 0, 0), 0.5f);
    sweeper.SetIsKinematic(true);
    Static<BoxCollider>("box", Vector3(0, 0, 3));
    auto* own = sweeper.GetGameObject().GetComponent<SphereCollider>();
    const auto all = Physics::SphereCastAll(Vector3(0, 0, 0), 0.5f, Vector3(0, 0, 1), 5.0f);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, own) << "overlapped at the start";
    // The last argument names one collider to leave out, so a body can sweep from its own position
    // without finding itself first.
    const auto others = Physics::SphereCastAll(Vector3(0, 0, 0), 0.5f, Vector3(0, 0, 1), 5.0f,
                                               Physics::DEFAULT_RAYCAST_LAYERS, true, own);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].collider->Name(), "box");
    EXPECT_NEAR(others[0].distance, 2.0f, 0.02f);
}

TEST_F(QueryTest, OverlapSphereAndRaycastFollowLayerMasksInStableOrder) {
    auto& first = Static<SphereCollider>("first", Vector3(1, 0, 0));
    Static<BoxCollider>("second", Vector3(-1, 0, 0));
    auto& third = Static<SphereCollider>("third", Vector3(0, 1, 0));
    third.SetIsTrigger(true);
    Static<SphereCollider>("ignored", Vector3(0, -1, 0)).GetGameObject().SetLayer(LayerNames::IGNORE_RAYCAST);
    Static<SphereCollider>("layer7", Vector3(0, 0, 1)).GetGameObject().SetLayer(7);
    Static<SphereCollider>("far", Vector3(10, 0, 0));

    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) {
            out.push_back(c->Name());
        }
        return out;
    };
    using Names = std::vector<std::string>;
    // The names come in the order the objects were created, which differs from the order along any
    // axis. The far one is out of reach.
    EXPECT_EQ(names(Physics::OverlapSphere(Vector3(0), 1.0f)), (Names{"first", "second", "third", "layer7"}));
    EXPECT_EQ(names(Physics::OverlapSphere(Vector3(0), 1.0f, Physics::ALL_LAYERS)),
              (Names{"first", "second", "third", "ignored", "layer7"}));
    // The mask has one bit per layer, so 1u << 7 selects layer 7 alone.
    EXPECT_EQ(names(Physics::OverlapSphere(Vector3(0), 1.0f, 1u << 7)), (Names{"layer7"}));
    EXPECT_EQ(names(Physics::OverlapSphere(Vector3(0), 1.0f, Physics::DEFAULT_RAYCAST_LAYERS, false)),
              (Names{"first", "second", "layer7"}));
    // Just out of reach of the sphere at x = 1 (surface at 0.5): nothing.
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0, 0, -3), 0.4f).empty());

    // Moved by code: queries see the new place at once.
    first.GetTransform().SetPosition(Vector3(0, 0, -3));
    // The earlier query at this spot found nothing, and no physics step has run since.
    EXPECT_EQ(names(Physics::OverlapSphere(Vector3(0, 0, -3), 0.1f)), (Names{"first"}));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(-5, 0, 0), Vector3(1, 0, 0), hit, 20.0f));
    EXPECT_EQ(hit.collider->Name(), "second");
    // The box at x = -1 has its near face at -1.5, which is 3.5 from the start at -5.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    // The ignored sphere's surface is 3.5 away, within the 3.9 allowed, so a miss shows that the
    // layer is skipped. The next shape on the line starts at y = 0.5, a distance of 5.5.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, -5, 0), Vector3(0, 1, 0), hit, 3.9f));
    ASSERT_TRUE(Physics::Raycast(Vector3(0, -5, 0), Vector3(0, 1, 0), hit, 20.0f));
    EXPECT_EQ(hit.collider->Name(), "third") << "the ignore-raycast sphere below is skipped";
}

TEST_F(QueryTest, ClosestPointIsOnTheSurfaceOrThePointItselfInside) {
    auto& sphere = Static<SphereCollider>("sphere", Vector3(0, 0, 0));
    // Scale 2 doubles the radius from 0.5 to 1, which is why the first case expects y = 1.
    sphere.GetTransform().SetLocalScale(Vector3(2, 2, 2));
    auto& box = Static<BoxCollider>("box", Vector3(10, 0, 0));
    box.GetTransform().SetEulerAngles(Vector3(0, 90, 0));
    box.SetSize(Vector3(4, 2, 2));
    // The offset turns with the object: local +x becomes world -z, so the box is centred at (10,
    // 0, -1) and spans x 9 to 11, y -1 to 1 and z -3 to 1.
    box.SetCenter(Vector3(1, 0, 0));
    auto& capsule = Static<CapsuleCollider>("capsule", Vector3(0, 0, 10));
    capsule.SetDirection(CapsuleCollider::Direction::X);
    auto& mesh = Static<MeshCollider>("mesh", Vector3(0, -5, 0));
    ASSERT_TRUE(mesh.SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 1, 2, 0, 2, 3}));
    // A refused mesh leaves the earlier one in place, as the two mesh cases below still expect
    // points on the first square.
    EXPECT_FALSE(mesh.SetMesh({{0, 0, 0}}, {0, 0, 1})) << "index past the vertices is refused";

    struct Case {
        const Collider* collider;
        Vector3 query;
        Vector3 expected;
    };
    // The box turned 90° about y has its 4 m side and its centre offset along world -z.
    const Case cases[] = {
        {&sphere, Vector3(0, 5, 0), Vector3(0, 1, 0)},
        {&sphere, Vector3(0.3f, 0.2f, 0), Vector3(0.3f, 0.2f, 0)},
        {&box, Vector3(10, 0, -10), Vector3(10, 0, -3)},
        {&box, Vector3(20, 5, -1), Vector3(11, 1, -1)},
        {&box, Vector3(10.5f, 0, -1), Vector3(10.5f, 0, -1)},
        {&capsule, Vector3(3, 0, 10), Vector3(1, 0, 10)},
        {&capsule, Vector3(0.2f, 3, 10), Vector3(0.2f, 0.5f, 10)},
        {&mesh, Vector3(0.5f, -2, 0), Vector3(0.5f, -5, 0)},
        {&mesh, Vector3(3, -5, 0), Vector3(1, -5, 0)},
    };
    // A query inside a solid shape returns itself, such as (10.5, 0, -1) in the box. From outside,
    // each axis of the box is clamped on its own: (20, 5, -1) becomes (11, 1, -1).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collider->Name());
        const Vector3 p = c.collider->ClosestPoint(c.query);
        EXPECT_NEAR(glm::length(p - c.expected), 0.0f, 1e-4f) << p.x << " " << p.y << " " << p.z;
    }
}
