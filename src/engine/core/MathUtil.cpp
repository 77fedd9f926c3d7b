/*
 * Converts between Euler angles and quaternions and steps rotations and points by limited amounts.
 * Angles are degrees at the interface and radians inside. EulerDegrees and ToEulerDegrees rely on
 * the same y * x * z product, so they must change together.
 */
#include "engine/core/MathUtil.h"

#include <algorithm>
#include <glm/gtx/quaternion.hpp>

namespace engine {

Quaternion EulerDegrees(const Vector3& degrees) {
    const Vector3 r = glm::radians(degrees);
    const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 below.
    float d = std::fmod(deg, 360.0f);
    if (d < 0.0f) {
        d += 360.0f;
    }
    // A tiny negative angle plus 360 rounds to exactly 360, which must read as 0.
    if (d >= 360.0f) {
        d -= 360.0f;
    }
    return d;
}
}

Vector3 ToEulerDegrees(const Quaternion& qIn) {
    const Quaternion q = glm::normalize(qIn);
    // Rotation matrix M = Ry * Rx * Rz; its entries give the angles back.
    const glm::mat3 m = glm::mat3_cast(q);
    // glm is column-major: m[col][row].
    const float m12 = m[2][1]; // row 1, col 2 = -sin(x)
    // Rounding can push the entry just past 1, where asin gives NaN.
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y;
    float z;
    // The entries used here are scaled by cos(x), which nears zero within about 0.8 degrees of x =
    // 90 or -90, so the angles would be lost in rounding.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return Vector3(Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z)));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    if (glm::dot(forward, forward) < 1e-12f) {
        return Quaternion(1, 0, 0, 0);
    }
    const Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    // With forward and up both (0, 1, 0) the cross product is zero; the x axis then serves as
    // helper and gives r = (0, 0, 1).
    if (glm::dot(r, r) < 1e-12f) {
        // Forward parallel to up: pick any perpendicular right.
        r = glm::cross(std::fabs(f.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

float AngleBetween(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle: 0.7071 gives 45, doubled to 90.
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = AngleBetween(from, to);
    if (angle <= maxDegrees || angle < 1e-6f) {
        return to;
    }
    // With 90 degrees to go and a limit of 30, the fraction is 1/3.
    return glm::slerp(from, to, maxDegrees / angle);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    const Vector3 d = target - current;
    const float len = glm::length(d);
    // Landing on the target prevents overshoot, and the tiny-length test prevents division by
    // zero.
    if (len <= maxDelta || len < 1e-9f) {
        return target;
    }
    return current + d / len * maxDelta;
}

}
