#pragma once

#include "engine/core/StaticEvent.h"

#include <utility>

namespace engine {

/// Raises a class's `StaticEvent` from a test, for occurrences the test's fixture cannot produce
/// through the owning class itself (a kick, a contact, a finished stage). Tests only: game and engine
/// code raise their own events and never include this header.
struct EventTestHook {
    /// Raises `event` with `args`, exactly as its owner would.
    template <typename Owner, typename... Args, typename... Values>
    static void Raise(const StaticEvent<Owner, Args...>& event, Values&&... args) {
        event.Raise(std::forward<Values>(args)...);
    }
};

}
