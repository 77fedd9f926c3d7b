/*
 * Checks an event kept as a static member of its owner class: anyone may subscribe, while raising
 * is left to the owner and a test hook. The access rule is proved at compile time through a
 * concept, the delivery rules by recording what listeners hear. The event outlives a single test,
 * so the fixture clears it afterwards; otherwise a listener left behind could write through
 * references to locals that are gone.
 */
#include "engine/core/StaticEvent.h"

#include "engine/core/EventSink.h"

#include "support/EventTestHook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The requirement is checked from outside any class, so an inaccessible Raise makes the concept
// false instead of stopping the build.
template <typename E, typename... Values>
concept RaisableFromOutside = requires(const E& e, Values... values) {
    e.Raise(values...);
};

class Kicker {
public:
    static inline engine::StaticEvent<Kicker, int> OnKick;

    void Kick(int power) { OnKick.Raise(power); }
    // A lambda inside a member raises with the owner's rights, as routines and callbacks do.
    void KickLater(int power) {
        auto later = [power] { OnKick.Raise(power); };
        later();
    }
};

static_assert(!RaisableFromOutside<engine::StaticEvent<Kicker, int>, int>,
              "only the owner or the test hook may raise a static event");
// Shows that the concept can be true, so the assertion above does not hold merely because it
// rejects everything.
static_assert(RaisableFromOutside<engine::Event<int>, int>);

class StaticEventTest : public ::testing::Test {
protected:
    ~StaticEventTest() override { Kicker::OnKick.Clear(); }
};

}

TEST_F(StaticEventTest, OwnerAndTestHookRaiseListenersHear) {
    std::vector<int> heard;
    engine::Connection c = Kicker::OnKick.Subscribe([&](int power) { heard.push_back(power); });
    Kicker kicker;
    kicker.Kick(3);
    kicker.KickLater(4);
    engine::EventTestHook::Raise(Kicker::OnKick, 5);
    EXPECT_EQ(heard, (std::vector<int>{3, 4, 5}));
    EXPECT_TRUE(Kicker::OnKick.HasListeners());
    EXPECT_EQ(Kicker::OnKick.ListenerCount(), 1u);
}

TEST_F(StaticEventTest, KeepsTheConnectionRulesOfAnEvent) {
    std::vector<std::string> calls;
    Kicker kicker;
    // Raising with no listeners must do nothing.
    kicker.Kick(0);
    engine::Connection second;
    engine::Connection first = Kicker::OnKick.Subscribe([&](int power) {
        calls.push_back("first" + std::to_string(power));
        // Removes a listener whose turn in this same raise is still to come, so "second1" must not
        // be recorded.
        second.Disconnect();
    });
    second = Kicker::OnKick.Subscribe([&](int power) { calls.push_back("second" + std::to_string(power)); });
    kicker.Kick(1);
    EXPECT_EQ(calls, std::vector<std::string>{"first1"});
    {
        // The connection unsubscribes when it leaves scope, which brings the count back to 1.
        engine::Connection scoped = Kicker::OnKick.Subscribe([&](int) { calls.push_back("scoped"); });
    }
    EXPECT_EQ(Kicker::OnKick.ListenerCount(), 1u);

    Kicker::OnKick.Clear();
    EXPECT_FALSE(Kicker::OnKick.HasListeners());
    kicker.Kick(2);
    EXPECT_EQ(calls, std::vector<std::string>{"first1"});
}

TEST_F(StaticEventTest, HandsOutASubscribeOnlySink) {
    static_assert(!RaisableFromOutside<engine::EventSink<int>, int>, "a sink cannot raise");
    int heard = 0;
    engine::Event<int> plain;
    const auto listen = [&](engine::EventSink<int> sink) {
        return sink.Subscribe([&](int power) { heard += power; });
    };
    engine::Connection fromStatic = listen(Kicker::OnKick);
    engine::Connection fromPlain = listen(plain);
    Kicker().Kick(2);
    plain.Raise(5);
    EXPECT_EQ(heard, 7);
    fromStatic.Disconnect();
    EXPECT_FALSE(Kicker::OnKick.HasListeners());
}
