/*
 * Stores tweens and sequences as records in fixed-size chunks, addressed by slot index and serial
 * number, and advances them. New records wait in a pending list until a pass for their clock
 * adopts them; the pass calls Advance, which uses up the delay and lets MoveTo cross loops, apply
 * values and fire callbacks. A sequence moves its children through the same MoveTo. User callbacks
 * can kill or create tweens in the middle of a step, so the stepping methods return false once the
 * tween is dead, and killed slots are reclaimed only when the outermost Busy guard ends.
 */
#include "engine/core/TweenManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Used as the full length of an endless tween, it makes the time >= full tests fail, so MoveTo
// does not complete such a tween.
constexpr double INFINITE_TIME = std::numeric_limits<double>::infinity();

// Rotations share the Vector4 channel with the other values, stored as x, y, z, w, while the
// Quaternion constructor takes w first. This helper and ToQuaternion must stay exact inverses.
Vector4 FromQuaternion(const Quaternion& q) {
    return Vector4(q.x, q.y, q.z, q.w);
}

Quaternion ToQuaternion(const Vector4& v) {
    return Quaternion(v.w, v.x, v.y, v.z);
}

// One entry of a sequence. A filled callback marks a callback item, whose index is unused; an
// empty callback means index names a child record.
struct Item {
    double at = 0.0;
    std::uint32_t index = 0;
    std::function<void()> callback;
};

}

// Rarely used parts live apart so the per-frame walk over records stays compact.
struct TweenExtra {
    std::string stringId;
    AnimationCurve curve;
    std::array<std::function<void()>, 5> callbacks;
    std::vector<Item> items;
    // Where Join places its tween: the start of the last tween or interval added. Inserted
    // callbacks leave it alone.
    double lastItemStart = 0.0;
};

// State of one tween or sequence. A default record has serial 0 and counts as free; Sweep puts a
// slot back into this state.
struct TweenManager::Record {
    enum class Kind : std::uint8_t { Tweener, Sequence };
    enum class IdKind : std::uint8_t { None, Object, String };

    std::uint64_t serial = 0;
    // Slot of the sequence that contains this record, NONE for a root. The passes advance roots
    // only; children move with their parent.
    std::uint32_t parent = NONE;
    // Update list the record belongs to, or -1 while it is pending, nested or killed.
    std::int8_t list = -1;
    Kind kind = Kind::Tweener;
    Property property = Property::None;
    ValueKind valueKind = ValueKind::Float;
    IdKind idKind = IdKind::None;
    // Bit i enables component i: 0xF drives all four, 0x2 drives y alone.
    std::uint8_t axisMask = 0xF;
    // Mirrors which callback slots are filled, so Fire can pass over an empty one without touching
    // extra.
    std::uint8_t callbackMask = 0;
    UpdateType updateType = UpdateType::Normal;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool useCurve = false;
    bool endIsEuler = false;
    bool started = false;
    bool complete = false;
    bool killed = false;
    bool paused = false;
    bool autoKill = true;
    bool relative = false;
    // True once start and end are final, set by Startup on the first move or earlier by From.
    bool startCaptured = false;
    bool hasTarget = false;
    // Set when rewound to 0, so the next advance fires the callbacks placed at 0 again.
    bool rewound = false;
    int loops = 1;
    double duration = 0.0;
    double delay = 0.0;
    // Play time over all loops, without the delay: with a duration of 2, the value 5 is halfway
    // through the third loop.
    double elapsed = 0.0;
    double delayElapsed = 0.0;
    // Loop that `elapsed` lies in, kept for value tweens so most advances skip the loop arithmetic.
    std::int64_t loopIndex = 0;
    std::uint32_t idSlot = 0;
    std::uint32_t idGeneration = 0;
    std::uint32_t targetSlot = 0;
    std::uint32_t targetGeneration = 0;
    Transform* transform = nullptr;
    Vector4 start{0.0f};
    // Holds the value as the caller gave it until Startup resolves it against the start value or
    // From replaces it with the current value.
    Vector4 end{0.0f};
    std::function<Vector4()> getter;
    std::function<void(const Vector4&)> setter;
    std::unique_ptr<TweenExtra> extra;

    TweenExtra& Extra() {
        if (!extra) {
            extra = std::make_unique<TweenExtra>();
        }
        return *extra;
    }
    // Zero-length loops do not count as endless, so code that divides by duration after this test
    // cannot divide by zero.
    bool Infinite() const { return loops < 0 && duration > 0.0; }
    std::int64_t LoopCount() const { return loops < 0 ? std::numeric_limits<std::int64_t>::max() : loops; }
    double FullDuration() const {
        if (Infinite()) {
            return INFINITE_TIME;
        }
        return duration * static_cast<double>(loops);
    }
    // Seconds this record spans inside a sequence, its delay included.
    double Span() const { return delay + FullDuration(); }
    bool Alive() const { return serial != 0 && !killed; }
    // True once the identifying owner or the animated target is destroyed.
    bool Orphaned() const {
        return (idKind == IdKind::Object && !Object::IsAlive(idSlot, idGeneration)) ||
               (hasTarget && !Object::IsAlive(targetSlot, targetGeneration));
    }
};

// Keeps storage from being recycled while callbacks run; the outermost exit reclaims it.
struct TweenManager::Busy {
    explicit Busy(TweenManager& m) : manager(m) { ++manager.busy; }
    ~Busy() {
        if (--manager.busy == 0) {
            manager.Sweep();
        }
    }
    TweenManager& manager;
};

TweenManager::TweenManager() {
    instance = this;
}

TweenManager::~TweenManager() {
    // A newer manager may have taken over the static pointer already, and the old one must not
    // clear it.
    if (instance == this) {
        instance = nullptr;
    }
}

[[gnu::always_inline]] inline TweenManager::Record& TweenManager::At(std::uint32_t index) const {
    // Growing the chunk table moves only the pointers to the chunks, so a Record reference stays
    // valid while callbacks create tweens.
    return chunks[index / CHUNK][index % CHUNK];
}

std::uint32_t TweenManager::Allocate() {
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        // The used slots fill the existing chunks exactly when their count is a multiple of CHUNK,
        // zero included.
        if (slotCount % CHUNK == 0) {
            chunks.push_back(std::make_unique<Record[]>(CHUNK));
        }
        index = slotCount++;
    }
    Record& r = At(index);
    // A reused slot gets a new serial, so handles to its former tween no longer match.
    r.serial = ++nextSerial;
    // The record is not put on a list yet, because its clock may still change and it may still be
    // nested before a pass adopts it.
    pending.push_back({index, r.serial});
    return index;
}

TweenManager::Record* TweenManager::Find(const Tween& t) {
    if (t.serial == 0 || t.index >= slotCount) {
        return nullptr;
    }
    Record& r = At(t.index);
    // A killed record is hidden from handles at once, although its slot stays occupied until
    // Sweep.
    return r.serial == t.serial && !r.killed ? &r : nullptr;
}

const TweenManager::Record* TweenManager::Find(const Tween& t) const {
    return const_cast<TweenManager*>(this)->Find(t);
}

// Lookup for playback control, which a nested tween cannot have because its parent decides its
// time. A dead handle gives null silently; a nested one is also logged under the operation's name.
TweenManager::Record* TweenManager::FindRoot(const Tween& t, const char* operation) {
    Record* r = Find(t);
    if (r && r->parent != NONE) {
        Log::Error("Tween {} refused: the tween is nested in a sequence", operation);
        return nullptr;
    }
    return r;
}

Tween TweenManager::CreateTweener(Property property, ValueKind kind, Transform* transform,
                                  std::function<Vector4()> getter, std::function<void(const Vector4&)> setter,
                                  const Vector4& end, float duration, std::uint8_t axisMask,
                                  bool endIsEuler) {
    const std::uint32_t index = Allocate();
    Record& r = At(index);
    r.kind = Record::Kind::Tweener;
    r.property = property;
    r.valueKind = kind;
    r.transform = transform;
    r.getter = std::move(getter);
    r.setter = std::move(setter);
    r.end = end;
    // Zero and negative lengths become 0; such a tween completes on its first move.
    r.duration = duration > 0.0f ? duration : 0.0;
    r.axisMask = axisMask;
    r.endIsEuler = endIsEuler;
    // The raw transform pointer lives only as long as its game object, so that object becomes the
    // target whose life is checked before reads and writes.
    if (transform) {
        const GameObject& owner = transform->Owner();
        r.hasTarget = true;
        r.targetSlot = owner.Slot();
        r.targetGeneration = owner.Generation();
    }
    return Tween(index, r.serial);
}

Tween TweenManager::CreateSequence(float duration) {
    const std::uint32_t index = Allocate();
    Record& r = At(index);
    r.kind = Record::Kind::Sequence;
    r.property = Property::None;
    // A given duration acts as an empty stretch at the beginning: with 2, the first appended item
    // starts at 2.
    r.duration = duration > 0.0f ? duration : 0.0;
    r.ease = Ease::Linear;
    return Tween(index, r.serial);
}

void TweenManager::OnFixedStep(float fixedDt) {
    RunPass(static_cast<int>(UpdateType::Fixed), fixedDt);
}

void TweenManager::OnTweens(float dt, float unscaledDt) {
    // This pass goes first, so an unscaled tween created by one of its callbacks is adopted by the
    // second pass in the same frame.
    RunPass(static_cast<int>(UpdateType::Normal), dt);
    RunPass(static_cast<int>(UpdateType::Unscaled), unscaledDt);
}

void TweenManager::RunPass(int listIndex, double dt) {
    Busy guard(*this);
    std::vector<Entry>& list = lists[static_cast<std::size_t>(listIndex)];
    std::size_t kept = 0;
    // Adopts the pending entries of this clock. Stale, killed, nested or already listed entries
    // are dropped, and those of other clocks are packed to the front. That works in place because
    // kept never overtakes the read position.
    for (const Entry& e : pending) {
        Record& r = At(e.index);
        if (r.serial != e.serial || r.killed || r.parent != NONE || r.list >= 0) {
            continue;
        }
        if (static_cast<int>(r.updateType) == listIndex) {
            r.list = static_cast<std::int8_t>(listIndex);
            list.push_back(e);
        } else {
            pending[kept++] = e;
        }
    }
    pending.resize(kept);

    // Tweens made during the pass go to `pending`, so `list` does not grow while it is walked.
    const std::size_t n = list.size();
    std::size_t w = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Entry e = list[i];
        Record& r = At(e.index);
        if (r.serial != e.serial || r.killed || r.list != listIndex) {
            continue;
        }
        Advance(e.index, dt);
        // Advance may have killed the tween or changed its clock, so it is checked again.
        // Survivors are packed forward in their old order: if 2 of 5 entries drop out, w ends at 3
        // and positions 3 and 4 are erased.
        if (r.serial == e.serial && !r.killed && r.list == listIndex) {
            list[w++] = e;
        }
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(w), list.begin() + static_cast<std::ptrdiff_t>(n));
}

void TweenManager::Advance(std::uint32_t index, double dt) {
    Record& r = At(index);
    // Tested before the pause flag, so a paused tween also goes away when its owner or target is
    // destroyed.
    if (r.Orphaned()) {
        KillRecord(index, false);
        return;
    }
    if (r.paused || r.complete) {
        return;
    }
    double step = dt;
    if (r.delayElapsed < r.delay) {
        r.delayElapsed += step;
        if (r.delayElapsed < r.delay) {
            return;
        }
        // Only the part of the step beyond the delay is played: with a delay of 0.5, 0.4 already
        // waited and a step of 0.25, the tween moves by 0.15.
        step = r.delayElapsed - r.delay;
        r.delayElapsed = r.delay;
    }
    if (!MoveTo(index, r.elapsed + step, true)) {
        return;
    }
    // Only roots get here, so a nested tween's auto-kill setting has no effect and finished
    // children remain available for rewinding.
    if (r.complete && r.autoKill) {
        KillRecord(index, true);
    }
}

// Returns whether the tween is still alive, whether or not a callback ran. Callers must stop
// working on it when the answer is false.
[[gnu::always_inline]] inline bool TweenManager::Fire(std::uint32_t index, Callback which) {
    const Record& r = At(index);
    const auto bit = static_cast<std::uint8_t>(1u << static_cast<unsigned>(which));
    return (r.callbackMask & bit) == 0 ? r.Alive() : FireNow(index, which);
}

bool TweenManager::FireNow(std::uint32_t index, Callback which) {
    Record& r = At(index);
    const std::uint64_t serial = r.serial;
    // A copy, so a callback that replaces itself or kills its tween does not destroy what runs.
    std::function<void()> callback = r.extra->callbacks[static_cast<std::size_t>(which)];
    callback();
    return r.serial == serial && !r.killed;
}

// Moves the record to a time counted over all loops without the delay; false means the tween died
// on the way. A first move captures the start value and fires Start. Then come the loops passed,
// the position inside the target loop and Update, and at the full length StepComplete and
// Complete. With fire false the values still change but no tween callbacks run.
bool TweenManager::MoveTo(std::uint32_t index, double time, bool fire) {
    Record& r = At(index);
    const double full = r.FullDuration();
    time = std::clamp(time, 0.0, full);
    // A fresh span includes its own start, so sequence callbacks placed exactly there are reached;
    // a continued span excludes it, because the previous step has already covered that point.
    bool fresh = r.rewound;
    r.rewound = false;
    if (!r.started) {
        r.started = true;
        fresh = true;
        if (!Startup(index)) {
            return false;
        }
        if (fire && !Fire(index, Callback::Start)) {
            return false;
        }
    } else if (time == r.elapsed && !fresh) {
        // Nothing moved, for example when the step is 0 because the time scale is 0. Update is not
        // fired either.
        return true;
    } else if (r.kind == Record::Kind::Tweener && r.duration > 0.0 && time < full) {
        // Shortcut for a step that stays in the current loop: with a duration of 2 and loopIndex
        // 1, time 3 lies between 2 and 4 and gives a local time of 1 without a division.
        const double loopStart = static_cast<double>(r.loopIndex) * r.duration;
        if (time >= loopStart && time < loopStart + r.duration && r.elapsed >= loopStart) {
            r.elapsed = time;
            if (!ApplyWithin(index, r.loopIndex, 0.0, time - loopStart, fire, false)) {
                return false;
            }
            return !fire || Fire(index, Callback::Update);
        }
    }
    // Splits a total time into loop number and time within that loop. The full length belongs to
    // the end of the last loop, not to the start of another: with a duration of 2 and 3 loops,
    // time 5 gives loop 2 at 1, and time 6 gives loop 2 at 2, where plain division would give loop
    // 3 at 0.
    const auto locate = [&r, full](double t, std::int64_t& loop, double& local) {
        if (r.duration <= 0.0) {
            loop = r.Infinite() ? 0 : std::max<std::int64_t>(r.LoopCount() - 1, 0);
            local = 0.0;
        } else if (t >= full) {
            loop = r.LoopCount() - 1;
            local = r.duration;
        } else {
            loop = static_cast<std::int64_t>(std::floor(t / r.duration));
            local = t - static_cast<double>(loop) * r.duration;
        }
    };
    std::int64_t prevLoop = 0;
    double prevLocal = 0.0;
    locate(r.elapsed, prevLoop, prevLocal);
    std::int64_t loop = 0;
    double local = 0.0;
    locate(time, loop, local);
    // With the target loop before the current one there is nothing to cross, so the span begins at
    // the start of the target loop.
    if (loop < prevLoop) {
        prevLoop = loop;
        prevLocal = 0.0;
    }
    const bool stepCallback =
        fire && (r.callbackMask & (1u << static_cast<unsigned>(Callback::StepComplete))) != 0;
    // Crosses each loop boundary in turn. A sequence of duration 1 going from 0.8 to 2.3 plays 0.8
    // to 1, then 0 to 1, and leaves 0 to 0.3 for the code below, with two StepComplete calls
    // between.
    while (prevLoop < loop) {
        if (r.kind == Record::Kind::Tweener && !stepCallback) {
            // Whole loops a value tween skips leave nothing behind but callbacks.
            prevLoop = loop;
            prevLocal = 0.0;
            fresh = true;
            break;
        }
        if (r.kind == Record::Kind::Sequence &&
            !ApplyWithin(index, prevLoop, prevLocal, r.duration, fire, fresh)) {
            return false;
        }
        // Set to the loop boundary, so a StepComplete callback that asks for Elapsed gets the end
        // of this loop.
        r.elapsed = static_cast<double>(prevLoop + 1) * r.duration;
        if (fire && !Fire(index, Callback::StepComplete)) {
            return false;
        }
        ++prevLoop;
        prevLocal = 0.0;
        fresh = true;
        // A restarting loop needs its children back at 0. With Yoyo they stay where they are,
        // since the next loop plays on from there in the other direction.
        if (r.kind == Record::Kind::Sequence && r.loopType == LoopType::Restart && !RewindChildren(index)) {
            return false;
        }
    }
    r.elapsed = time;
    r.loopIndex = loop;
    if (!ApplyWithin(index, loop, prevLocal, local, fire, fresh)) {
        return false;
    }
    if (fire && !Fire(index, Callback::Update)) {
        return false;
    }
    if (time >= full && !r.complete) {
        // Set before the callbacks run, so IsComplete already answers true inside them.
        r.complete = true;
        if (fire && (!Fire(index, Callback::StepComplete) || !Fire(index, Callback::Complete))) {
            return false;
        }
    }
    return true;
}

bool TweenManager::ApplyWithin(std::uint32_t index, std::int64_t loop, double from, double to, bool fire,
                               bool fresh) {
    Record& r = At(index);
    // Loops count from 0, so with Yoyo the odd ones run backwards.
    const bool backward = r.loopType == LoopType::Yoyo && (loop % 2) == 1;
    if (r.kind == Record::Kind::Tweener) {
        float p = r.duration > 0.0 ? static_cast<float>(to / r.duration) : 1.0f;
        if (backward) {
            // Mirrored before easing, so the way back retraces the same curve: in a backward loop
            // of 2 seconds, 0.5 gives 0.25 and then 0.75.
            p = 1.0f - p;
        }
        const float eased = r.useCurve ? r.extra->curve.Evaluate(p) : EvaluateEase(r.ease, p);
        return Apply(index, eased);
    }
    if (!backward) {
        return SequenceForward(index, from, to, fire, fresh);
    }
    // A sequence is positioned by time alone and its ease is not consulted. In a backward loop of
    // 4 seconds, 1 second played puts the playhead at 3.
    return SequenceBackward(index, r.duration - to);
}

// Plays the items in the order they were added, not by start time. Children are placed by the
// absolute position to; only callback items need from, to tell whether the span crossed them.
bool TweenManager::SequenceForward(std::uint32_t index, double from, double to, bool fire, bool fresh) {
    Record& r = At(index);
    if (!r.extra) {
        return true;
    }
    const std::uint64_t serial = r.serial;
    std::vector<Item>& items = r.extra->items;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Item& item = items[k];
        if (item.callback) {
            // The end belongs to the span and the start does not, unless it is fresh: a callback
            // at 0.5 fires in the step from 0 to 0.5 and not again in the step from 0.5 to 1.
            const bool reached = (fresh ? item.at >= from : item.at > from) && item.at <= to;
            if (fire && reached) {
                // Run from a copy for the same reason as in FireNow; killing the sequence from
                // here must not destroy the running function.
                std::function<void()> callback = item.callback;
                callback();
                if (r.serial != serial || r.killed) {
                    return false;
                }
            }
            continue;
        }
        const Record& child = At(item.index);
        // The child's delay is taken off here because Advance, which counts delays, does not run
        // for children. At playhead 3, a child at 1 with a delay of 0.5 is 1.5 seconds in; a
        // negative result means it has not begun.
        const double local = to - item.at - child.delay;
        if (local < 0.0) {
            continue;
        }
        // A child that has finished is sent to its full length again, which MoveTo answers without
        // applying anything.
        if (!MoveTo(item.index, std::min(local, child.FullDuration()), fire) || r.serial != serial ||
            r.killed) {
            return false;
        }
    }
    return true;
}

bool TweenManager::SequenceBackward(std::uint32_t index, double to) {
    Record& r = At(index);
    if (!r.extra) {
        return true;
    }
    std::vector<Item>& items = r.extra->items;
    // Goes from last to first, so when several children animate the same property the earliest one
    // writes last and its value stands. Callback items are skipped in this direction.
    for (std::size_t k = items.size(); k-- > 0;) {
        const Item& item = items[k];
        if (item.callback) {
            continue;
        }
        const Record& child = At(item.index);
        if (!child.started) {
            continue;
        }
        const double local = std::clamp(to - item.at - child.delay, 0.0, child.FullDuration());
        // Children move only towards their start here, and without callbacks.
        if (local < child.elapsed && !GotoQuiet(item.index, local)) {
            return false;
        }
    }
    return true;
}

bool TweenManager::RewindChildren(std::uint32_t index) {
    Record& r = At(index);
    if (!r.extra) {
        return true;
    }
    std::vector<Item>& items = r.extra->items;
    // Reverse order again, so a property shared by several children ends at the value the first of
    // them started from. Children that never started have nothing to undo.
    for (std::size_t k = items.size(); k-- > 0;) {
        const Item& item = items[k];
        if (!item.callback && At(item.index).started && !GotoQuiet(item.index, 0.0)) {
            return false;
        }
    }
    return true;
}

// Moves in either direction without firing callbacks. Forward moves go through MoveTo; backward
// ones are done here, because MoveTo only plays onward. As elsewhere, false means the tween is
// dead.
bool TweenManager::GotoQuiet(std::uint32_t index, double time) {
    Record& r = At(index);
    time = std::clamp(time, 0.0, r.FullDuration());
    if (!r.started || time >= r.elapsed) {
        return MoveTo(index, time, false);
    }
    r.complete = false;
    if (r.kind == Record::Kind::Sequence) {
        // A sequence cannot simply step back: its children return to 0 and it is then replayed
        // without callbacks up to the wanted time. Going from 3 to 1 means 3 to 0, then 0 to 1.
        if (!RewindChildren(index)) {
            return false;
        }
        r.elapsed = 0.0;
        r.rewound = true;
        return time <= 0.0 || MoveTo(index, time, false);
    }
    r.elapsed = time;
    std::int64_t loop = 0;
    double local = 0.0;
    if (r.duration > 0.0) {
        loop = static_cast<std::int64_t>(std::floor(time / r.duration));
        local = time - static_cast<double>(loop) * r.duration;
    }
    r.loopIndex = loop;
    return ApplyWithin(index, loop, local, local, false, false);
}

bool TweenManager::Read(Record& r, Vector4& out) {
    // This check must come before r.transform is used, as that pointer does not keep its object
    // alive.
    if (r.hasTarget && !Object::IsAlive(r.targetSlot, r.targetGeneration)) {
        return false;
    }
    switch (r.property) {
    case Property::Custom:
        if (!r.getter) {
            return false;
        }
        out = r.getter();
        return true;
    case Property::Position:
        out = Vector4(r.transform->Position(), 0.0f);
        return true;
    case Property::LocalPosition:
        out = Vector4(r.transform->LocalPosition(), 0.0f);
        return true;
    case Property::LocalScale:
        out = Vector4(r.transform->LocalScale(), 0.0f);
        return true;
    case Property::Rotation:
    case Property::LocalRotation: {
        const Quaternion q =
            r.property == Property::Rotation ? r.transform->Rotation() : r.transform->LocalRotation();
        // Euler tweens work on angles so that turns beyond 360 degrees survive; the others carry
        // the quaternion itself.
        out = r.valueKind == ValueKind::Euler ? Vector4(ToEulerDegrees(q), 0.0f) : FromQuaternion(q);
        return true;
    }
    case Property::None:
        return false;
    }
    return false;
}

bool TweenManager::Write(Record& r, const Vector4& v) {
    if (r.hasTarget && !Object::IsAlive(r.targetSlot, r.targetGeneration)) {
        return false;
    }
    switch (r.property) {
    case Property::Custom:
        // A missing setter counts as success, so the tween keeps running without writing anything.
        if (r.setter) {
            r.setter(v);
        }
        return true;
    case Property::Position:
        r.transform->SetPosition(Vector3(v));
        return true;
    case Property::LocalPosition:
        r.transform->SetLocalPosition(Vector3(v));
        return true;
    case Property::LocalScale:
        r.transform->SetLocalScale(Vector3(v));
        return true;
    case Property::Rotation:
    case Property::LocalRotation: {
        const Quaternion q = r.valueKind == ValueKind::Euler ? EulerDegrees(Vector3(v)) : ToQuaternion(v);
        if (r.property == Property::Rotation) {
            r.transform->SetRotation(q);
        } else {
            r.transform->SetLocalRotation(q);
        }
        return true;
    }
    case Property::None:
        return false;
    }
    return false;
}

// Turns a requested value into an absolute one. A relative rotation multiplies the turn onto the
// current rotation; other relative values are added, so 2 with a request of 5 gives 7.
Vector4 TweenManager::Resolve(const Record& r, const Vector4& current, const Vector4& param) const {
    if (r.valueKind == ValueKind::Quat) {
        const Quaternion turn = r.endIsEuler ? EulerDegrees(Vector3(param)) : ToQuaternion(param);
        return FromQuaternion(r.relative ? glm::normalize(ToQuaternion(current) * turn) : turn);
    }
    Vector4 v = r.relative ? current + param : param;
    for (int i = 0; i < 4; ++i) {
        if ((r.axisMask & (1u << i)) == 0) {
            // Disabled axes keep the current value: from (1, 2, 3), a request of (5, 0, 0) with
            // only x enabled gives (5, 2, 3).
            v[i] = current[i];
        }
    }
    return v;
}

bool TweenManager::Startup(std::uint32_t index) {
    Record& r = At(index);
    if (r.kind != Record::Kind::Tweener || r.startCaptured) {
        return true;
    }
    // The start value is read on the first move, not at creation, so a tween placed after another
    // in a sequence continues from where that one left the property.
    Vector4 current;
    if (!Read(r, current)) {
        KillRoot(index);
        return false;
    }
    r.start = current;
    r.end = Resolve(r, current, r.end);
    r.startCaptured = true;
    return true;
}

bool TweenManager::Apply(std::uint32_t index, float eased) {
    Record& r = At(index);
    Vector4 v;
    if (r.valueKind == ValueKind::Quat) {
        v = FromQuaternion(glm::slerp(ToQuaternion(r.start), ToQuaternion(r.end), eased));
    } else {
        // The eased factor is not limited to 0..1: from 0 to 10, a factor of 1.1 writes 11, which
        // lets curves overshoot.
        v = r.start + (r.end - r.start) * eased;
        if (r.axisMask != 0xF) {
            Vector4 current;
            // Disabled axes are read again at each step, so something else can drive them
            // meanwhile; using the captured start would pull them back.
            if (!Read(r, current)) {
                KillRoot(index);
                return false;
            }
            for (int i = 0; i < 4; ++i) {
                if ((r.axisMask & (1u << i)) == 0) {
                    v[i] = current[i];
                }
            }
        }
    }
    const std::uint64_t serial = r.serial;
    if (!Write(r, v)) {
        KillRoot(index);
        return false;
    }
    // A custom setter is user code and may kill its own tween, so success is judged only after the
    // write.
    return r.serial == serial && !r.killed;
}

// A child that can no longer read or write ends the whole sequence around it, without callbacks.
void TweenManager::KillRoot(std::uint32_t index) {
    std::uint32_t root = index;
    while (At(root).parent != NONE) {
        root = At(root).parent;
    }
    KillRecord(root, false);
}

void TweenManager::KillRecord(std::uint32_t index, bool callbacks) {
    Record& r = At(index);
    if (!r.Alive()) {
        return;
    }
    Busy guard(*this);
    // Marked before anything else, so a kill callback that kills the same tween again returns at
    // the Alive test and the slot is queued only once.
    r.killed = true;
    r.list = -1;
    doomed.push_back(index);
    if (r.extra) {
        for (const Item& item : r.extra->items) {
            if (!item.callback) {
                // Children die with their sequence, and their own OnKill is not called.
                KillRecord(item.index, false);
            }
        }
    }
    if (callbacks && (r.callbackMask & (1u << static_cast<unsigned>(Callback::Kill))) != 0) {
        std::function<void()> callback = r.extra->callbacks[static_cast<std::size_t>(Callback::Kill)];
        callback();
    }
}

// Jumps to the end with callbacks, ignoring pause and remaining delay. Returns false when a
// callback killed the tween.
bool TweenManager::CompleteRecord(std::uint32_t index) {
    Record& r = At(index);
    r.paused = false;
    r.delayElapsed = r.delay;
    if (!r.Infinite()) {
        return MoveTo(index, r.FullDuration(), true);
    }
    // An endless loop ends with its current loop.
    if (!MoveTo(index, r.elapsed, true)) {
        return false;
    }
    // With a duration of 1 and 2.5 elapsed this is loop 2 at 0.5, which is then played to 1. In a
    // backward Yoyo loop that end is the start value.
    const auto loop = static_cast<std::int64_t>(std::floor(r.elapsed / r.duration));
    const double local = r.elapsed - static_cast<double>(loop) * r.duration;
    r.complete = true;
    return ApplyWithin(index, loop, local, r.duration, true, false) && Fire(index, Callback::StepComplete) &&
           Fire(index, Callback::Complete);
}

void TweenManager::Kill(const Tween& t, bool complete) {
    Record* r = FindRoot(t, "kill");
    if (!r) {
        return;
    }
    // Holds back Sweep, so r stays usable even if a callback kills the tween.
    Busy guard(*this);
    if (r->Orphaned()) {
        // The owner's callbacks must not run once it is gone.
        KillRecord(t.index, false);
        return;
    }
    // False means a callback on the way to the end has already killed the tween, so nothing is
    // left to do.
    if (complete && !r->complete && !CompleteRecord(t.index)) {
        return;
    }
    KillRecord(t.index, true);
}

void TweenManager::Complete(const Tween& t) {
    Record* r = FindRoot(t, "complete");
    if (!r || r->complete) {
        return;
    }
    Busy guard(*this);
    if (r->Orphaned()) {
        KillRecord(t.index, false);
        return;
    }
    if (CompleteRecord(t.index) && r->autoKill) {
        KillRecord(t.index, true);
    }
}

void TweenManager::SetPaused(const Tween& t, bool paused) {
    if (Record* r = FindRoot(t, paused ? "pause" : "play")) {
        r->paused = paused;
    }
}

void TweenManager::Restart(const Tween& t, bool includeDelay) {
    Record* r = FindRoot(t, "restart");
    if (!r) {
        return;
    }
    Busy guard(*this);
    // A tween that never started has no position to undo. The captured start value is kept, so a
    // restart does not read the property again.
    if (r->started && !GotoQuiet(t.index, 0.0)) {
        return;
    }
    r->complete = false;
    r->paused = false;
    r->delayElapsed = includeDelay ? 0.0 : r->delay;
}

void TweenManager::Goto(const Tween& t, float seconds, bool andPlay) {
    Record* r = FindRoot(t, "goto");
    if (!r) {
        return;
    }
    Busy guard(*this);
    // Seconds count from the end of the delay, so the delay is treated as used up even if it was
    // still running.
    r->delayElapsed = r->delay;
    if (!GotoQuiet(t.index, seconds)) {
        return;
    }
    r->paused = !andPlay;
    // Reaching the end this way fires OnKill but not OnComplete, as the move itself was made
    // without callbacks.
    if (r->complete && r->autoKill) {
        KillRecord(t.index, true);
    }
}

// Only living roots match, so tweens inside a sequence cannot be reached by their own identifier.
// A non-null owner takes precedence over the string, and the generation keeps a later object in
// the same slot from matching.
bool TweenManager::Matches(const Record& r, const Object* owner, std::string_view id) const {
    if (!r.Alive() || r.parent != NONE) {
        return false;
    }
    if (owner) {
        return r.idKind == Record::IdKind::Object && r.idSlot == owner->Slot() &&
               r.idGeneration == owner->Generation();
    }
    return r.idKind == Record::IdKind::String && r.extra->stringId == id;
}

int TweenManager::KillById(const Object* owner, std::string_view id, bool complete) {
    // The outer guard keeps slots killed in this loop from being reused while it runs.
    Busy guard(*this);
    int count = 0;
    // Read once, so slots that callbacks add at the end are not visited.
    const std::uint32_t n = slotCount;
    for (std::uint32_t i = 0; i < n; ++i) {
        Record& r = At(i);
        if (!Matches(r, owner, id)) {
            continue;
        }
        ++count;
        const Tween handle(i, r.serial);
        Kill(handle, complete);
    }
    return count;
}

int TweenManager::CompleteById(const Object* owner, std::string_view id) {
    Busy guard(*this);
    int count = 0;
    const std::uint32_t n = slotCount;
    for (std::uint32_t i = 0; i < n; ++i) {
        Record& r = At(i);
        // Tweens that stay alive after completing are neither completed again nor counted.
        if (!Matches(r, owner, id) || r.complete) {
            continue;
        }
        ++count;
        Complete(Tween(i, r.serial));
    }
    return count;
}

int TweenManager::PauseById(const Object* owner, std::string_view id, bool pause) {
    int count = 0;
    // No callbacks run here, so no guard is needed.
    for (std::uint32_t i = 0; i < slotCount; ++i) {
        Record& r = At(i);
        if (Matches(r, owner, id)) {
            r.paused = pause;
            ++count;
        }
    }
    return count;
}

int TweenManager::CountById(const Object* owner, std::string_view id) const {
    int count = 0;
    for (std::uint32_t i = 0; i < slotCount; ++i) {
        const Record& r = At(i);
        if (Matches(r, owner, id) && !r.complete) {
            ++count;
        }
    }
    return count;
}

int TweenManager::KillAll(bool complete) {
    Busy guard(*this);
    int count = 0;
    const std::uint32_t n = slotCount;
    for (std::uint32_t i = 0; i < n; ++i) {
        Record& r = At(i);
        if (r.Alive() && r.parent == NONE) {
            ++count;
            Kill(Tween(i, r.serial), complete);
        }
    }
    return count;
}

int TweenManager::ActiveCount() const {
    int count = 0;
    for (std::uint32_t i = 0; i < slotCount; ++i) {
        const Record& r = At(i);
        // Unlike CountById this includes completed tweens kept alive with auto-kill off.
        count += r.Alive() && r.parent == NONE ? 1 : 0;
    }
    return count;
}

void TweenManager::Sweep() {
    // Loops because destroying captured state can kill further tweens, which land in doomed again.
    while (busy == 0 && !doomed.empty()) {
        std::vector<std::uint32_t> reclaim;
        reclaim.swap(doomed);
        std::vector<Record> payloads;
        payloads.reserve(reclaim.size());
        for (std::uint32_t index : reclaim) {
            Record& r = At(index);
            // The content moves out before the slot is reset, so nothing the user captured is
            // destroyed while the slot is half cleared.
            payloads.push_back(std::move(r));
            r = Record{};
            freeSlots.push_back(index);
        }
        // Captured state dies after the slots are free again, as its destructors may call back in here.
        ++busy;
        payloads.clear();
        --busy;
    }
}

bool TweenManager::IsActive(const Tween& t) const {
    return Find(t) != nullptr;
}

bool TweenManager::IsPlaying(const Tween& t) const {
    const Record* r = Find(t);
    return r && !r->paused && !r->complete;
}

bool TweenManager::IsComplete(const Tween& t) const {
    const Record* r = Find(t);
    return r && r->complete;
}

float TweenManager::Duration(const Tween& t, bool includeLoops) const {
    const Record* r = Find(t);
    if (!r) {
        return 0.0f;
    }
    if (!includeLoops) {
        return static_cast<float>(r->duration);
    }
    return r->Infinite() ? -1.0f : static_cast<float>(r->FullDuration());
}

float TweenManager::Elapsed(const Tween& t) const {
    const Record* r = Find(t);
    return r ? static_cast<float>(r->elapsed) : 0.0f;
}

int TweenManager::CompletedLoops(const Tween& t) const {
    const Record* r = Find(t);
    if (!r || r->duration <= 0.0) {
        // Without a length the loops cannot be derived from time, so they count as all done once
        // the tween is complete and as 0 before.
        return r && r->complete ? std::max(r->loops, 1) : 0;
    }
    // The small addition makes up for rounding: a quotient of 2.9999999999 counts as 3 loops.
    return static_cast<int>(std::floor(r->elapsed / r->duration + 1e-9));
}

bool TweenManager::IsSequence(const Tween& t) const {
    const Record* r = Find(t);
    return r && r->kind == Record::Kind::Sequence;
}

void TweenManager::SetId(const Tween& t, const Object* owner, std::string id) {
    Record* r = Find(t);
    if (!r) {
        return;
    }
    // Only slot and generation are stored, not the pointer, so the owner's end can be noticed
    // without touching it.
    if (owner) {
        r->idKind = Record::IdKind::Object;
        r->idSlot = owner->Slot();
        r->idGeneration = owner->Generation();
    } else {
        r->idKind = Record::IdKind::String;
        r->Extra().stringId = std::move(id);
    }
}

void TweenManager::SetTarget(const Tween& t, const Object& target) {
    if (Record* r = Find(t)) {
        r->hasTarget = true;
        r->targetSlot = target.Slot();
        r->targetGeneration = target.Generation();
    }
}

void TweenManager::SetEase(const Tween& t, Ease ease) {
    if (Record* r = Find(t)) {
        r->ease = ease;
        r->useCurve = false;
    }
}

void TweenManager::SetEase(const Tween& t, const AnimationCurve& curve) {
    if (Record* r = Find(t)) {
        r->Extra().curve = curve;
        r->useCurve = true;
    }
}

void TweenManager::SetDelay(const Tween& t, float seconds) {
    Record* r = Find(t);
    if (!r) {
        return;
    }
    // The parent counted this delay into its own length when the tween was inserted, so a later
    // change would not fit any more. SetLoops refuses for the same reason.
    if (r->parent != NONE) {
        Log::Error("Tween delay refused: set it before adding the tween to a sequence");
        return;
    }
    r->delay = seconds > 0.0f ? seconds : 0.0;
}

void TweenManager::SetLoops(const Tween& t, int loops, LoopType type) {
    Record* r = Find(t);
    if (!r) {
        return;
    }
    if (r->parent != NONE) {
        Log::Error("Tween loops refused: set them before adding the tween to a sequence");
        return;
    }
    // Any negative count becomes -1, endless, and 0 becomes 1.
    r->loops = loops < 0 ? -1 : std::max(loops, 1);
    r->loopType = type;
}

void TweenManager::SetUpdate(const Tween& t, UpdateType type) {
    Record* r = Find(t);
    if (!r || r->updateType == type) {
        return;
    }
    r->updateType = type;
    if (r->list >= 0) {
        r->list = -1;
        pending.push_back({t.index, t.serial});
    }
}

void TweenManager::SetRelative(const Tween& t, bool relative) {
    if (Record* r = Find(t)) {
        r->relative = relative;
    }
}

void TweenManager::SetAutoKill(const Tween& t, bool autoKill) {
    if (Record* r = Find(t)) {
        r->autoKill = autoKill;
    }
}

void TweenManager::From(const Tween& t) {
    Record* r = Find(t);
    if (!r) {
        return;
    }
    if (r->kind != Record::Kind::Tweener || r->started || r->startCaptured) {
        Log::Error("Tween From refused: only a value tween that has not started can be reversed");
        return;
    }
    Vector4 current;
    if (!Read(*r, current)) {
        return;
    }
    // The ends swap: with a current value of 5 and a requested 0, the tween runs from 0 to 5. The
    // relative flag is read here, so it has to be set before this call.
    r->start = Resolve(*r, current, r->end);
    r->end = current;
    r->startCaptured = true;
    Busy guard(*this);
    // Writes the new start value at once, even if a delay follows. The guard above is needed
    // because the setter may kill the tween.
    Apply(t.index, 0.0f);
}

void TweenManager::SetCallback(const Tween& t, Callback which, std::function<void()> callback) {
    Record* r = Find(t);
    if (!r) {
        return;
    }
    const auto bit = static_cast<std::uint8_t>(1u << static_cast<unsigned>(which));
    if (callback) {
        r->callbackMask |= bit;
    } else {
        // A cleared bit keeps Fire from calling the empty function stored below.
        r->callbackMask &= static_cast<std::uint8_t>(~bit);
    }
    r->Extra().callbacks[static_cast<std::size_t>(which)] = std::move(callback);
}

void TweenManager::Insert(const Tween& sequence, double at, bool join, const Tween& child) {
    Record* s = Find(sequence);
    Record* c = Find(child);
    if (!s || s->kind != Record::Kind::Sequence) {
        Log::Error("Tween append refused: the handle is not a live sequence");
        return;
    }
    if (s->started) {
        Log::Error("Tween append refused: the sequence has already started");
        return;
    }
    if (!c || c->parent != NONE || c->started || sequence == child) {
        Log::Error("Tween append refused: the tween is gone, nested elsewhere or already playing");
        return;
    }
    // Climbs from the sequence to its root; meeting the child there would make it its own
    // ancestor, and walks such as KillRoot would not end.
    for (std::uint32_t p = s->parent; p != NONE; p = At(p).parent) {
        if (p == child.index) {
            Log::Error("Tween append refused: a sequence cannot contain itself");
            return;
        }
    }
    if (c->Infinite()) {
        Log::Error("Tween in a sequence cannot loop forever; it plays once");
        c->loops = 1;
    }
    TweenExtra& extra = s->Extra();
    // Join takes precedence over at, and a negative at means the current end.
    if (join) {
        at = extra.lastItemStart;
    } else if (at < 0.0) {
        at = s->duration;
    }
    // From here on the parent moves the child; the pending entry it got at creation is dropped by
    // the next pass.
    c->parent = sequence.index;
    c->list = -1;
    extra.items.push_back({at, child.index, {}});
    extra.lastItemStart = at;
    // The child's delay and loops count towards the length: appended at 2 with a delay of 0.5, a
    // duration of 1 and two loops, it stretches the sequence to 4.5.
    s->duration = std::max(s->duration, at + c->Span());
}

void TweenManager::AddInterval(const Tween& sequence, float seconds, bool prepend) {
    Record* s = Find(sequence);
    if (!s || s->kind != Record::Kind::Sequence || s->started) {
        Log::Error("Tween interval refused: the handle is not a sequence that has yet to start");
        return;
    }
    const double length = seconds > 0.0f ? seconds : 0.0;
    TweenExtra& extra = s->Extra();
    if (prepend) {
        // Moves everything later by the same amount, so items at 0 and 1 with a gap of 0.5 land at
        // 0.5 and 1.5.
        for (Item& item : extra.items) {
            item.at += length;
        }
        extra.lastItemStart += length;
    } else {
        // The gap counts as the last item, so a following Join starts together with it rather than
        // after it.
        extra.lastItemStart = s->duration;
    }
    s->duration += length;
}

void TweenManager::InsertCallback(const Tween& sequence, double at, std::function<void()> callback) {
    Record* s = Find(sequence);
    if (!s || s->kind != Record::Kind::Sequence || s->started) {
        Log::Error("Tween callback refused: the handle is not a sequence that has yet to start");
        return;
    }
    if (!callback) {
        return;
    }
    TweenExtra& extra = s->Extra();
    if (at < 0.0) {
        at = s->duration;
    }
    extra.items.push_back({at, 0, std::move(callback)});
    // A callback beyond the end lengthens the sequence, otherwise the playhead would never reach
    // it.
    s->duration = std::max(s->duration, at);
}

}
