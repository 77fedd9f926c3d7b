#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Tween.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;
class Transform;

/// Runs every tween; an engine system added by every engine. Normal tweens advance in the frame's
/// tween phase by the scaled frame time, unscaled ones by the real frame time, fixed ones in each
/// physics step. A tween joins the first update pass of its clock that begins after it was made: one
/// made in `Update` advances in the same frame's tween phase, one made inside a tween callback waits
/// for the next pass. Killing, completing and creating tweens from callbacks is safe; killed tweens'
/// storage is reused once no pass is running. A tween nested in a sequence whose target dies takes
/// its whole outermost sequence with it, without callbacks. Reach it through `Tween` handles and
/// `Tweens`; everything runs on the main thread.
class TweenManager : public EngineSystem {
public:
    /// Becomes the running engine's manager (every engine adds one); the destructor frees all tweens.
    TweenManager();
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// The manager of the running engine, or nullptr.
    static TweenManager* Instance() { return instance; }

    /// Advances the fixed-step tweens by one physics step.
    void OnFixedStep(float fixedDt) override;
    /// Advances the normal tweens by the scaled frame time, then the unscaled ones by the real one.
    void OnTweens(float dt, float unscaledDt) override;

    /// What a tween animates.
    enum class Property : std::uint8_t {
        Custom,
        Position,
        LocalPosition,
        LocalScale,
        Rotation,
        LocalRotation,
        None
    };
    /// How a tween's value is stored and blended (all kept in a Vector4; quaternions as x, y, z, w).
    enum class ValueKind : std::uint8_t { Float, Vec2, Vec3, Vec4, Quat, Euler };

    /// Makes a value tween, not yet started. `axisMask` picks the components written (bit 0 = x).
    Tween CreateTweener(Property property, ValueKind kind, Transform* transform,
                        std::function<Vector4()> getter, std::function<void(const Vector4&)> setter,
                        const Vector4& end, float duration, std::uint8_t axisMask = 0xF,
                        bool endIsEuler = false);
    /// Makes an empty sequence of `duration` seconds of nothing (a delay when given a callback).
    Tween CreateSequence(float duration);

    /// Kills (or completes then kills) every root tween with this identifier; returns how many.
    int KillById(const Object* owner, std::string_view id, bool complete);
    /// Completes every root tween with this identifier; returns how many.
    int CompleteById(const Object* owner, std::string_view id);
    /// Pauses or resumes every root tween with this identifier; returns how many.
    int PauseById(const Object* owner, std::string_view id, bool pause);
    /// Number of root tweens with this identifier that exist and have not completed.
    int CountById(const Object* owner, std::string_view id) const;
    /// Kills (or completes then kills) every tween; returns how many root tweens there were.
    int KillAll(bool complete);
    /// Root tweens (not nested in a sequence) that exist.
    int ActiveCount() const;

    /// The stored state of one tween, reached through its handle.
    struct Record;
    /// The record of a live tween, or nullptr.
    Record* Find(const Tween& tween);
    /// The record of a live tween, or nullptr.
    const Record* Find(const Tween& tween) const;

    // The operations behind the `Tween` handle's methods, which document them; a handle whose
    // tween is gone is ignored by each.
    /// See `Tween::IsActive`.
    bool IsActive(const Tween& t) const;
    /// See `Tween::IsPlaying`.
    bool IsPlaying(const Tween& t) const;
    /// See `Tween::IsComplete`.
    bool IsComplete(const Tween& t) const;
    /// See `Tween::Duration`.
    float Duration(const Tween& t, bool includeLoops) const;
    /// See `Tween::Elapsed`.
    float Elapsed(const Tween& t) const;
    /// See `Tween::CompletedLoops`.
    int CompletedLoops(const Tween& t) const;
    /// See `Tween::IsSequence`.
    bool IsSequence(const Tween& t) const;

    /// See `Tween::SetId`: by `owner` when given, otherwise by the string `id`.
    void SetId(const Tween& t, const Object* owner, std::string id);
    /// See `Tween::SetTarget`.
    void SetTarget(const Tween& t, const Object& target);
    /// See `Tween::SetEase`.
    void SetEase(const Tween& t, Ease ease);
    /// See `Tween::SetEase`; the curve is copied.
    void SetEase(const Tween& t, const AnimationCurve& curve);
    /// See `Tween::SetDelay`.
    void SetDelay(const Tween& t, float seconds);
    /// See `Tween::SetLoops`.
    void SetLoops(const Tween& t, int loops, LoopType type);
    /// See `Tween::SetUpdate`.
    void SetUpdate(const Tween& t, UpdateType type);
    /// See `Tween::SetRelative`.
    void SetRelative(const Tween& t, bool relative);
    /// See `Tween::SetAutoKill`.
    void SetAutoKill(const Tween& t, bool autoKill);
    /// See `Tween::From`.
    void From(const Tween& t);
    /// The callbacks a tween carries (see the `Tween::On...` setters).
    enum class Callback : std::uint8_t { Start, Update, StepComplete, Complete, Kill };
    /// Replaces one callback; an empty function removes it.
    void SetCallback(const Tween& t, Callback which, std::function<void()> callback);

    /// Adds `child` to `sequence` at `at` seconds (negative: at the end; `join`: at the last item's start).
    void Insert(const Tween& sequence, double at, bool join, const Tween& child);
    /// See `Tween::AppendInterval` and `Tween::PrependInterval`.
    void AddInterval(const Tween& sequence, float seconds, bool prepend);
    /// Adds `callback` at `at` seconds (negative: at the end).
    void InsertCallback(const Tween& sequence, double at, std::function<void()> callback);

    /// See `Tween::Kill`.
    void Kill(const Tween& t, bool complete);
    /// See `Tween::Complete`.
    void Complete(const Tween& t);
    /// See `Tween::Pause` and `Tween::Play`.
    void SetPaused(const Tween& t, bool paused);
    /// See `Tween::Restart`.
    void Restart(const Tween& t, bool includeDelay);
    /// See `Tween::Goto`.
    void Goto(const Tween& t, float seconds, bool andPlay);

private:
    static constexpr std::uint32_t NONE = 0xFFFFFFFFu;
    static constexpr std::uint32_t CHUNK = 256;

    struct Entry {
        std::uint32_t index;
        std::uint64_t serial;
    };
    struct Busy;

    Record& At(std::uint32_t index) const;
    std::uint32_t Allocate();
    Record* FindRoot(const Tween& t, const char* operation);
    void RunPass(int list, double dt);
    void Advance(std::uint32_t index, double dt);
    bool MoveTo(std::uint32_t index, double time, bool fire);
    bool GotoQuiet(std::uint32_t index, double time);
    bool ApplyWithin(std::uint32_t index, std::int64_t loop, double from, double to, bool fire, bool fresh);
    bool SequenceForward(std::uint32_t index, double from, double to, bool fire, bool fresh);
    bool SequenceBackward(std::uint32_t index, double to);
    bool RewindChildren(std::uint32_t index);
    bool Startup(std::uint32_t index);
    bool Apply(std::uint32_t index, float eased);
    bool Read(Record& r, Vector4& out);
    bool Write(Record& r, const Vector4& v);
    Vector4 Resolve(const Record& r, const Vector4& current, const Vector4& param) const;
    bool CompleteRecord(std::uint32_t index);
    void KillRecord(std::uint32_t index, bool callbacks);
    void KillRoot(std::uint32_t index);
    bool Fire(std::uint32_t index, Callback which);
    bool FireNow(std::uint32_t index, Callback which);
    bool Matches(const Record& r, const Object* owner, std::string_view id) const;
    void Sweep();

    static inline TweenManager* instance = nullptr;
    static inline std::uint64_t nextSerial = 0;

    std::vector<std::unique_ptr<Record[]>> chunks;
    std::uint32_t slotCount = 0;
    std::vector<std::uint32_t> freeSlots;
    std::array<std::vector<Entry>, 3> lists;
    std::vector<Entry> pending;
    std::vector<std::uint32_t> doomed;
    int busy = 0;
};

}
