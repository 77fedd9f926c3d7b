/*
 * Steps particle systems and trails by hand with Simulate and Step, so each expected count follows
 * from adding up the time passed. MakeSystem gives the particle tests a common base: a fixed seed,
 * a lifetime of exactly 0.5 s and a cycle of 1 s. The tests cover when particles are born and die,
 * how play, stop and clear reach child systems, and how a trail gains, moves and loses its points.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class EffectsTest : public ::testing::Test {
protected:
    ParticleSystem& MakeSystem(GameObject& go) {
        auto& ps = go.AddComponent<ParticleSystem>();
        // A fixed seed makes the random choices repeat from run to run.
        ps.SetSeed(3);
        // Both ends of the range are equal, so no particle lives longer than another and the
        // counts below are exact.
        ps.Settings().lifetime = {0.5f, 0.5f};
        ps.Settings().duration = 1.0f;
        return ps;
    }
    Engine engine;
};

TEST_F(EffectsTest, BurstParticlesDieAtTheirLifetime) {
    GameObject& go = GameObject::Create("fx");
    ParticleSystem& ps = MakeSystem(go);
    ps.Settings().bursts = {{0.0f, 20}};
    EXPECT_TRUE(ps.IsEmitting());
    ps.Simulate(0.1f);
    EXPECT_EQ(ps.ParticleCount(), 20);
    // At 0.45 s in total the particles are just short of their 0.5 s; the next step brings them to
    // 0.55 s and they are gone.
    ps.Simulate(0.35f);
    EXPECT_EQ(ps.ParticleCount(), 20);
    ps.Simulate(0.1f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    // Not looping: the cycle ends and emission stops for good.
    ps.Simulate(1.0f);
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_FALSE(ps.IsAlive());
    // The burst at time 0 must not fire again once the single cycle is over.
    ps.Simulate(2.0f);
    EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST_F(EffectsTest, LoopingRefiresBurstsEveryCycleAndStopLetsParticlesFinish) {
    GameObject& go = GameObject::Create("fx");
    ParticleSystem& ps = MakeSystem(go);
    ps.SetLooping(true);
    ps.Settings().bursts = {{0.5f, 5}};
    ps.Simulate(0.4f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    ps.Simulate(0.2f);
    EXPECT_EQ(ps.ParticleCount(), 5);
    // One long step crosses the cycle end and the next cycle's burst.
    ps.Simulate(0.95f);
    EXPECT_EQ(ps.ParticleCount(), 5);
    EXPECT_TRUE(ps.IsEmitting());
    EXPECT_NEAR(ps.CycleTime(), 0.55f, 1e-4f);

    // Stop ends emission but leaves living particles alone. They are about 0.05 s old here, so
    // another 0.6 s outlasts them.
    ps.Stop();
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsAlive());
    ps.Simulate(0.6f);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(EffectsTest, RateEmissionSizeColourAndGravity) {
    GameObject& go = GameObject::Create("fx");
    ParticleSystem& ps = MakeSystem(go);
    ps.Settings().rate = 10.0f;
    ps.Settings().lifetime = {5.0f, 5.0f};
    ps.Settings().speed = {0.0f, 0.0f};
    ps.Settings().shapeRadius = 0.0f;
    ps.Settings().gravity = 1.0f;
    ps.Settings().size = {2.0f, 2.0f};
    ps.Settings().sizeEnd = 0.5f;
    ps.Settings().colorEnd = Color(1, 1, 1, 0);
    // Eleven steps make 0.55 s, halfway between the births at 0.5 and 0.6 s, so rounding cannot
    // change the count. The 5 s lifetime keeps them all alive.
    for (int i = 0; i < 11; ++i) {
        ps.Simulate(0.05f);
    }
    // One particle every 0.1 s over 0.55 s.
    EXPECT_EQ(ps.ParticleCount(), 5);
    const Particle& first = ps.Particles().front();
    EXPECT_LT(first.velocity.y, 0.0f);
    ps.Simulate(0.5f);
    // Born at about 0.1 s, now about 1 s old of 5: size 2 * lerp(1, 0.5, 0.18), alpha falls likewise.
    const Particle& oldest = ps.Particles().front();
    // Taken from the particle itself, so the check does not hang on its exact birth time. At t =
    // 0.2 the size would be 2 * 0.9 = 1.8 and the alpha 0.8.
    const float t = oldest.age / oldest.lifetime;
    EXPECT_NEAR(ps.CurrentSize(oldest), 2.0f * (1.0f - 0.5f * t), 1e-4f);
    EXPECT_NEAR(ps.CurrentColor(oldest).w, 1.0f - t, 1e-4f);
}

TEST_F(EffectsTest, PlayStopAndClearReachChildren) {
    GameObject& root = GameObject::Create("root");
    GameObject& child = GameObject::Create("child");
    child.GetTransform().SetParent(&root.GetTransform());
    ParticleSystem& a = MakeSystem(root);
    ParticleSystem& b = MakeSystem(child);
    a.Settings().playOnAwake = false;
    // Both systems are stopped first, so the later Play on the parent is what starts the child.
    a.Stop();
    b.Stop();
    a.Play();
    EXPECT_TRUE(b.IsEmitting());
    a.Emit(3);
    b.Emit(4);
    // The flag carries the call down to the child. Stopping keeps its four particles; only Clear
    // removes them.
    a.Stop(true);
    EXPECT_FALSE(b.IsEmitting());
    EXPECT_EQ(b.ParticleCount(), 4);
    a.Clear(true);
    EXPECT_EQ(a.ParticleCount(), 0);
    EXPECT_EQ(b.ParticleCount(), 0);
    b.Emit(2);
    // Without the flag the child's particles are left alone.
    a.Clear(false);
    EXPECT_EQ(b.ParticleCount(), 2);
}

TEST_F(EffectsTest, LocalSpaceParticlesMoveWithTheEmitter) {
    GameObject& go = GameObject::Create("fx");
    ParticleSystem& ps = MakeSystem(go);
    ps.Settings().space = SimulationSpace::Local;
    ps.Settings().speed = {0.0f, 0.0f};
    ps.Settings().shapeRadius = 0.0f;
    ps.Emit(1);
    // The particle was emitted at the origin and is stored relative to the emitter, so moving the
    // emitter takes it along to x = 3.
    go.GetTransform().SetPosition({3, 0, 0});
    EXPECT_NEAR(ps.WorldPosition(ps.Particles()[0]).x, 3.0f, 1e-5f);
    ps.Settings().space = SimulationSpace::World;
    // Removes the local particle so that index 0 below is the one emitted in world space, at x =
    // 3. That one must stay there when the emitter goes back to the origin.
    ps.Clear();
    ps.Emit(1);
    go.GetTransform().SetPosition({0, 0, 0});
    EXPECT_NEAR(ps.WorldPosition(ps.Particles()[0]).x, 3.0f, 1e-5f);
}

TEST_F(EffectsTest, TrailRecordsExpiresAndClears) {
    GameObject& go = GameObject::Create("ball");
    TrailRenderer& trail = go.AddComponent<TrailRenderer>();
    trail.SetTime(0.55f);
    trail.SetMinVertexDistance(0.1f);
    // Each move of 1 is beyond the 0.1 minimum, so each step records a point. After the last step
    // z = 9 has age 0, z = 4 has 0.5 s and z = 3, at 0.6 s, has expired.
    for (int i = 0; i < 10; ++i) {
        go.GetTransform().SetPosition({0, 0, float(i)});
        trail.Step(0.1f);
    }
    // Points older than 0.55 s are gone: the last six positions remain.
    EXPECT_EQ(trail.PointCount(), 6u);
    EXPECT_FLOAT_EQ(trail.Positions().front().z, 4.0f);

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    trail.BuildRibbon({10, 5, 0}, vertices, indices);
    // Two vertices for each of the six points, and two triangles of three indices for each of the
    // five gaps: 5 * 6 = 30.
    EXPECT_EQ(vertices.size(), 12u);
    EXPECT_EQ(indices.size(), 30u);
    // The head is widest and most opaque.
    EXPECT_GT(glm::distance(vertices[10].position, vertices[11].position),
              glm::distance(vertices[0].position, vertices[1].position));
    EXPECT_GT(vertices[10].color.w, vertices[0].color.w);

    trail.Clear();
    EXPECT_EQ(trail.PointCount(), 0u);
    // After a clear a teleported object starts a fresh trail, with no streak from the old place.
    go.GetTransform().SetPosition({50, 0, 0});
    trail.Step(0.1f);
    EXPECT_EQ(trail.PointCount(), 1u);
    vertices.clear();
    indices.clear();
    trail.BuildRibbon({0, 0, 0}, vertices, indices);
    // A single point has no length to draw, so no ribbon is built.
    EXPECT_TRUE(vertices.empty());
}

TEST_F(EffectsTest, TrailHeadFollowsSmallMovesAndStopsWhenNotEmitting) {
    GameObject& go = GameObject::Create("ball");
    TrailRenderer& trail = go.AddComponent<TrailRenderer>();
    trail.SetMinVertexDistance(1.0f);
    trail.SetTime(10.0f);
    for (int i = 0; i <= 5; ++i) {
        go.GetTransform().SetPosition({0, 0, 0.1f * float(i)});
        trail.Step(0.01f);
    }
    // The moves add up to 0.5, below the minimum of 1, so no further point is fixed: there is the
    // starting point and a head that keeps moving with the object.
    EXPECT_EQ(trail.PointCount(), 2u);
    EXPECT_NEAR(trail.Positions().back().z, 0.5f, 1e-5f);
    trail.SetEmitting(false);
    go.GetTransform().SetPosition({0, 0, 5});
    trail.Step(0.01f);
    // With emission off the head no longer follows, so the jump to z = 5 adds nothing. The points
    // still age, and the 20 s step takes them past their 10 s.
    EXPECT_EQ(trail.PointCount(), 2u);
    trail.Step(20.0f);
    EXPECT_EQ(trail.PointCount(), 0u);
}

}
