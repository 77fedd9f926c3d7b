/*
 * Fills a square field with moving objects and keeps swapping some for new ones. The constructor
 * hangs them under one root through BuildObject(), and the Replacer on that root later calls the
 * same function for its replacements. Even indices become a Drifter, odd ones an Orbiter, and both
 * kinds get the tweens of StartTweens(). StateHash() folds the outcome into one number, so adding,
 * removing or reordering a random draw changes the hash a given seed leads to.
 */
#include "app/Sandbox.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "platform/IKeyValueStore.h"
#include "platform/StoredCounter.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>

namespace app {
namespace {

using engine::GameObject;
using engine::Random;
using engine::Routine;
using engine::Time;
using engine::Vector3;

// Bounds x and z separately, so a diagonal heading can reach about 8.5 units a second (6 times the
// square root of 2).
constexpr float MAX_SPEED = 6.0f;
constexpr float REPLACE_INTERVAL = 0.25f;
constexpr float GROW_SECONDS = 0.3f;

// Items in braces are evaluated left to right, so x is drawn before z whatever the compiler; plain
// function arguments would leave that order open, and the state hash with it.
Vector3 RandomPointInField() {
    const float h = Sandbox::FIELD_HALF_SIZE;
    return {Random::Range(-h, h), 0.0f, Random::Range(-h, h)};
}

// Moves in a straight line every frame, bouncing off the field's edges; a routine picks a new
// heading after a random pause.
class Drifter : public engine::Component {
public:
    Vector3 velocity{0.0f};

protected:
    void Start() override { StartRoutine(ChangeHeading()); }
    void Update() override {
        engine::Transform& t = GetTransform();
        Vector3 p = t.LocalPosition() + velocity * Time::DeltaTime();
        for (int axis : {0, 2}) {
            // The position is clamped as well as the velocity flipped: at 19.95 with speed 6 and a
            // frame of 1/60 s, x reaches 20.05, is set to 20 and heads back at -6. Left at 20.05,
            // a shorter next frame could end still outside and flip the speed outward again.
            if (std::abs(p[axis]) > Sandbox::FIELD_HALF_SIZE) {
                p[axis] = std::copysign(Sandbox::FIELD_HALF_SIZE, p[axis]);
                velocity[axis] = -velocity[axis];
            }
        }
        t.SetLocalPosition(p);
        t.Rotate({0.0f, 90.0f * Time::DeltaTime(), 0.0f});
    }

private:
    Routine ChangeHeading() {
        while (true) {
            // The pause comes first, so the velocity given by BuildObject() holds until it ends.
            co_await engine::WaitForSeconds(Random::Range(0.2f, 1.5f));
            velocity = {Random::Range(-MAX_SPEED, MAX_SPEED), 0.0f, Random::Range(-MAX_SPEED, MAX_SPEED)};
        }
    }
};

// Circles a centre, stepped by its routine once a frame, and hops up at every physics step's turn.
class Orbiter : public engine::Component {
public:
    Vector3 centre{0.0f};
    float radius = 1.0f;
    float degreesPerSecond = 90.0f;

protected:
    void Start() override {
        StartRoutine(Circle());
        StartRoutine(Hop());
    }

private:
    Routine Circle() {
        float angle = Random::Range(0.0f, 360.0f);
        while (true) {
            // fmod keeps the angle small, so float steps stay precise over a long run: 350 plus 20
            // gives 10. With a negative speed the angle may go negative, which cos and sin take as
            // well.
            angle = std::fmod(angle + degreesPerSecond * Time::DeltaTime(), 360.0f);
            const float radians = glm::radians(angle);
            // y is read back and kept because Hop() drives it, while this routine drives x and z.
            Vector3 p = GetTransform().LocalPosition();
            GetTransform().SetLocalPosition(
                {centre.x + radius * std::cos(radians), p.y, centre.z + radius * std::sin(radians)});
            co_await engine::NextFrame();
        }
    }
    Routine Hop() {
        while (true) {
            co_await engine::WaitUntil([this] { return Time::FrameCount() % 30 == 0; });
            Vector3 p = GetTransform().LocalPosition();
            GetTransform().SetLocalPosition({p.x, 1.0f, p.z});
            co_await engine::NextFixedStep();
            GetTransform().SetLocalPosition({p.x, 0.0f, p.z});
            // Leaves the current frame; if the physics step came within it, the condition above
            // would still hold and start a second hop.
            co_await engine::NextFrame();
        }
    }
};

// Grows from nothing, then breathes in and out for as long as it lives; the tweens are identified by
// the object, so they die with it.
void StartTweens(GameObject& object) {
    engine::Transform& t = object.GetTransform();
    t.SetLocalScale(Vector3(0.0f));
    const float breath = Random::Range(0.4f, 1.2f);
    engine::Ref<GameObject> self(&object);
    // The breathing starts from the callback because both tweens drive the scale and would fight
    // if they overlapped. It swings between 1 and 1.25, taking 0.4 to 1.2 seconds each way. The
    // callback holds a Ref and checks it, in case the object is gone by then.
    engine::Tweens::Scale(t, 1.0f, GROW_SECONDS)
        .SetEase(engine::Ease::OutBack)
        .SetId(object)
        .OnComplete([self, breath] {
            if (GameObject* o = self.Get()) {
                engine::Tweens::Scale(o->GetTransform(), 1.25f, breath)
                    .SetEase(engine::Ease::InOutSine)
                    .SetLoops(-1, engine::LoopType::Yoyo)
                    .SetId(*o);
            }
        });
}

// The position is set before the components are added, because the Orbiter takes it as its centre.
// `index` decides both name and kind, so callers pass a fresh one to keep names unique.
void BuildObject(GameObject& parent, int index) {
    GameObject& object = GameObject::Create(fmt::format("Sandbox{}", index), &parent.GetScene());
    object.GetTransform().SetParent(&parent.GetTransform(), false);
    object.GetTransform().SetLocalPosition(RandomPointInField());
    StartTweens(object);
    if (index % 2 == 0) {
        Drifter& d = object.AddComponent<Drifter>();
        d.velocity = {Random::Range(-MAX_SPEED, MAX_SPEED), 0.0f, Random::Range(-MAX_SPEED, MAX_SPEED)};
    } else {
        Orbiter& o = object.AddComponent<Orbiter>();
        o.centre = object.GetTransform().LocalPosition();
        o.radius = Random::Range(0.5f, 3.0f);
        o.degreesPerSecond = Random::Range(-180.0f, 180.0f);
    }
}

// Replaces a random object every interval: the old one goes at the end of the frame, the new one
// starts in the next.
class Replacer : public engine::Component {
public:
    int replaced = 0;
    int nextIndex = 0;

protected:
    void Start() override { StartRoutine(Replace()); }

private:
    Routine Replace() {
        GameObject& self = GetGameObject();
        while (true) {
            co_await engine::WaitForSeconds(REPLACE_INTERVAL);
            const auto& children = self.GetTransform().Children();
            if (children.empty()) {
                continue;
            }
            GameObject& doomed = children[Random::Range(0, int(children.size()))]->Owner();
            // A destroyed object stays in the child list until the end of the frame, so the draw
            // may hit one already on its way out; this round then replaces nothing and waits for
            // the next interval.
            if (doomed.IsDestroying()) {
                continue;
            }
            GameObject::Destroy(doomed);
            BuildObject(self, nextIndex++);
            ++replaced;
        }
    }
};

}

Sandbox::Sandbox(platform::IKeyValueStore& store, int objectCount) {
    if (std::int32_t runs = 0; platform::StoredCounter::Increment(store, RUNS_KEY, 0, runs)) {
        runNumber = runs;
    }
    GameObject& r = GameObject::Create("Sandbox");
    Replacer& replacer = r.AddComponent<Replacer>();
    for (int i = 0; i < objectCount; ++i) {
        BuildObject(r, i);
    }
    // The loop used 0 to objectCount - 1, so with 300 objects the first replacement is
    // "Sandbox300".
    replacer.nextIndex = objectCount;
    root = &r;
}

Sandbox::~Sandbox() {
    // Without a running engine there is nothing to call for the destruction. With one, the tree
    // goes at once instead of waiting for a frame end that may not come.
    if (GameObject* r = root.Get(); r && engine::Engine::Current()) {
        GameObject::DestroyImmediate(*r);
    }
}

int Sandbox::ObjectsAlive() const {
    GameObject* r = root.Get();
    if (!r) {
        return 0;
    }
    int alive = 0;
    for (const engine::Transform* child : r->GetTransform().Children()) {
        // Just after a replacement the root can hold 301 children for 300 objects; skipping the
        // one being destroyed keeps the count at 300.
        alive += child->Owner().IsDestroying() ? 0 : 1;
    }
    return alive;
}

int Sandbox::Replaced() const {
    GameObject* r = root.Get();
    const Replacer* replacer = r ? r->GetComponent<Replacer>() : nullptr;
    return replacer ? replacer->replaced : 0;
}

std::uint64_t Sandbox::StateHash() const {
    // FNV-1a over the positions' and scales' bits in sibling order.
    std::uint64_t hash = 1469598103934665603ull;
    // Feeds the four bytes lowest first by shifting, so the result does not depend on the
    // machine's byte order.
    auto mix = [&hash](std::uint32_t bits) {
        for (int i = 0; i < 4; ++i) {
            hash = (hash ^ ((bits >> (8 * i)) & 0xffu)) * 1099511628211ull;
        }
    };
    if (GameObject* r = root.Get()) {
        for (const engine::Transform* child : r->GetTransform().Children()) {
            const Vector3 p = child->LocalPosition();
            mix(std::bit_cast<std::uint32_t>(p.x));
            mix(std::bit_cast<std::uint32_t>(p.y));
            mix(std::bit_cast<std::uint32_t>(p.z));
            // One axis is enough, because the tweens scale all three alike.
            mix(std::bit_cast<std::uint32_t>(child->LocalScale().x));
        }
    }
    return hash;
}

std::string Sandbox::Summary() const {
    const auto* scheduler = engine::Engine::System<engine::RoutineScheduler>();
    return fmt::format(
        "sandbox: {} frames, {} objects alive, {} replaced, {} routines, {} tweens, run {}, state {:016x}",
        Time::FrameCount(), ObjectsAlive(), Replaced(), scheduler ? scheduler->Count() : 0,
        engine::Tweens::ActiveCount(), runNumber, StateHash());
}

}
