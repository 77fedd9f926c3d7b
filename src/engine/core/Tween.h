#pragma once

#include "engine/core/Ease.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class AnimationCurve;
class Object;

/// Which clock drives a tween: `Normal` the scaled frame time (in the frame's tween phase), `Fixed`
/// the physics step (after `FixedUpdate`, with the fixed step length), `Unscaled` the real frame time.
enum class UpdateType { Normal, Fixed, Unscaled };

/// How a looping tween begins each new loop: from its start again, or playing back the other way.
enum class LoopType { Restart, Yoyo };

/// How a rotation tween reaches its Euler target: `Fast` turns the shortest way to the end rotation;
/// `FastBeyond360` runs the Euler angles from the current ones to the target ones, so 720 spins twice.
enum class RotateMode { Fast, FastBeyond360 };

/// A small copyable handle to a tween or a sequence kept by the `TweenManager`. It carries a serial
/// number, so it stays harmless once its tween is gone: queries then answer false or 0 and every other
/// call does nothing. Setters return the handle for chaining. Settings that shape the timing (delay,
/// loops, update type, sequence contents) take effect when made before the tween starts playing.
class Tween {
public:
    Tween() = default;

    /// True while the tween exists (not killed; a completed tween with auto-kill off still exists).
    bool IsActive() const;
    /// True while the tween exists, is not paused and has not completed.
    bool IsPlaying() const;
    /// True once the tween has reached its end (only observable with auto-kill off or in callbacks).
    bool IsComplete() const;
    /// Seconds of one loop, or of all loops when `includeLoops` (infinite loops answer -1).
    float Duration(bool includeLoops = true) const;
    /// Seconds played since the delay ended, over all loops.
    float Elapsed() const;
    /// Loops finished so far.
    int CompletedLoops() const;

    /// Identifies the tween by an owner object: `Tweens::Kill(owner)` reaches it, and it is killed
    /// without callbacks once the owner is destroyed. Replaces an earlier identifier.
    Tween SetId(const Object& owner) const;
    /// Identifies the tween by a string; replaces an earlier identifier.
    Tween SetId(std::string id) const;
    /// Ties the tween to an object it animates: once that object is destroyed the tween is killed
    /// without callbacks and its setter is never called again.
    Tween SetTarget(const Object& target) const;
    /// Eases by a named ease (the default is `Ease::OutQuad`).
    Tween SetEase(Ease ease) const;
    /// Eases by a curve evaluated at the progress 0..1 of each loop.
    Tween SetEase(const AnimationCurve& curve) const;
    /// Waits `seconds` of the tween's clock before the first loop.
    Tween SetDelay(float seconds) const;
    /// Plays `loops` times (-1 forever; 0 counts as 1), each loop restarting or playing back.
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
    /// Picks the clock that drives the tween (`UpdateType::Normal` by default).
    Tween SetUpdate(UpdateType type) const;
    /// Treats the end value as an offset from the start value (rotations: a turn added to the start).
    Tween SetRelative(bool relative = true) const;
    /// With auto-kill off a completed tween stays (it can be restarted or moved with `Goto`).
    Tween SetAutoKill(bool autoKill) const;
    /// Swaps the ends: the target jumps to the given end value now and tweens back to its current value.
    Tween From() const;

    /// Called once when the tween starts playing (after its delay).
    Tween OnStart(std::function<void()> callback) const;
    /// Called after every advance, once the new value is applied.
    Tween OnUpdate(std::function<void()> callback) const;
    /// Called at the end of each loop.
    Tween OnStepComplete(std::function<void()> callback) const;
    /// Called when the last loop ends, or when the tween is completed by a call.
    Tween OnComplete(std::function<void()> callback) const;
    /// Called when the tween is killed, also by its own completion; not when its owner or target died.
    Tween OnKill(std::function<void()> callback) const;

    /// True when this handle is a sequence (made by `Tweens::Sequence` or `Tweens::DelayedCall`).
    bool IsSequence() const;
    /// Sequences: adds `tween` at the current end. The tween must not have started or be nested
    /// elsewhere; the sequence then owns it (its own update type and identifier are ignored).
    Tween Append(const Tween& tween) const;
    /// Sequences: adds `tween` at the start time of the last item added.
    Tween Join(const Tween& tween) const;
    /// Sequences: adds `tween` at `seconds` from the sequence's start.
    Tween Insert(float seconds, const Tween& tween) const;
    /// Sequences: adds `seconds` of nothing at the end.
    Tween AppendInterval(float seconds) const;
    /// Sequences: adds `seconds` of nothing at the start, pushing every item later.
    Tween PrependInterval(float seconds) const;
    /// Sequences: calls `callback` when the playhead reaches the current end.
    Tween AppendCallback(std::function<void()> callback) const;
    /// Sequences: calls `callback` when the playhead reaches `seconds` (only when playing forwards).
    Tween InsertCallback(float seconds, std::function<void()> callback) const;

    /// Kills the tween; with `complete` it first jumps to its end, firing the completion callbacks.
    void Kill(bool complete = false) const;
    /// Jumps to the end, firing the callbacks passed on the way and `OnComplete`; then the tween is
    /// killed unless auto-kill is off. An infinitely looping tween finishes its current loop.
    void Complete() const;
    void Pause() const;
    void Play() const;
    /// Starts again from the beginning (and its delay when `includeDelay`), playing.
    void Restart(bool includeDelay = true) const;
    /// Moves to `seconds` after the delay without firing callbacks; pauses unless `andPlay`.
    void Goto(float seconds, bool andPlay = false) const;

    friend bool operator==(const Tween& a, const Tween& b) {
        return a.index == b.index && a.serial == b.serial;
    }

private:
    friend class TweenManager;
    Tween(std::uint32_t slotIndex, std::uint64_t serialNumber) : index(slotIndex), serial(serialNumber) {}

    std::uint32_t index = 0;
    std::uint64_t serial = 0;
};

}
