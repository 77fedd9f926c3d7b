// One physics step of the same scene, through the engine and through a bare Bullet world: a ground,
// a ball in free flight, 12 ragdolls of 11 capsules (all dynamic) and 20 static boxes. Bodies never
// sleep in either world, so every measured step does the full work.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/TestRagdoll.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr int RAGDOLLS = 12;
constexpr int STATIC_BOXES = 20;
// Steps run untimed before measuring, the same number in both benchmarks so that the two worlds
// are compared at the same point of the simulation.
constexpr int WARM_UP_STEPS = 150;

/// The benchmark scene built from engine components.
struct EngineScene {
    Engine engine;
    PhysicsWorld& world = engine.AddSystem<PhysicsWorld>();
    // The moving bodies only, ball first and then the ragdoll bones; the ground and boxes have no
    // entry here.
    std::vector<Rigidbody*> bodies;
    std::vector<CharacterJoint*> joints;

    EngineScene() {
        Log::SetConsole(false);
        GameObject& ground = GameObject::Create("ground");
        ground.GetTransform().SetPosition(Vector3(0, -0.5f, 0));
        ground.AddComponent<BoxCollider>().SetSize(Vector3(60, 1, 60));
        for (int i = 0; i < STATIC_BOXES; ++i) {
            GameObject& box = GameObject::Create("obstacle");
            // Twenty steps of 0.314 rad make 6.28, almost a full turn, so the boxes stand evenly
            // on a ring of radius 9. They are 2 high and centred at y = 1, which puts them on the
            // ground's top face at y = 0.
            const float angle = static_cast<float>(i) * 0.314f;
            box.GetTransform().SetPosition(Vector3(std::cos(angle) * 9.0f, 1.0f, std::sin(angle) * 9.0f));
            box.GetTransform().SetEulerAngles(Vector3(0, static_cast<float>(i) * 17.0f, 0));
            box.AddComponent<BoxCollider>().SetSize(Vector3(1, 2, 1));
        }
        GameObject& ball = GameObject::Create("ball");
        ball.GetTransform().SetPosition(Vector3(0, 6, -20));
        ball.AddComponent<SphereCollider>().SetRadius(0.11f);
        Rigidbody& ballBody = ball.AddComponent<Rigidbody>();
        ballBody.SetMass(0.45f);
        // Without gravity the ball keeps its height of 6, well above the box tops at y = 2.
        ballBody.SetUseGravity(false);
        ballBody.SetVelocity(Vector3(0.5f, 0, 2.0f));
        bodies.push_back(&ballBody);
        for (int r = 0; r < RAGDOLLS; ++r) {
            // Four columns by three rows, 2.5 apart and centred inside the ring of boxes: figure 5
            // has column 1 and row 1, so it starts at x = -1.25, z = 0.
            const Vector3 origin(static_cast<float>(r % 4) * 2.5f - 3.75f, 0.3f,
                                 static_cast<float>(r / 4) * 2.5f - 2.5f);
            BuildRagdoll(origin, r);
        }
        for (Rigidbody* b : bodies) {
            b->SetSleepThreshold(0.0f);
        }
    }

    // Adds one figure's bones to the scene's lists; a bone may have no joint. The push needs at
    // least two bones, and since sine and cosine of one angle form a unit vector, its size is 1.5
    // for each figure and only the direction varies: index 0 is pushed straight along z.
    void BuildRagdoll(const Vector3& origin, int index) {
        const std::vector<test_support::RagdollBone> bones = test_support::BuildRagdoll(origin);
        for (const test_support::RagdollBone& bone : bones) {
            if (bone.joint) {
                joints.push_back(bone.joint);
            }
            bodies.push_back(bone.body);
        }
        // Each figure is pushed a little differently so they do not fall in lockstep.
        bones[1].body->AddForce(
            Vector3(std::sin(static_cast<float>(index)), 0, std::cos(static_cast<float>(index))) * 1.5f,
            ForceMode::VelocityChange);
    }
};

/// The same bodies in a plain Bullet world: shapes shared with the engine scene, every body's mass,
/// inertia, pose, velocity, damping, gravity and contact values copied, joints rebuilt from the same frames.
struct BareWorld {
    // Declaration order matters: the world is built from the four members above it. Bodies and
    // constraints come after it, so they are freed before it, constraints first.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btConeTwistConstraint>> constraints;

    // The scene must outlive this world, because the collision shapes are borrowed from it and not
    // copied.
    explicit BareWorld(EngineScene& scene) {
        world.setGravity(btVector3(0, -9.81f, 0));
        btDiscreteDynamicsWorld& source = scene.world.BulletWorld();
        // The engine's default material (friction 0.6, no bounce) under Bullet's product rule.
        const btScalar friction = std::sqrt(btScalar(0.6));
        std::vector<std::pair<const btRigidBody*, btRigidBody*>> copies;
        for (int i = 0; i < source.getNumCollisionObjects(); ++i) {
            // The upcast gives null for anything but a rigid body, so the scene may hold rigid
            // bodies only.
            const btRigidBody* from = btRigidBody::upcast(source.getCollisionObjectArray()[i]);
            // Bullet stores inverse mass, with 0 for a static body; passing mass 0 on keeps the
            // copy static.
            const btScalar mass = from->getInvMass() > 0 ? 1 / from->getInvMass() : 0;
            btVector3 inertia(0, 0, 0);
            if (mass > 0) {
                // Inertia is inverted back axis by axis, and an axis with inverse 0 stays 0, which
                // Bullet turns into inverse 0 again.
                const btVector3 inv = from->getInvInertiaDiagLocal();
                inertia = btVector3(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                                    inv.z() > 0 ? 1 / inv.z() : 0);
            }
            // With no motion state, the body takes its starting pose from m_startWorldTransform,
            // set next.
            btRigidBody::btRigidBodyConstructionInfo info(
                mass, nullptr, const_cast<btCollisionShape*>(from->getCollisionShape()), inertia);
            info.m_startWorldTransform = from->getWorldTransform();
            info.m_linearDamping = from->getLinearDamping();
            info.m_angularDamping = from->getAngularDamping();
            info.m_friction = friction;
            info.m_restitution = 0;
            auto body = std::make_unique<btRigidBody>(info);
            // Bullet lets a body doze only when its speed is strictly below the threshold, which
            // can't happen at 0.
            body->setSleepingThresholds(0, 0);
            world.addRigidBody(body.get());
            // Must follow addRigidBody, which overwrites a dynamic body's gravity with the
            // world's; set earlier, the ball's own value would be lost.
            body->setGravity(from->getGravity());
            body->setLinearVelocity(from->getLinearVelocity());
            body->setAngularVelocity(from->getAngularVelocity());
            copies.emplace_back(from, body.get());
            bodies.push_back(std::move(body));
        }
        // Finds the copy of a source body by linear search, which is fine in untimed setup. A
        // joint to a body outside the source world aborts, since the two scenes would no longer
        // match.
        auto copyOf = [&](const btRigidBody& from) -> btRigidBody& {
            for (const auto& [original, copy] : copies) {
                if (original == &from) {
                    return *copy;
                }
            }
            std::abort();
        };
        for (int i = 0; i < source.getNumConstraints(); ++i) {
            // The cast is unchecked: every constraint in the source world has to be a cone-twist
            // one.
            auto* from = static_cast<btConeTwistConstraint*>(source.getConstraint(i));
            auto joint = std::make_unique<btConeTwistConstraint>(copyOf(from->getRigidBodyA()),
                                                                 copyOf(from->getRigidBodyB()),
                                                                 from->getAFrame(), from->getBFrame());
            joint->setLimit(from->getSwingSpan1(), from->getSwingSpan2(), from->getTwistSpan());
            // True turns off collisions between the two linked bodies, which would otherwise push
            // against their own joint.
            world.addConstraint(joint.get(), true);
            constraints.push_back(std::move(joint));
        }
    }

    // The world holds plain pointers, so everything is taken out before the members are freed.
    // Constraints go first, while the bodies they refer to are still in the world.
    ~BareWorld() {
        for (auto& c : constraints) {
            world.removeConstraint(c.get());
        }
        for (auto& b : bodies) {
            world.removeRigidBody(b.get());
        }
    }
};

// Medians in seconds, left by the two step benchmarks for the ratio; 0 means that benchmark has
// not run.
double g_engineMedian = 0.0;
double g_bareMedian = 0.0;

// Times each call of step by hand and returns the median in seconds, so a few slow outliers hardly
// move it. The benchmark must be registered with UseManualTime for the reported times to be used.
template <typename StepFn>
double Measure(benchmark::State& state, StepFn&& step) {
    std::vector<double> samples;
    samples.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        // Samples beyond the reserved 65536 are left out of the median, so the vector never
        // reallocates during the run; their time still counts for the library.
        if (samples.size() < samples.capacity()) {
            samples.push_back(seconds);
        }
    }
    std::sort(samples.begin(), samples.end());
    // For an even count this is the upper of the two middle samples: of four, the third smallest.
    const double median = samples.empty() ? 0.0 : samples[samples.size() / 2];
    state.counters["median_ms"] = median * 1e3;
    return median;
}

// The engine scene only supplies shapes and starting values here and is never ticked. It is
// declared first so that it is destroyed after the bare world.
void BM_PhysicsStep_Bare(benchmark::State& state) {
    EngineScene scene;
    BareWorld bare(scene);
    const float dt = Time::FixedDeltaTime();
    for (int i = 0; i < WARM_UP_STEPS; ++i) {
        // Zero substeps makes Bullet advance exactly dt in one step, with no time carried over
        // between calls.
        bare.world.stepSimulation(dt, 0, dt);
    }
    g_bareMedian = Measure(state, [&] { bare.world.stepSimulation(dt, 0, dt); });
    // Static bodies count too: with eleven bones a figure, 1 ground + 20 boxes + 1 ball + 132
    // bones = 154.
    state.counters["bodies"] = static_cast<double>(bare.bodies.size());
    state.counters["manifolds"] = static_cast<double>(bare.dispatcher.getNumManifolds());
}

void BM_PhysicsStep_Engine(benchmark::State& state) {
    EngineScene scene;
    const float dt = Time::FixedDeltaTime();
    for (int i = 0; i < WARM_UP_STEPS; ++i) {
        scene.engine.Tick(dt);
    }
    // One frame of exactly one fixed step: FixedUpdate, the simulation, write-back and dispatch.
    g_engineMedian = Measure(state, [&] { scene.engine.Tick(dt); });
    // Read from the Bullet world beneath the engine, so the counts can be held against the bare
    // run's to check that both did similar work.
    state.counters["bodies"] = static_cast<double>(scene.world.BulletWorld().getNumCollisionObjects());
    state.counters["manifolds"] =
        static_cast<double>(scene.world.BulletWorld().getDispatcher()->getNumManifolds());
}

void BM_PhysicsStep_Ratio(benchmark::State& state) {
    // Nothing is timed here, but the library expects the state loop to run.
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_engineMedian);
    }
    // Both medians are needed; if a filter leaves either benchmark out, no counters are reported.
    // Medians of 0.30 ms and 0.25 ms would give a ratio of 1.2.
    if (g_bareMedian > 0.0 && g_engineMedian > 0.0) {
        state.counters["engine_over_bare"] = g_engineMedian / g_bareMedian;
        state.counters["engine_median_ms"] = g_engineMedian * 1e3;
        state.counters["bare_median_ms"] = g_bareMedian * 1e3;
    }
}

}

// Benchmarks run in the order registered, so the ratio has to stay last, after both medians are
// set.
BENCHMARK(BM_PhysicsStep_Bare)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_PhysicsStep_Engine)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_PhysicsStep_Ratio)->Iterations(1);
