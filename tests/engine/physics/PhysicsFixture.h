#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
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

using namespace engine;

/// Records every contact and trigger notification its object receives.
class ContactRecorder : public Component {
public:
    struct Entry {
        bool trigger = false;
        std::string other;
        Collision collision;
        int step = 0;
    };
    std::vector<Entry> entries;

    int Contacts() const { return Count(false); }
    int Triggers() const { return Count(true); }
    void OnCollisionEnter(const Collision& collision) override {
        entries.push_back({false, collision.collider->Name(), collision, Step()});
    }
    void OnTriggerEnter(Collider& other) override { entries.push_back({true, other.Name(), {}, Step()}); }

private:
    int Count(bool trigger) const {
        int n = 0;
        for (const Entry& e : entries) {
            n += e.trigger == trigger ? 1 : 0;
        }
        return n;
    }
    static int Step() { return static_cast<int>(Engine::System<PhysicsWorld>()->StepCount()); }
};

/// An engine with a physics world, stepped one physics step per `Step()`.
class PhysicsFixture : public ::testing::Test {
protected:
    Engine engine;
    PhysicsWorld& world = engine.AddSystem<PhysicsWorld>();

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            engine.Tick(Time::FixedDeltaTime());
        }
    }

    GameObject& Ground(float top = 0.0f) {
        GameObject& go = GameObject::Create("ground");
        go.GetTransform().SetPosition(Vector3(0, top - 0.5f, 0));
        go.AddComponent<BoxCollider>().SetSize(Vector3(40, 1, 40));
        return go;
    }

    Rigidbody& Ball(const std::string& name, const Vector3& position, float radius = 0.5f) {
        GameObject& go = GameObject::Create(name);
        go.GetTransform().SetPosition(position);
        go.AddComponent<SphereCollider>().SetRadius(radius);
        return go.AddComponent<Rigidbody>();
    }

    Rigidbody& Box(const std::string& name, const Vector3& position, const Vector3& size) {
        GameObject& go = GameObject::Create(name);
        go.GetTransform().SetPosition(position);
        go.AddComponent<BoxCollider>().SetSize(size);
        return go.AddComponent<Rigidbody>();
    }
};

}
