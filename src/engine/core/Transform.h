#pragma once

#include "engine/core/MathUtil.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// Position, rotation and scale of a `GameObject` in a parent/child hierarchy. Left-handed, y up,
/// z forward. Owned by its game object and lives exactly as long as it; world values are cached and
/// recomputed lazily after any change up the hierarchy.
class Transform {
public:
    explicit Transform(GameObject& ownerObject) : owner(&ownerObject) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    /// The object this transform belongs to.
    GameObject& Owner() const { return *owner; }

    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(const Vector3& p);
    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(const Vector3& s);
    /// Local rotation as Euler degrees (z, then x, then y).
    Vector3 LocalEulerAngles() const { return ToEulerDegrees(localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(EulerDegrees(degrees)); }

    /// World position.
    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    /// World rotation.
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const { return ToEulerDegrees(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(EulerDegrees(degrees)); }
    /// Approximate world scale (product of the local scales up the hierarchy).
    Vector3 LossyScale() const;
    /// Sets world position and rotation together.
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    /// World axes of this transform.
    Vector3 Forward() const { return Rotation() * FORWARD; }
    Vector3 Right() const { return Rotation() * RIGHT; }
    Vector3 Up() const { return Rotation() * UP; }

    /// Local-to-world matrix (cached).
    const Matrix4& LocalToWorldMatrix() const;
    Matrix4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;

    /// Turns so that forward points at `target` (world), up as close to `up` as possible.
    void LookAt(const Vector3& target, const Vector3& up = UP);
    /// Moves by `delta` in world space.
    void Translate(const Vector3& delta) { SetPosition(Position() + delta); }
    /// Rotates by Euler degrees in local space.
    void Rotate(const Vector3& eulerDegrees) { SetLocalRotation(localRotation * EulerDegrees(eulerDegrees)); }

    /// The parent, or nullptr for a root.
    Transform* Parent() const { return parent; }
    /// Re-parents. With `worldPositionStays` the world position, rotation and scale are kept;
    /// otherwise the local values are kept. A parent that is this transform or one of its
    /// descendants is refused (the call does nothing).
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return children.size(); }
    Transform* GetChild(std::size_t index) const { return children[index]; }
    const std::vector<Transform*>& Children() const { return children; }
    /// Index among the parent's children.
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Direct child by name, or a path of names separated by '/'; nullptr when absent.
    Transform* Find(const std::string& path) const;
    /// True when this is `other` or below it.
    bool IsChildOf(const Transform* other) const;
    /// The top of the hierarchy.
    Transform* Root();

    /// Bumped on every change of this transform or any ancestor; lets systems (physics, drawing)
    /// notice moves cheaply.
    std::uint64_t Version() const;

private:
    friend class GameObject;
    void MarkDirty();
    void UpdateWorld() const;
    void DetachChild(Transform* child);

    GameObject* owner;
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1, 1, 1};

    mutable Matrix4 world{1.0f};
    mutable Quaternion worldRotation{1, 0, 0, 0};
    mutable bool dirty = true;
    mutable std::uint64_t version = 0;
};

}
