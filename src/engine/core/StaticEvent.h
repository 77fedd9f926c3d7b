#pragma once

#include "engine/core/Event.h"
#include "engine/core/EventSink.h"

#include <utility>

namespace engine {

/// The raise side of every `StaticEvent` for tests. It is declared here and defined only in the test
/// support folder (`tests/support/EventTestHook.h`), so game and engine code have no way to raise
/// another class's event; a test that needs an occurrence its fixture cannot produce raises it there.
struct EventTestHook;

/// A class-wide event whose raise side belongs to one class: `Owner` (its members and the lambdas
/// inside them) raises it, everyone else may only subscribe, ask `HasListeners()` or `Clear()` it. Use
/// it for every static event, declared inside the class it belongs to:
///
///     class Door : public engine::Component {
///     public:
///         /// Raised once per opening, after the door has swung.
///         static inline engine::StaticEvent<Door> OnOpened;
///     };
///     // in Door.cpp: OnOpened.Raise();
///     // anywhere:    connections += Door::OnOpened.Subscribe([this] { ... });
///
/// Code that is handed an event to listen to takes an `EventSink<Args...>`, which this converts to.
/// Listeners and connections behave exactly as with `Event<Args...>`: raising with no listener does
/// nothing, subscribing or unsubscribing during a raise is safe, a connection may outlive the event.
/// Main thread only.
template <typename Owner, typename... Args>
class StaticEvent {
public:
    using Handler = typename Event<Args...>::Handler;

    StaticEvent() = default;
    StaticEvent(const StaticEvent&) = delete;
    StaticEvent& operator=(const StaticEvent&) = delete;

    /// Adds a listener; it stays until the returned connection is dropped or disconnected.
    [[nodiscard]] Connection Subscribe(Handler handler) { return event.Subscribe(std::move(handler)); }
    /// True when at least one listener is registered.
    bool HasListeners() const { return event.HasListeners(); }
    /// Number of registered listeners.
    std::size_t ListenerCount() const { return event.ListenerCount(); }
    /// Drops every listener (scene teardown); their connections become disconnected no-ops.
    void Clear() { event.Clear(); }
    /// The subscribe side, for code that takes an `EventSink` to listen to.
    operator EventSink<Args...>() { return EventSink<Args...>(event); }

private:
    friend Owner;
    friend struct EventTestHook;

    // Calls every listener registered before the call, in subscription order.
    void Raise(Args... args) const { event.Raise(std::forward<Args>(args)...); }

    Event<Args...> event;
};

}
