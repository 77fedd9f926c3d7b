/*
 * Checks the order of component callbacks in a frame, deferred destruction, events that change
 * while being raised, and routines that wait on game time. A Recorder component writes each
 * callback it gets to a log that the fixture publishes through a global pointer. Tests then step
 * the engine and compare the log with the expected order.
 */
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Null turns recording off. Tests use this to skip callbacks they do not care about.
std::vector<std::string>* g_log = nullptr;

class Recorder : public Component {
public:
    std::string label;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) {
        // The label is still empty when Awake and OnEnable run inside AddComponent, so those
        // entries start with a bare colon unless the object was inactive.
        if (g_log) {
            g_log->push_back(label + ":" + what);
        }
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    // Runs before the members are destroyed, so callbacks made while the engine shuts down are not
    // recorded.
    void TearDown() override { g_log = nullptr; }
    std::vector<std::string> log;
    Engine engine;
};

Recorder& MakeRecorder(const std::string& label) {
    auto& go = GameObject::Create(label);
    auto& r = go.AddComponent<Recorder>();
    r.label = label;
    return r;
}

}

TEST_F(LifecycleTest, ObjectsCreatedInOneFrameAwakeAtOnceAndStartBeforeAnyUpdate) {
    // Awake runs inside AddComponent, before the label is set.
    auto& a = GameObject::Create("a");
    g_log = nullptr;
    auto& ra = a.AddComponent<Recorder>();
    ra.label = "a";
    auto& rb = MakeRecorder("b");
    (void)rb;
    g_log = &log;
    Time::SetFixedDeltaTime(1.0f / 30.0f);
    // The tick is as long as one fixed step, so exactly one FixedUpdate falls into it. Each phase
    // finishes for all objects, in creation order, before the next begins.
    engine.Tick(1.0f / 30.0f);
    const std::vector<std::string> expected{"a:Start",  "b:Start",  "a:FixedUpdate", "b:FixedUpdate",
                                            "a:Update", "b:Update", "a:LateUpdate",  "b:LateUpdate"};
    EXPECT_EQ(log, expected);
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
    auto& r = MakeRecorder("x");
    Ref<GameObject> handle(&r.GetGameObject());
    Ref<Recorder> compHandle(&r);
    auto& child = GameObject::Create("child");
    // The child has no Recorder; it is here to show that destroying a parent takes its children
    // along.
    child.GetTransform().SetParent(&r.GetTransform());
    Ref<GameObject> childHandle(&child);
    engine.Tick(0.01f);
    GameObject::Destroy(r.GetGameObject());
    // Destroy just marks the object: the handle stays usable until the tick ends, and IsDestroying
    // tells the two states apart.
    EXPECT_TRUE(handle.IsValid());
    EXPECT_TRUE(handle->IsDestroying());
    engine.Tick(0.01f);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_FALSE(compHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_TRUE(handle == nullptr);
    EXPECT_EQ(log.back(), "x:OnDestroy");
    EXPECT_EQ(engine.ActiveScene().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndReactivatingEnablesThem) {
    auto& parent = GameObject::Create("p");
    auto& r = MakeRecorder("c");
    r.GetTransform().SetParent(&parent.GetTransform());
    // Drops the entries from setup, so that the comparison below sees the effect of SetActive
    // alone.
    log.clear();
    parent.SetActive(false);
    EXPECT_FALSE(r.IsActiveAndEnabled());
    EXPECT_EQ(log, std::vector<std::string>{"c:OnDisable"});
    parent.SetActive(true);
    EXPECT_TRUE(r.IsActiveAndEnabled());
    EXPECT_EQ(log.back(), "c:OnEnable");
}

TEST_F(LifecycleTest, AwakeWaitsForTheFirstActivation) {
    auto& go = GameObject::Create("inactive");
    go.SetActive(false);
    auto& r = go.AddComponent<Recorder>();
    r.label = "r";
    EXPECT_TRUE(log.empty());
    go.SetActive(true);
    // Awake was held back until activation, after the label was set, so here it carries the label.
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
}

TEST(EventTest, SubscribeAndUnsubscribeDuringRaiseAreSafe) {
    Event<int> e;
    std::vector<std::string> calls;
    Connection second;
    Connection added;
    // While the first listener runs, it removes one that is still to come and adds a new one. The
    // removed one must be skipped in this raise, and the new one must wait for the next.
    Connection first = e.Subscribe([&](int v) {
        calls.push_back("first" + std::to_string(v));
        second.Disconnect();
        added = e.Subscribe([&](int w) { calls.push_back("added" + std::to_string(w)); });
    });
    second = e.Subscribe([&](int v) { calls.push_back("second" + std::to_string(v)); });
    EXPECT_TRUE(e.HasListeners());
    e.Raise(1);
    EXPECT_EQ(calls, std::vector<std::string>{"first1"});
    calls.clear();
    first.Disconnect();
    e.Raise(2);
    EXPECT_EQ(calls, std::vector<std::string>{"added2"});
    added.Disconnect();
    EXPECT_FALSE(e.HasListeners());
    e.Raise(3);
}

TEST(EventTest, ConnectionOutlivingItsEventIsHarmless) {
    Connection c;
    {
        Event<> e;
        c = e.Subscribe([] {});
        EXPECT_TRUE(c.IsConnected());
    }
    // The connection notices that its event is gone, and disconnecting it then does nothing.
    EXPECT_FALSE(c.IsConnected());
    c.Disconnect();
}

TEST(EventTest, ConnectionsReportTheirListenerGoneOnceTheEventIsCleared) {
    Event<> e;
    Connection kept = e.Subscribe([] {});
    Connection dropped = e.Subscribe([] {});
    dropped.Disconnect();
    EXPECT_TRUE(kept.IsConnected());
    EXPECT_FALSE(dropped.IsConnected());
    e.Clear();
    EXPECT_FALSE(kept.IsConnected());
    Connection later = e.Subscribe([] {});
    EXPECT_TRUE(later.IsConnected()) << "a listener added after the clear is registered";
    EXPECT_FALSE(kept.IsConnected()) << "and is not mistaken for a cleared one";
    // An old connection must not remove a newer listener, even if that one took over its place in
    // the list.
    kept.Disconnect();
    EXPECT_TRUE(later.IsConnected());
    EXPECT_EQ(e.ListenerCount(), 1u);
}

TEST(EventTest, ClearingOrDisconnectingDuringARaiseShowsAtOnce) {
    Event<> e;
    Connection other;
    // Starts as true so that the test also fails if the listener never runs.
    bool seenDuringRaise = true;
    Connection clearer = e.Subscribe([&] {
        other.Disconnect();
        e.Clear();
        seenDuringRaise = clearer.IsConnected() || other.IsConnected();
    });
    other = e.Subscribe([] {});
    e.Raise();
    EXPECT_FALSE(seenDuringRaise);
    EXPECT_FALSE(clearer.IsConnected());
    EXPECT_FALSE(e.HasListeners());
}

namespace {
class Waiter : public Component {
public:
    std::vector<std::string> steps;
    // Nests a routine: awaiting Child suspends Run until Child has finished.
    Routine Run() {
        steps.push_back("begin");
        co_await WaitForSeconds(0.5f);
        steps.push_back("half");
        co_await Child();
        steps.push_back("end");
    }
    Routine Child() {
        co_await NextFrame();
        steps.push_back("child");
    }
};
}

TEST_F(LifecycleTest, RoutinesWaitOnGameTimeAndStopWithTheirOwner) {
    auto& go = GameObject::Create("w");
    auto& w = go.AddComponent<Waiter>();
    auto handle = w.StartRoutine(w.Run());
    // StartRoutine runs the body up to its first wait at once, before any frame.
    EXPECT_EQ(w.steps, std::vector<std::string>{"begin"});
    Time::SetTimeScale(0.0f);
    engine.RunFrames(60);
    EXPECT_EQ(w.steps.size(), 1u);
    Time::SetTimeScale(1.0f);
    // 29 frames are about 0.483 s, just short of the 0.5 s wait. The short RunUntil that follows
    // leaves room for rounding in the summed frame times.
    engine.RunFrames(29);
    EXPECT_EQ(w.steps.size(), 1u);
    ASSERT_TRUE(engine.RunUntil([&] { return w.steps.size() == 2; }, 0.05f));
    // Child waits one frame after "half", and Run resumes in the frame after Child ends, so
    // "child" and "end" take one frame each.
    engine.RunFrames(1);
    EXPECT_EQ(w.steps.back(), "child");
    engine.RunFrames(1);
    EXPECT_EQ(w.steps.back(), "end");
    EXPECT_FALSE(handle.IsRunning());

    auto h2 = w.StartRoutine(w.Run());
    EXPECT_TRUE(h2.IsRunning());
    // The second run is still in its first wait when its owner is destroyed; it must end there and
    // leave nothing in the scheduler.
    GameObject::Destroy(go);
    engine.RunFrames(1);
    EXPECT_FALSE(h2.IsRunning());
    EXPECT_EQ(engine.GetSystem<RoutineScheduler>()->Count(), 0u);
}

TEST_F(LifecycleTest, RunPhysicsStepsRunsOneFixedUpdatePerFrameWithoutDrift) {
    MakeRecorder("r");
    // Enough steps for a float accumulator to drift by a whole step if it rounded badly.
    const int steps = 3000;
    engine.RunPhysicsSteps(steps);
    // The counts must match exactly: a single frame with no fixed step, or with two, would break
    // the pairing.
    EXPECT_EQ(std::count(log.begin(), log.end(), "r:FixedUpdate"), steps);
    EXPECT_EQ(std::count(log.begin(), log.end(), "r:Update"), steps);
}
