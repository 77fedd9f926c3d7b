/*
 * Keeps a tree of local poses and derives world poses from it on demand. Setters store local
 * values and call MarkDirty, which flags the subtree; the next world read goes through
 * UpdateWorld, which brings the parents up to date first and then caches matrix and rotation.
 * World setters convert into the parent's space and end in the local setters. A clean transform
 * must not sit below a dirty one, since MarkDirty ends its walk at a dirty transform.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {
// One counter serves all transforms, so versions from different levels of a tree can be compared
// and a later change has the larger number.
std::uint64_t g_versionCounter = 0;
}

void Transform::MarkDirty() {
    // A dirty transform's descendants are already dirty, so the walk stops there.
    if (dirty) {
        version = ++g_versionCounter;
        return;
    }
    dirty = true;
    version = ++g_versionCounter;
    for (Transform* c : children) {
        c->MarkDirty();
    }
}

void Transform::UpdateWorld() const {
    if (!dirty) {
        return;
    }
    // Scale applies first, then rotation, then translation: with scale 2, no rotation and position
    // (5, 0, 0), local point (1, 0, 0) maps to (7, 0, 0).
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                    glm::scale(Matrix4(1.0f), localScale);
    if (parent) {
        world = parent->LocalToWorldMatrix() * local;
        worldRotation = parent->Rotation() * localRotation;
    } else {
        world = local;
        worldRotation = localRotation;
    }
    dirty = false;
}

std::uint64_t Transform::Version() const {
    // A dirty subtree only bumps its top, so the newest change is the largest up the chain.
    std::uint64_t v = version;
    for (const Transform* t = parent; t; t = t->parent) {
        v = std::max(v, t->version);
    }
    return v;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale = s;
    MarkDirty();
}

Vector3 Transform::Position() const {
    if (!parent) {
        return localPosition;
    }
    UpdateWorld();
    return Vector3(world[3]);
}

void Transform::SetPosition(const Vector3& p) {
    if (parent) {
        // The parent's full matrix is undone, scale included: under an unrotated parent at x 10
        // with scale 2, world x 16 becomes local x 3.
        SetLocalPosition(parent->InverseTransformPoint(p));
    } else {
        SetLocalPosition(p);
    }
}

Quaternion Transform::Rotation() const {
    if (!parent) {
        return localRotation;
    }
    UpdateWorld();
    return worldRotation;
}

void Transform::SetRotation(const Quaternion& q) {
    if (parent) {
        SetLocalRotation(glm::inverse(parent->Rotation()) * q);
    } else {
        SetLocalRotation(q);
    }
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::LossyScale() const {
    Vector3 s = localScale;
    for (const Transform* t = parent; t; t = t->parent) {
        s *= t->localScale;
    }
    return s;
}

const Matrix4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return world;
}

Matrix4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(LocalToWorldMatrix() * Vector4(p, 1));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(WorldToLocalMatrix() * Vector4(p, 1));
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(Rotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    return Vector3(LocalToWorldMatrix() * Vector4(v, 0));
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    SetRotation(LookRotation(target - Position(), up));
}

void Transform::DetachChild(Transform* child) {
    std::erase(children, child);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) {
        return;
    }
    if (newParent && newParent->IsChildOf(this)) {
        return;
    }
    // The world pose has to be read before the links change, because it is derived from the old
    // parent.
    const Vector3 wp = Position();
    const Quaternion wr = Rotation();
    const Vector3 ws = LossyScale();
    if (parent) {
        parent->DetachChild(this);
    }
    parent = newParent;
    if (parent) {
        parent->children.push_back(this);
    }
    // Clearing the flag forces MarkDirty to walk the children; it would return early if this
    // transform were already dirty.
    dirty = false;
    MarkDirty();
    if (worldPositionStays) {
        if (parent) {
            const Vector3 ps = parent->LossyScale();
            // Dividing by the parent's scale keeps the product: world 6 under a parent scale of 2
            // gives local 3. A zero parent axis keeps the world number to avoid a division by
            // zero.
            localScale = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                 ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            localScale = ws;
        }
        SetRotation(wr);
        SetPosition(wp);
    }
    owner->OnParentChanged();
}

std::size_t Transform::SiblingIndex() const {
    if (!parent) {
        return owner->RootIndex();
    }
    auto it = std::find(parent->children.begin(), parent->children.end(), this);
    return static_cast<std::size_t>(it - parent->children.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
    if (!parent) {
        return;
    }
    auto& list = parent->children;
    std::erase(list, this);
    // The limit is taken after the removal: with three children SetAsLastSibling passes 3, two
    // remain, and the index becomes 2, the end.
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
    MarkDirty();
}

void Transform::SetAsLastSibling() {
    if (parent) {
        SetSiblingIndex(parent->children.size());
    }
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    std::size_t start = 0;
    // Each round matches one path part against the direct children, and the first of several equal
    // names wins. A trailing '/' leaves an empty last part, which only a child with an empty name
    // matches.
    while (current && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (const Transform* c : current->children) {
            if (c->owner->Name() == name) {
                next = c;
                break;
            }
        }
        current = next;
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform* other) const {
    // The walk starts at this transform itself, which is what lets SetParent refuse a transform as
    // its own parent.
    for (const Transform* t = this; t; t = t->parent) {
        if (t == other) {
            return true;
        }
    }
    return false;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent) {
        t = t->parent;
    }
    return t;
}

}
