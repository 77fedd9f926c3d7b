/*
 * Shared base for the ball tests: it starts an engine with physics and resources, and builds
 * balls, boxes and curves with simple numbers. A test places its boxes and ball, kicks the ball
 * with a curve, then steps the engine and reads the state. The created objects live in the engine,
 * and the helpers return references to their components.
 */
#pragma once

#include "ball/BallPhysics.h"
#include "ball/BallSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>

namespace ball_test {

/// An engine with physics and resources, stepped by hand with `engine.RunPhysicsSteps(n)`, and a bare flying
/// ball.
class BallFixture : public ::testing::Test {
protected:
    static constexpr float RADIUS = 0.1f;
    static constexpr int BEZIE_LAYER = 8;

    // Must stay the first member: the two references below are initialised by calling AddSystem on
    // it.
    engine::Engine engine;
    engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();
    engine::Resources& resources = engine.AddSystem<engine::Resources>();

    /// Flight values that make hand computation easy: 10 m/s, a linear timing, no height, no spin.
    static BallSettings FlightSettings() {
        BallSettings s;
        s.speed = 10.0f;
        // Turns the distance of one step into a velocity: at 10 m/s a step of 0.02 s covers 0.2,
        // and 0.2 x 50 = 10.
        s.speedCoefficient = 50.0f;
        s.movingAnimationCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        s.yOffsetCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 0.0f);
        s.bezieLayer = BEZIE_LAYER;
        return s;
    }

    // The ball stays inactive until position, collider, body and settings are all set, so
    // BallPhysics becomes active on a complete object.
    BallPhysics& MakeBall(const engine::Vector3& position, const BallSettings& settings = FlightSettings(),
                          float mass = 1.0f) {
        engine::GameObject& go = engine::GameObject::Create("ball");
        go.SetActive(false);
        go.GetTransform().SetPosition(position);
        go.AddComponent<engine::SphereCollider>().SetRadius(RADIUS);
        go.AddComponent<engine::Rigidbody>().SetMass(mass);
        BallPhysics& physics = go.AddComponent<BallPhysics>();
        physics.SetSettings(settings);
        go.SetActive(true);
        return physics;
    }

    // The size is the full extent: a box at z 5 with depth 0.5 has its near face at 4.75.
    engine::BoxCollider& Box(const std::string& name, const engine::Vector3& position,
                             const engine::Vector3& size, int layer = 0) {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.SetLayer(layer);
        go.GetTransform().SetPosition(position);
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        return box;
    }

    // Both offsets count from the ball's start, not from each other: a start at z 40 with a third
    // offset of 10 ends at z 50.
    static BezieCurve Curve(const engine::Vector3& second, const engine::Vector3& third,
                            float height = 0.0f) {
        BezieCurve c;
        c.offsetForSecond = second;
        c.offsetForThird = third;
        c.yOffsetEnd = height;
        return c;
    }
};

}
