/*
 * Turns each static call into a request to the `TweenManager` singleton and holds no state of its
 * own. The transform makers pick a property, a value kind and an axis mask and meet in
 * `TransformTween`, directly or through `Axis` and `Turn`, which calls `CreateTweener`. The calls
 * that reach existing tweens forward to the manager's by-identifier methods. The manager is looked
 * up anew on each call, so with none running a maker gives an empty handle and a control or count
 * call gives 0.
 */
#include "engine/core/Tweens.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// One bit per `Vector4` component, bit 0 for x up to bit 3 for w, so 0xF (1 + 2 + 4 + 8) masks
// nothing out. `Axis` builds its single-bit masks on the same numbering.
constexpr std::uint8_t ALL_AXES = 0xF;

// Passes an empty getter and setter, because the property and the transform pointer already say
// what to read and write; only `Tweens::To` supplies its own pair, with `Property::Custom` and a
// null transform. `endIsEuler` tells the manager that `end` holds angles in degrees although the
// kind is `Quat`.
Tween TransformTween(TweenManager::Property property, TweenManager::ValueKind kind, Transform& transform,
                     const Vector4& end, float duration, std::uint8_t axisMask = ALL_AXES,
                     bool endIsEuler = false) {
    TweenManager* m = TweenManager::Instance();
    if (!m) {
        return {};
    }
    return m->CreateTweener(property, kind, &transform, {}, {}, end, duration, axisMask, endIsEuler);
}

// `axis` indexes both the vector and the mask, so the two must agree. `MoveY` to 5 gives axis 1,
// the vector (0, 5, 0, 0) and the mask 1 << 1 = 2. The zeros are fillers, not targets: without the
// mask they would be end values for the other axes.
Tween Axis(TweenManager::Property property, Transform& transform, int axis, float end, float duration) {
    Vector4 v(0.0f);
    v[axis] = end;
    return TransformTween(property, TweenManager::ValueKind::Vec3, transform, v, duration,
                          static_cast<std::uint8_t>(1u << axis));
}

// The mode decides what gets interpolated. `FastBeyond360` tweens the angles themselves, so an end
// of 720 keeps its two full turns. Any other mode tweens between orientations, where 370 degrees
// about an axis is the same end as 10.
Tween Turn(TweenManager::Property property, Transform& transform, const Vector3& end, float duration,
           RotateMode mode) {
    if (mode == RotateMode::FastBeyond360) {
        return TransformTween(property, TweenManager::ValueKind::Euler, transform, Vector4(end, 0.0f),
                              duration);
    }
    // The flag is needed here because `end` still holds degrees; without it they would pass for
    // the x, y and z of a quaternion.
    return TransformTween(property, TweenManager::ValueKind::Quat, transform, Vector4(end, 0.0f), duration,
                          ALL_AXES, true);
}

}

// `endAlpha` makes `To` deduce a float value, so the alpha travels in the x component alone. The
// value is not clamped here.
Tween Tweens::Fade(std::function<float()> getAlpha, std::function<void(float)> setAlpha, float endAlpha,
                   float duration) {
    return To(std::move(getAlpha), std::move(setAlpha), endAlpha, duration);
}

// The mask stays at `ALL_AXES`, so this drives x, y and z together; the fourth component is
// padding for the `Vec3` kind.
Tween Tweens::Move(Transform& transform, const Vector3& end, float duration) {
    return TransformTween(TweenManager::Property::Position, TweenManager::ValueKind::Vec3, transform,
                          Vector4(end, 0.0f), duration);
}

Tween Tweens::MoveX(Transform& transform, float end, float duration) {
    return Axis(TweenManager::Property::Position, transform, 0, end, duration);
}

Tween Tweens::MoveY(Transform& transform, float end, float duration) {
    return Axis(TweenManager::Property::Position, transform, 1, end, duration);
}

Tween Tweens::MoveZ(Transform& transform, float end, float duration) {
    return Axis(TweenManager::Property::Position, transform, 2, end, duration);
}

Tween Tweens::LocalMove(Transform& transform, const Vector3& end, float duration) {
    return TransformTween(TweenManager::Property::LocalPosition, TweenManager::ValueKind::Vec3, transform,
                          Vector4(end, 0.0f), duration);
}

Tween Tweens::LocalMoveX(Transform& transform, float end, float duration) {
    return Axis(TweenManager::Property::LocalPosition, transform, 0, end, duration);
}

Tween Tweens::LocalMoveY(Transform& transform, float end, float duration) {
    return Axis(TweenManager::Property::LocalPosition, transform, 1, end, duration);
}

Tween Tweens::LocalMoveZ(Transform& transform, float end, float duration) {
    return Axis(TweenManager::Property::LocalPosition, transform, 2, end, duration);
}

Tween Tweens::Rotate(Transform& transform, const Vector3& end, float duration, RotateMode mode) {
    return Turn(TweenManager::Property::Rotation, transform, end, duration, mode);
}

Tween Tweens::LocalRotate(Transform& transform, const Vector3& end, float duration, RotateMode mode) {
    return Turn(TweenManager::Property::LocalRotation, transform, end, duration, mode);
}

// The end is already a quaternion, packed as x, y, z, w by `ToTweenValue`, so `endIsEuler` keeps
// its default of false, unlike in `Turn`.
Tween Tweens::RotateQuaternion(Transform& transform, const Quaternion& end, float duration) {
    return TransformTween(TweenManager::Property::Rotation, TweenManager::ValueKind::Quat, transform,
                          detail::ToTweenValue(end), duration);
}

Tween Tweens::LocalRotateQuaternion(Transform& transform, const Quaternion& end, float duration) {
    return TransformTween(TweenManager::Property::LocalRotation, TweenManager::ValueKind::Quat, transform,
                          detail::ToTweenValue(end), duration);
}

Tween Tweens::Scale(Transform& transform, const Vector3& end, float duration) {
    return TransformTween(TweenManager::Property::LocalScale, TweenManager::ValueKind::Vec3, transform,
                          Vector4(end, 0.0f), duration);
}

// Spreads one factor over the three axes: 2 becomes (2, 2, 2).
Tween Tweens::Scale(Transform& transform, float end, float duration) {
    return Scale(transform, Vector3(end), duration);
}

Tween Tweens::ScaleX(Transform& transform, float end, float duration) {
    return Axis(TweenManager::Property::LocalScale, transform, 0, end, duration);
}

Tween Tweens::ScaleY(Transform& transform, float end, float duration) {
    return Axis(TweenManager::Property::LocalScale, transform, 1, end, duration);
}

Tween Tweens::ScaleZ(Transform& transform, float end, float duration) {
    return Axis(TweenManager::Property::LocalScale, transform, 2, end, duration);
}

Tween Tweens::Sequence() {
    TweenManager* m = TweenManager::Instance();
    return m ? m->CreateSequence(0.0f) : Tween{};
}

// The delay is an empty sequence `seconds` long whose completion runs the callback. Cancelling is
// therefore an ordinary kill, and a kill with `complete` fires the callback early instead of
// dropping it.
Tween Tweens::DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale) {
    TweenManager* m = TweenManager::Instance();
    if (!m) {
        // With no manager the callback is discarded and is not run, not even at once.
        return {};
    }
    Tween t = m->CreateSequence(seconds);
    t.OnComplete(std::move(callback));
    if (ignoreTimeScale) {
        t.SetUpdate(UpdateType::Unscaled);
    }
    return t;
}

// The manager takes both forms of identifier in one call: the object overloads pass a pointer and
// an empty string view, the text overloads a null pointer and the id. `Complete`, `Pause`, `Play`
// and `Count` keep the same pairing.
int Tweens::Kill(const Object& owner, bool complete) {
    TweenManager* m = TweenManager::Instance();
    return m ? m->KillById(&owner, {}, complete) : 0;
}

int Tweens::Kill(std::string_view id, bool complete) {
    TweenManager* m = TweenManager::Instance();
    return m ? m->KillById(nullptr, id, complete) : 0;
}

int Tweens::Complete(const Object& owner) {
    TweenManager* m = TweenManager::Instance();
    return m ? m->CompleteById(&owner, {}) : 0;
}

int Tweens::Complete(std::string_view id) {
    TweenManager* m = TweenManager::Instance();
    return m ? m->CompleteById(nullptr, id) : 0;
}

int Tweens::Pause(const Object& owner) {
    TweenManager* m = TweenManager::Instance();
    return m ? m->PauseById(&owner, {}, true) : 0;
}

int Tweens::Pause(std::string_view id) {
    TweenManager* m = TweenManager::Instance();
    return m ? m->PauseById(nullptr, id, true) : 0;
}

// Resuming is `PauseById` with its last argument false; there is no separate manager call for it.
int Tweens::Play(const Object& owner) {
    TweenManager* m = TweenManager::Instance();
    return m ? m->PauseById(&owner, {}, false) : 0;
}

int Tweens::Play(std::string_view id) {
    TweenManager* m = TweenManager::Instance();
    return m ? m->PauseById(nullptr, id, false) : 0;
}

int Tweens::KillAll(bool complete) {
    TweenManager* m = TweenManager::Instance();
    return m ? m->KillAll(complete) : 0;
}

// Built on `Count`, so a tween that has completed but still exists does not make this true, and
// neither does a missing manager.
bool Tweens::IsTweening(const Object& owner) {
    return Count(owner) > 0;
}

bool Tweens::IsTweening(std::string_view id) {
    return Count(id) > 0;
}

int Tweens::Count(const Object& owner) {
    TweenManager* m = TweenManager::Instance();
    return m ? m->CountById(&owner, {}) : 0;
}

int Tweens::Count(std::string_view id) {
    TweenManager* m = TweenManager::Instance();
    return m ? m->CountById(nullptr, id) : 0;
}

// Unlike `Count`, this includes tweens that have completed but still exist.
int Tweens::ActiveCount() {
    TweenManager* m = TweenManager::Instance();
    return m ? m->ActiveCount() : 0;
}

}
