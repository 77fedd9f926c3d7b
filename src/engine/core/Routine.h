#pragma once

#include "engine/core/AsyncOperation.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, NextFixedStep, Seconds, SecondsRealtime, Until, Operation, Child };
    Kind kind = Kind::None;
    double until = 0.0;
    std::uint64_t frame = 0;
    std::function<bool()> predicate;
    AsyncOperationPtr operation;
    std::uint64_t child = 0;
};

/// A C++20 coroutine run by the engine on behalf of a component (`Component::StartRoutine`).
/// Write one as a function returning `Routine` that uses `co_await` on the waits below, or on another
/// `Routine` to run it to its end first.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::uint64_t id = 0;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }

    // Awaiting a routine runs it inside the awaiting one, with the same owner.
    bool await_ready() const noexcept { return !handle; }
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

private:
    Handle handle;
};

/// Identifies a started routine; stays harmless after the routine ends.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t routineId) : id(routineId) {}
    std::uint64_t Id() const { return id; }
    /// True while the routine has not finished or been stopped.
    bool IsRunning() const;

private:
    std::uint64_t id = 0;
};

namespace detail {
/// Shared awaiter: stores the wait in the promise and suspends.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
}

/// Waits `seconds` of scaled game time (frozen while the time scale is 0).
detail::WaitAwaiter WaitForSeconds(float seconds);
/// Waits `seconds` of real time.
detail::WaitAwaiter WaitForSecondsRealtime(float seconds);
/// Resumes in the routines phase of the next frame.
detail::WaitAwaiter NextFrame();
/// Resumes after `FixedUpdate` in the next physics step.
detail::WaitAwaiter NextFixedStep();
/// Resumes in the first frame's routines phase in which `predicate` holds (checked every frame).
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);
/// Resumes once `operation` is done.
detail::WaitAwaiter WaitForOperation(AsyncOperationPtr operation);

/// Runs every routine; an engine system added by every engine.
class RoutineScheduler : public EngineSystem {
public:
    ~RoutineScheduler() override;
    /// Starts `routine` for `owner`: it runs at once up to its first wait.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(std::uint64_t id);
    void StopAll(const Component& owner);
    bool IsRunning(std::uint64_t id) const;
    /// Routines not yet finished.
    std::size_t Count() const;

    void OnFixedStep(float fixedDt) override;
    void OnRoutines() override;

private:
    friend class Routine;
    struct Entry {
        std::uint64_t id;
        Ref<Component> owner;
        const Component* ownerKey;
        Routine::Handle handle;
        bool dead = false;
    };
    std::uint64_t Adopt(const Component& ownerKey, Ref<Component> owner, Routine::Handle handle);
    void Resume(std::size_t index);
    bool Ready(const RoutineWait& w) const;
    void Sweep();
    Entry* FindEntry(std::uint64_t id);

    std::vector<Entry> entries;
    std::uint64_t nextId = 0;
    std::uint64_t running = 0;
    bool needsSweep = false;
};

}
