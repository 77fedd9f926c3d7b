/*
 * Gives the physics tests an engine with a physics world, helpers that build simple bodies, and a
 * component that keeps a log of the callbacks its object receives. A test creates objects, adds a
 * recorder where it wants to listen, runs steps and then reads the entries, which stand in order
 * of arrival.
 */
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace physics_test {

/// Records every contact and trigger notification its object receives.
class ContactRecorder : public engine::Component {
public:
    // The name is stored as a string, so it can still be read after the other object is destroyed.
    // For a trigger the collision keeps its default values and says nothing.
    struct Entry {
        bool trigger = false;
        std::string other;
        engine::Collision collision;
        int step = 0;
    };
    std::vector<Entry> entries;

    int Contacts() const { return Count(false); }
    int Triggers() const { return Count(true); }
    void OnCollisionEnter(const engine::Collision& collision) override {
        entries.push_back({false, collision.collider->Name(), collision, StepNumber()});
    }
    void OnTriggerEnter(engine::Collider& other) override {
        entries.push_back({true, other.Name(), {}, StepNumber()});
    }

private:
    int Count(bool trigger) const {
        int n = 0;
        for (const Entry& e : entries) {
            n += e.trigger == trigger ? 1 : 0;
        }
        return n;
    }
    // Looks the world up through the engine, so a recorder needs a PhysicsWorld system in place
    // when a callback arrives.
    static int StepNumber() {
        return static_cast<int>(engine::Engine::System<engine::PhysicsWorld>()->StepCount());
    }
};

/// An engine with a physics world, stepped by hand with `engine.RunPhysicsSteps(n)`.
class PhysicsFixture : public ::testing::Test {
protected:
    // Must stay above world: members are initialised in order of declaration, and world's
    // initialiser calls engine.
    engine::Engine engine;
    engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();

    // The slab is 1 thick and its centre lies half of that below top, so its upper face is at top.
    engine::GameObject& Ground(float top = 0.0f) {
        engine::GameObject& go = engine::GameObject::Create("ground");
        go.GetTransform().SetPosition(engine::Vector3(0, top - 0.5f, 0));
        go.AddComponent<engine::BoxCollider>().SetSize(engine::Vector3(40, 1, 40));
        return go;
    }

    // With the default radius, a ball at y = 0.5 just touches a Ground() at 0. The body starts out
    // dynamic; tests make it kinematic where needed.
    engine::Rigidbody& Ball(const std::string& name, const engine::Vector3& position, float radius = 0.5f) {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.GetTransform().SetPosition(position);
        go.AddComponent<engine::SphereCollider>().SetRadius(radius);
        return go.AddComponent<engine::Rigidbody>();
    }

    // The size is the full length of each edge, so a unit box also rests on the ground at y = 0.5.
    engine::Rigidbody& Box(const std::string& name, const engine::Vector3& position,
                           const engine::Vector3& size) {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.GetTransform().SetPosition(position);
        go.AddComponent<engine::BoxCollider>().SetSize(size);
        return go.AddComponent<engine::Rigidbody>();
    }
};

}
