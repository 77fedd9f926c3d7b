#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

/// The engine's float comparison: |a - b| < max(1e-6 * max(|a|, |b|), 8 * smallest positive float).
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::min() * 8.0f);
}

/// +1 for v >= 0, otherwise -1.
inline float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

/// Clamps to [0, 1].
inline float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

/// Unclamped linear interpolation.
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

/// Linear interpolation with t clamped to [0, 1].
inline float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

/// Rotation from Euler angles in degrees, applied z first, then x, then y.
Quaternion EulerDegrees(const Vector3& degrees);
inline Quaternion EulerDegrees(float x, float y, float z) {
    return EulerDegrees(Vector3(x, y, z));
}

/// Euler angles in degrees (each in [0, 360)) of a rotation, in the z-x-y convention of `EulerDegrees`.
Vector3 ToEulerDegrees(const Quaternion& q);

/// Rotation whose forward (+z) points along `forward` with up as close to `up` as possible.
/// A zero forward gives the identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));

/// Angle in degrees between two rotations.
float AngleBetween(const Quaternion& a, const Quaternion& b);

/// Rotates `from` towards `to` by at most `maxDegrees`.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

/// Moves `current` towards `target` by at most `maxDelta`.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);

/// The world axes of the engine: left-handed, y up, z forward.
inline constexpr Vector3 FORWARD{0, 0, 1};
inline constexpr Vector3 UP{0, 1, 0};
inline constexpr Vector3 RIGHT{1, 0, 0};

}
