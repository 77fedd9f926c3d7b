/*
 * Keeps coroutines in a list and resumes each when its wait is over. `co_await` on a wait stores a
 * `RoutineWait` in the promise; `OnRoutines` polls these through `Ready`, and `OnFixedStep`
 * resumes those waiting for a physics step. Awaiting another `Routine` adopts it as an entry of
 * its own, which the parent then waits for by id. Finished, stopped and ownerless routines are
 * first marked dead, and `Sweep` frees them once `running` is 0, meaning that the scheduler has no
 * routine on the call stack.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <exception>

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrows the current exception to learn its type. The handlers end it here, so the
        // routine goes on to its final suspend and counts as finished.
        throw;
    } catch (const std::exception& e) {
        Log::Error("Routine stopped by an exception: {}", e.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) {
            handle.destroy();
        }
        handle = other.handle;
        other.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle) {
        handle.destroy();
    }
}

// Returning false resumes the parent at once; true leaves it suspended.
bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    auto* scheduler = Engine::System<RoutineScheduler>();
    RoutineScheduler::Entry* parentEntry = scheduler ? scheduler->FindEntry(parent.promise().id) : nullptr;
    if (!parentEntry) {
        // Not run by the scheduler: run the child to its first wait and go on.
        handle.resume();
        return false;
    }
    // Copied first: `Adopt` may grow `entries` and leave `parentEntry` dangling.
    Ref<Component> owner = parentEntry->owner;
    const Component* key = parentEntry->ownerKey;
    const std::uint64_t childId = scheduler->Adopt(*key, owner, Release());
    RoutineScheduler::Entry* child = scheduler->FindEntry(childId);
    const std::uint64_t outer = scheduler->running;
    scheduler->running = childId;
    child->handle.resume();
    scheduler->running = outer;
    // Looked up again, since the child may have started routines that moved the entries.
    child = scheduler->FindEntry(childId);
    if (!child || child->handle.done()) {
        if (child) {
            child->dead = true;
            scheduler->needsSweep = true;
        }
        return false;
    }
    // The child sits after its parent in `entries`, so if it ends during `OnRoutines` the parent
    // has already been checked and goes on in the next pass.
    RoutineWait w;
    w.kind = RoutineWait::Kind::Child;
    w.child = childId;
    parent.promise().wait = std::move(w);
    return true;
}

bool RoutineHandle::IsRunning() const {
    auto* scheduler = Engine::System<RoutineScheduler>();
    return scheduler && scheduler->IsRunning(id);
}

namespace {
detail::WaitAwaiter Make(RoutineWait w) {
    return detail::WaitAwaiter{std::move(w)};
}
}

detail::WaitAwaiter WaitForSeconds(float seconds) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Seconds;
    // The clock is read when the wait is created: 1.5 seconds asked for at time 10 give 11.5, and
    // the routine resumes in the first pass at or after that.
    w.until = Time::TimeSinceStart() + seconds;
    return Make(std::move(w));
}

detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::SecondsRealtime;
    w.until = Time::UnscaledTime() + seconds;
    return Make(std::move(w));
}

detail::WaitAwaiter NextFrame() {
    RoutineWait w;
    w.kind = RoutineWait::Kind::NextFrame;
    // `Ready` needs a later frame, so a wait made in frame 7 ends in frame 8 even if `OnRoutines`
    // has yet to run in frame 7.
    w.frame = Time::FrameCount();
    return Make(std::move(w));
}

detail::WaitAwaiter NextFixedStep() {
    RoutineWait w;
    w.kind = RoutineWait::Kind::NextFixedStep;
    return Make(std::move(w));
}

detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Until;
    w.predicate = std::move(predicate);
    return Make(std::move(w));
}

detail::WaitAwaiter WaitForOperation(AsyncOperationPtr operation) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Operation;
    w.operation = std::move(operation);
    return Make(std::move(w));
}

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries) {
        if (e.handle) {
            e.handle.destroy();
        }
    }
}

std::uint64_t RoutineScheduler::Adopt(const Component& ownerKey, Ref<Component> owner,
                                      Routine::Handle handle) {
    // Rising ids appended at the end keep `entries` sorted by id, which `FindEntry` relies on.
    const std::uint64_t id = ++nextId;
    handle.promise().id = id;
    entries.push_back({id, owner, &ownerKey, handle, false});
    const_cast<Component&>(ownerKey).routineCount++;
    return id;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) {
        return {};
    }
    const std::uint64_t id = Adopt(owner, Ref<Component>(&owner), h);
    Resume(entries.size() - 1);
    if (running == 0) {
        Sweep();
    }
    return RoutineHandle(id);
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(std::uint64_t id) {
    // Ids grow with the index, so a binary search finds the entry.
    std::size_t lo = 0;
    std::size_t hi = entries.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (entries[mid].id < id) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo < entries.size() && entries[lo].id == id ? &entries[lo] : nullptr;
}

void RoutineScheduler::Resume(std::size_t index) {
    // Handle and id are copied because the routine may start others and move `entries`.
    Routine::Handle h = entries[index].handle;
    const std::uint64_t id = entries[index].id;
    // Must be cleared before resuming: afterwards it would wipe the wait the routine has just
    // stored.
    entries[index].handle.promise().wait = RoutineWait{};
    const std::uint64_t outer = running;
    running = id;
    h.resume();
    running = outer;
    // Entries are only erased by Sweep, never while routines run, so the index usually still holds.
    Entry* e = index < entries.size() && entries[index].id == id ? &entries[index] : FindEntry(id);
    if (e && h.done()) {
        e->dead = true;
        needsSweep = true;
    }
}

bool RoutineScheduler::Ready(const RoutineWait& w) const {
    switch (w.kind) {
    case RoutineWait::Kind::None:
        return true;
    case RoutineWait::Kind::NextFrame:
        return Time::FrameCount() > w.frame;
    case RoutineWait::Kind::NextFixedStep:
        // Left to `OnFixedStep`, so a frame without a physics step does not resume it.
        return false;
    case RoutineWait::Kind::Seconds:
        return Time::TimeSinceStart() >= w.until;
    case RoutineWait::Kind::SecondsRealtime:
        return Time::UnscaledTime() >= w.until;
    case RoutineWait::Kind::Until:
        // An empty predicate, like a null operation below, counts as done instead of waiting
        // forever.
        return !w.predicate || w.predicate();
    case RoutineWait::Kind::Operation:
        return !w.operation || w.operation->IsDone();
    case RoutineWait::Kind::Child:
        return !IsRunning(w.child);
    }
    return true;
}

void RoutineScheduler::OnFixedStep(float) {
    // The count is taken up front, so routines added during the pass are not visited; they have
    // already run to their first wait.
    const std::size_t n = entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = entries[i];
        if (e.dead || e.handle.promise().wait.kind != RoutineWait::Kind::NextFixedStep) {
            continue;
        }
        if (!e.owner.IsValid()) {
            e.dead = true;
            needsSweep = true;
            continue;
        }
        Resume(i);
    }
    Sweep();
}

void RoutineScheduler::OnRoutines() {
    const std::size_t n = entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = entries[i];
        if (e.dead) {
            continue;
        }
        // The owner is tested before `Ready`, so a predicate is not called for a component that is
        // gone.
        if (!e.owner.IsValid()) {
            e.dead = true;
            needsSweep = true;
            continue;
        }
        if (!Ready(entries[i].handle.promise().wait)) {
            continue;
        }
        Resume(i);
    }
    Sweep();
}

void RoutineScheduler::Stop(std::uint64_t id) {
    if (Entry* e = FindEntry(id); e && !e->dead) {
        // Only marked, since a routine may stop itself and a running coroutine must not be
        // destroyed.
        e->dead = true;
        needsSweep = true;
        // A routine awaiting this one as a child goes on, as the child has ended.
    }
    if (running == 0) {
        Sweep();
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (Entry& e : entries) {
        // Compares addresses, so it works without a valid `Ref`.
        if (e.ownerKey == &owner && !e.dead) {
            e.dead = true;
            needsSweep = true;
        }
    }
    if (running == 0) {
        Sweep();
    }
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
    auto* self = const_cast<RoutineScheduler*>(this);
    const Entry* e = self->FindEntry(id);
    return e && !e->dead;
}

std::size_t RoutineScheduler::Count() const {
    std::size_t n = 0;
    for (const Entry& e : entries) {
        n += e.dead ? 0 : 1;
    }
    return n;
}

void RoutineScheduler::Sweep() {
    if (!needsSweep || running != 0) {
        return;
    }
    needsSweep = false;
    std::erase_if(entries, [](Entry& e) {
        if (!e.dead) {
            return false;
        }
        // Balances the increment in `Adopt`; an owner that is gone has no count to lower.
        if (e.owner.IsValid()) {
            e.owner->routineCount--;
        }
        e.handle.destroy();
        return true;
    });
}

}
