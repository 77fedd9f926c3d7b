#pragma once

#include "engine/core/Event.h"

#include <utility>

namespace engine {

/// The subscribe side of an event, for code that is handed an event to listen to without owning it
/// (`Generator::ConnectEvents`): both an `Event<Args...>` and a `StaticEvent<Owner, Args...>` convert
/// to it, and it cannot raise. It refers to the event, so it lives no longer than the call it is
/// passed to; the connections it hands out follow the event's own rules.
template <typename... Args>
class EventSink {
public:
    /// The subscribe side of `source`.
    EventSink(Event<Args...>& source) : event(&source) {}

    /// Adds a listener; it stays until the returned connection is dropped or disconnected.
    [[nodiscard]] Connection Subscribe(typename Event<Args...>::Handler handler) const {
        return event->Subscribe(std::move(handler));
    }
    /// True when at least one listener is registered.
    bool HasListeners() const { return event->HasListeners(); }

private:
    Event<Args...>* event;
};

}
