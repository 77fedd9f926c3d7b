/*
 * Converts vectors, rotations and poses between glm and Bullet by copying components, without
 * changing axes or units.
 */
#pragma once

#include "engine/core/MathUtil.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace engine {

/// Conversions between the engine's glm types and Bullet's.
inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBt(const btQuaternion& q) {
    // The glm constructor takes w first, while Bullet takes it last, so the order differs from
    // ToBt.
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

}
