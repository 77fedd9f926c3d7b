#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

/// A subscription to an `Event`. Disconnects itself when destroyed or reset; move-only.
/// Safe to outlive the event it came from.
class Connection {
public:
    Connection() = default;
    /// A connection to slot `slotId` of the event whose shared state is `eventState`: `disconnect`
    /// removes the slot, `registered` tells whether it is still there.
    Connection(std::weak_ptr<void> eventState, void (*disconnect)(void*, std::uint64_t),
               bool (*registered)(const void*, std::uint64_t), std::uint64_t slotId)
        : state(std::move(eventState)), disconnectFn(disconnect), registeredFn(registered), id(slotId) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept { *this = std::move(other); }
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            state = std::move(other.state);
            disconnectFn = other.disconnectFn;
            registeredFn = other.registeredFn;
            id = other.id;
            other.disconnectFn = nullptr;
        }
        return *this;
    }
    ~Connection() { Disconnect(); }

    /// Removes the listener; a second call does nothing.
    void Disconnect() {
        if (disconnectFn) {
            if (auto alive = state.lock()) {
                disconnectFn(alive.get(), id);
            }
            disconnectFn = nullptr;
        }
    }
    /// True while the listener is registered with a live event: false once it is disconnected, the
    /// event is cleared or the event is gone.
    bool IsConnected() const {
        if (!disconnectFn) {
            return false;
        }
        const auto alive = state.lock();
        return alive && registeredFn(alive.get(), id);
    }

private:
    std::weak_ptr<void> state;
    void (*disconnectFn)(void*, std::uint64_t) = nullptr;
    bool (*registeredFn)(const void*, std::uint64_t) = nullptr;
    std::uint64_t id = 0;
};

/// A list of connections that all disconnect together (a component keeps one as a member).
class Connections {
public:
    Connections& operator+=(Connection c) {
        list.push_back(std::move(c));
        return *this;
    }
    void Clear() { list.clear(); }
    std::size_t Size() const { return list.size(); }

private:
    std::vector<Connection> list;
};

/// A multicast callback list. Raising with no listener does nothing. Listeners may subscribe or
/// unsubscribe (themselves or others) while the event is being raised: a listener added during a raise
/// is first called on the next raise, one removed during a raise is not called afterwards. Anyone holding
/// it may raise it: a class-wide (static) event is a `StaticEvent<Owner, Args...>` instead, which only its
/// owner raises.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a listener; it stays until the returned connection is dropped or disconnected.
    [[nodiscard]] Connection Subscribe(Handler handler) {
        std::uint64_t id = ++state->nextId;
        state->slots.push_back({id, std::move(handler)});
        return Connection(std::weak_ptr<void>(state), &Event::DisconnectById, &Event::IsRegistered, id);
    }

    /// Calls every listener registered before the call, in subscription order.
    void Raise(Args... args) const {
        std::shared_ptr<State> keep = state;
        const std::size_t count = keep->slots.size();
        ++keep->raising;
        for (std::size_t i = 0; i < count && i < keep->slots.size(); ++i) {
            if (keep->slots[i].handler) {
                // Copy: the handler may disconnect itself while running.
                Handler h = keep->slots[i].handler;
                h(args...);
            }
        }
        if (--keep->raising == 0 && keep->dirty) {
            std::erase_if(keep->slots, [](const Slot& s) { return !s.handler; });
            keep->dirty = false;
        }
    }
    void operator()(Args... args) const { Raise(args...); }

    /// True when at least one listener is registered.
    bool HasListeners() const {
        for (const Slot& s : state->slots) {
            if (s.handler) {
                return true;
            }
        }
        return false;
    }
    /// Number of registered listeners.
    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (const Slot& s : state->slots) {
            n += s.handler ? 1 : 0;
        }
        return n;
    }
    /// Drops every listener; their connections become disconnected no-ops.
    void Clear() {
        for (Slot& s : state->slots) {
            s.handler = nullptr;
        }
        state->dirty = true;
        if (state->raising == 0) {
            state->slots.clear();
            state->dirty = false;
        }
    }

private:
    struct Slot {
        std::uint64_t id;
        Handler handler;
    };
    struct State {
        std::vector<Slot> slots;
        std::uint64_t nextId = 0;
        int raising = 0;
        bool dirty = false;
    };

    static void DisconnectById(void* raw, std::uint64_t id) {
        auto* s = static_cast<State*>(raw);
        for (std::size_t i = 0; i < s->slots.size(); ++i) {
            if (s->slots[i].id == id) {
                if (s->raising > 0) {
                    s->slots[i].handler = nullptr;
                    s->dirty = true;
                } else {
                    s->slots.erase(s->slots.begin() + static_cast<std::ptrdiff_t>(i));
                }
                return;
            }
        }
    }

    // A slot whose handler was dropped during a raise stays in the list until the raise ends, so
    // it counts as gone as soon as its handler is.
    static bool IsRegistered(const void* raw, std::uint64_t id) {
        const auto* s = static_cast<const State*>(raw);
        for (const Slot& slot : s->slots) {
            if (slot.id == id) {
                return static_cast<bool>(slot.handler);
            }
        }
        return false;
    }

    std::shared_ptr<State> state;
};

}
