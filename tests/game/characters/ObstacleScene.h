#pragma once

#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "characters/ObstacleComponentTypes.h"
#include "common/TagManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/profile/ProfileHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace obstacle_test {

using engine::GameObject;
using engine::Vector3;

/// An engine with physics where every `Step` is one frame of exactly one physics step, the obstacle
/// components registered, errors captured, and a seeded random generator.
class ObstacleScene : public ::testing::Test {
protected:
    ObstacleScene() {
        ObstacleComponentTypes::Register();
        engine::Random::InitState(7);
    }

    /// Parses `text` (failing the test on errors) and builds it.
    GameObject& Build(const std::string& text) {
        std::vector<std::string> errors;
        auto parsed = engine::Template::ParseText(text, "test.prefab", errors);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
        templates.push_back(parsed);
        return parsed ? parsed->Instantiate() : GameObject::Create("broken");
    }
    /// Template load errors of `text`, joined.
    static std::string Errors(const std::string& text) {
        std::vector<std::string> errors;
        engine::Template::ParseText(text, "bad.prefab", errors);
        std::string all;
        for (const std::string& e : errors) {
            all += e + "\n";
        }
        return all;
    }

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            engine.Tick(engine::Time::FixedDeltaTime());
        }
    }
    /// Steps until `seconds` of game time have passed since the scene began.
    void StepTo(float seconds) {
        while (static_cast<float>(engine::Time::TimeSinceStart()) + 1e-4f < seconds) {
            Step();
        }
    }

    /// What a thrown body carries: the ball's two components, only `BallPhysics`, or neither.
    enum class Kind { Ball, PhysicsOnly, Plain };

    /// A gravity-free dynamic body tagged "ball" at `position` flying at `velocity`.
    engine::Rigidbody& Throw(const Vector3& position, const Vector3& velocity, Kind kind = Kind::Ball) {
        GameObject& go = GameObject::Create("Ball");
        go.SetTag(TagManager::BALL);
        go.GetTransform().SetPosition(position);
        go.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
        engine::Rigidbody& body = go.AddComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        body.SetMass(0.45f);
        if (kind != Kind::Plain) {
            go.AddComponent<BallPhysics>();
        }
        if (kind == Kind::Ball) {
            go.AddComponent<Ball>();
        }
        // The ball physics waits for a kick with its body kinematic; this one is already flying free.
        body.SetIsKinematic(false);
        body.SetVelocity(velocity);
        return body;
    }

    /// A contact from the receiver's side with `other`: one point at `point`, approaching at `velocity`.
    static engine::Collision ContactWith(engine::Collider& other, const Vector3& velocity,
                                         const Vector3& point) {
        engine::Collision c;
        c.collider = &other;
        c.rigidbody = other.AttachedRigidbody();
        c.relativeVelocity = velocity;
        c.contactCount = 1;
        c.contacts[0].point = point;
        c.contacts[0].otherCollider = &other;
        return c;
    }

    testing_profile::LogCapture log;
    engine::Engine engine;
    engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();
    std::vector<std::shared_ptr<const engine::Template>> templates;
};

}
