#pragma once

#include "engine/core/MathUtil.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenManager.h"

#include <functional>
#include <string_view>
#include <type_traits>

namespace engine {

class Object;
class Transform;

namespace detail {
inline Vector4 ToTweenValue(float v) {
    return Vector4(v, 0.0f, 0.0f, 0.0f);
}
inline Vector4 ToTweenValue(const Vector2& v) {
    return Vector4(v, 0.0f, 0.0f);
}
inline Vector4 ToTweenValue(const Vector3& v) {
    return Vector4(v, 0.0f);
}
inline Vector4 ToTweenValue(const Vector4& v) {
    return v;
}
inline Vector4 ToTweenValue(const Quaternion& q) {
    return Vector4(q.x, q.y, q.z, q.w);
}
template <typename V>
V FromTweenValue(const Vector4& v) {
    if constexpr (std::is_same_v<V, float>) {
        return v.x;
    } else if constexpr (std::is_same_v<V, Vector2>) {
        return Vector2(v);
    } else if constexpr (std::is_same_v<V, Vector3>) {
        return Vector3(v);
    } else if constexpr (std::is_same_v<V, Quaternion>) {
        return Quaternion(v.w, v.x, v.y, v.z);
    } else {
        return v;
    }
}
template <typename V>
constexpr TweenManager::ValueKind TweenKindOf() {
    if constexpr (std::is_same_v<V, float>) {
        return TweenManager::ValueKind::Float;
    } else if constexpr (std::is_same_v<V, Vector2>) {
        return TweenManager::ValueKind::Vec2;
    } else if constexpr (std::is_same_v<V, Vector3>) {
        return TweenManager::ValueKind::Vec3;
    } else if constexpr (std::is_same_v<V, Quaternion>) {
        return TweenManager::ValueKind::Quat;
    } else {
        return TweenManager::ValueKind::Vec4;
    }
}
}

/// Makes tweens and reaches them by identifier. Every maker returns a tween that starts in the next
/// update pass of its clock (see `TweenManager`), eased by `Ease::OutQuad` unless told otherwise, and
/// takes its start value when it starts playing (after its delay). With no running engine each maker
/// returns an empty handle.
class Tweens {
public:
    /// Tweens a value read by `getter` and written by `setter` to `end` over `duration` seconds.
    /// The value is a float, Vector2, Vector3, Vector4 (colours) or Quaternion (the shortest way).
    /// Call `SetTarget` on the result when the setter writes into an object that can be destroyed.
    template <typename V, typename Getter, typename Setter>
    static Tween To(Getter getter, Setter setter, const V& end, float duration) {
        static_assert(std::is_same_v<V, float> || std::is_same_v<V, Vector2> || std::is_same_v<V, Vector3> ||
                          std::is_same_v<V, Vector4> || std::is_same_v<V, Quaternion>,
                      "tween values are float, Vector2, Vector3, Vector4 or Quaternion");
        TweenManager* m = TweenManager::Instance();
        if (!m) {
            return {};
        }
        return m->CreateTweener(
            TweenManager::Property::Custom, detail::TweenKindOf<V>(), nullptr,
            [g = std::move(getter)]() { return detail::ToTweenValue(static_cast<V>(g())); },
            [s = std::move(setter)](const Vector4& v) { s(detail::FromTweenValue<V>(v)); },
            detail::ToTweenValue(end), duration);
    }
    /// Fades an alpha read by `getAlpha` and written by `setAlpha` to `endAlpha`.
    static Tween Fade(std::function<float()> getAlpha, std::function<void(float)> setAlpha, float endAlpha,
                      float duration);

    /// Moves the world position to `end`; killed without callbacks when the object is destroyed.
    static Tween Move(Transform& transform, const Vector3& end, float duration);
    /// Moves one world axis, leaving the others free for other tweens.
    static Tween MoveX(Transform& transform, float end, float duration);
    static Tween MoveY(Transform& transform, float end, float duration);
    static Tween MoveZ(Transform& transform, float end, float duration);
    /// Moves the local position to `end`.
    static Tween LocalMove(Transform& transform, const Vector3& end, float duration);
    static Tween LocalMoveX(Transform& transform, float end, float duration);
    static Tween LocalMoveY(Transform& transform, float end, float duration);
    static Tween LocalMoveZ(Transform& transform, float end, float duration);
    /// Turns the world rotation to Euler degrees `end` (z, then x, then y).
    static Tween Rotate(Transform& transform, const Vector3& end, float duration,
                        RotateMode mode = RotateMode::Fast);
    /// Turns the local rotation to Euler degrees `end`.
    static Tween LocalRotate(Transform& transform, const Vector3& end, float duration,
                             RotateMode mode = RotateMode::Fast);
    /// Turns the world or local rotation to `end` the shortest way.
    static Tween RotateQuaternion(Transform& transform, const Quaternion& end, float duration);
    static Tween LocalRotateQuaternion(Transform& transform, const Quaternion& end, float duration);
    /// Scales the local scale to `end` (or to `end` on every axis).
    static Tween Scale(Transform& transform, const Vector3& end, float duration);
    static Tween Scale(Transform& transform, float end, float duration);
    static Tween ScaleX(Transform& transform, float end, float duration);
    static Tween ScaleY(Transform& transform, float end, float duration);
    static Tween ScaleZ(Transform& transform, float end, float duration);

    /// An empty sequence to fill with `Append`, `Join`, `Insert`, intervals and callbacks.
    static Tween Sequence();
    /// Calls `callback` (the tween's completion callback) after `seconds` of game time, or of real
    /// time when `ignoreTimeScale`. Identify it with `SetId` so its owner can cancel it.
    static Tween DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale = false);

    /// Kills every root tween identified by `owner`; with `complete` each first jumps to its end and
    /// fires its completion callbacks. Returns how many were reached.
    static int Kill(const Object& owner, bool complete = false);
    static int Kill(std::string_view id, bool complete = false);
    /// Completes every root tween with this identifier (then kills those with auto-kill on).
    static int Complete(const Object& owner);
    static int Complete(std::string_view id);
    /// Pauses or resumes every root tween with this identifier.
    static int Pause(const Object& owner);
    static int Pause(std::string_view id);
    static int Play(const Object& owner);
    static int Play(std::string_view id);
    /// Kills every tween (with `complete`, completing each first). Returns how many there were.
    static int KillAll(bool complete = false);
    /// True when a tween with this identifier exists and has not completed.
    static bool IsTweening(const Object& owner);
    static bool IsTweening(std::string_view id);
    /// Number of root tweens with this identifier that exist and have not completed.
    static int Count(const Object& owner);
    static int Count(std::string_view id);
    /// Number of root tweens that exist.
    static int ActiveCount();
};

}
