/*
 * Turns anchors, pivot and size delta into an element's rectangle and a local position on its
 * `Transform`. The anchored position is not stored: it is read back as the transform's local x and
 * y minus `anchorRef`. `Recompute` refreshes both `rect` and `anchorRef` from the parent's current
 * rectangle, so a parent has to be up to date before its children. Screen queries go through the
 * transform's world matrix instead.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

#include <cmath>

namespace engine::ui {

RectTransform& RectTransform::Of(GameObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) {
        return *rt;
    }
    return object.AddComponent<RectTransform>();
}

void RectTransform::Awake() {
    Recompute();
}

// Looks at the immediate parent only: a plain object in between gives nullptr even when a
// grandparent has a rectangle.
RectTransform* RectTransform::ParentRect() const {
    Transform* parent = GetTransform().Parent();
    return parent ? parent->Owner().GetComponent<RectTransform>() : nullptr;
}

// Climbs to the topmost object and asks only that one, so a canvas lower in the hierarchy is
// passed over.
Canvas* RectTransform::GetCanvas() const {
    Transform* t = &GetTransform();
    while (t->Parent()) {
        t = t->Parent();
    }
    return t->Owner().GetComponent<Canvas>();
}

Vector2 RectTransform::ParentSize(Vector2& parentMin) const {
    if (RectTransform* parent = ParentRect()) {
        parentMin = parent->rect.Min();
        return parent->rect.Size();
    }
    // With no parent rectangle the anchors collapse onto the origin and the element's size is just
    // `sizeDelta`.
    parentMin = Vector2(0.0f);
    return Vector2(0.0f);
}

// Keeps the transform's z and skips the write when x and y are already equal.
void RectTransform::WriteLocal(const Vector2& xy) {
    Transform& t = GetTransform();
    Vector3 local = t.LocalPosition();
    if (local.x != xy.x || local.y != xy.y) {
        t.SetLocalPosition(Vector3(xy.x, xy.y, local.z));
    }
}

void RectTransform::Recompute() {
    if (!GetTransform().Parent()) {
        if (Canvas* canvas = GetGameObject().GetComponent<Canvas>()) {
            canvas->ApplyScreen(*this);
            return;
        }
    }
    // Must be read before `anchorRef` changes, since it is derived from the old one; the last line
    // then puts the pivot at the same distance from the new reference point.
    Vector2 ap = AnchoredPosition();
    Vector2 parentMin;
    Vector2 parentSize = ParentSize(parentMin);
    // Everything here is relative to the parent's pivot. For a parent rect of x -100, width 200,
    // anchors 0 and 1, `sizeDelta.x` -20 and pivot 0.5: lo is -100, hi 100, the width 180,
    // `anchorRef.x` 0 and `rect.x` -90.
    Vector2 lo = parentMin + parentSize * anchorMin;
    Vector2 hi = parentMin + parentSize * anchorMax;
    Vector2 size = (hi - lo) + sizeDelta;
    anchorRef = lo + (hi - lo) * pivot;
    rect = Rect{-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    WriteLocal(anchorRef + ap);
}

void RectTransform::SetAnchorMin(const Vector2& value) {
    anchorMin = value;
    Recompute();
}

void RectTransform::SetAnchorMax(const Vector2& value) {
    anchorMax = value;
    Recompute();
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    anchorMin = min;
    anchorMax = max;
    Recompute();
}

void RectTransform::SetPivot(const Vector2& value) {
    pivot = value;
    Recompute();
}

Vector2 RectTransform::AnchoredPosition() const {
    Vector3 local = GetTransform().LocalPosition();
    return Vector2(local.x, local.y) - anchorRef;
}

void RectTransform::SetAnchoredPosition(const Vector2& value) {
    WriteLocal(anchorRef + value);
}

void RectTransform::SetSizeDelta(const Vector2& value) {
    sizeDelta = value;
    Recompute();
}

// The parent's span cancels out of corner minus anchor, so no parent lookup is needed: anchored x
// 10, size delta 100 and pivot 0.5 give -40.
Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - sizeDelta * pivot;
}

Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + sizeDelta * (Vector2(1.0f) - pivot);
}

void RectTransform::SetOffsetMin(const Vector2& value) {
    // The opposite corner has to be taken before `sizeDelta` is overwritten. With a maximum of 60
    // and a new minimum of 0, the delta becomes 60 and the anchored position 30 at pivot 0.5.
    Vector2 max = OffsetMax();
    sizeDelta = max - value;
    Vector2 ap = value + sizeDelta * pivot;
    Recompute();
    SetAnchoredPosition(ap);
}

void RectTransform::SetOffsetMax(const Vector2& value) {
    Vector2 min = OffsetMin();
    sizeDelta = value - min;
    Vector2 ap = min + sizeDelta * pivot;
    Recompute();
    SetAnchoredPosition(ap);
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = Vector2(0.0f);
    anchorMax = Vector2(1.0f);
    sizeDelta = Vector2(-(left + right), -(bottom + top));
    Recompute();
    // Insets of 10 left and 30 right give a size delta of -40 and, at pivot 0.5, an anchored x of
    // 10 - 20 = -10.
    SetAnchoredPosition(Vector2(left, bottom) + sizeDelta * pivot);
}

Vector2 RectTransform::LocalPosition() const {
    Vector3 local = GetTransform().LocalPosition();
    return Vector2(local.x, local.y);
}

void RectTransform::SetLocalPosition(const Vector2& value) {
    WriteLocal(value);
}

Vector2 RectTransform::LocalScale() const {
    Vector3 s = GetTransform().LocalScale();
    return Vector2(s.x, s.y);
}

void RectTransform::SetLocalScale(const Vector2& value) {
    Vector3 s = GetTransform().LocalScale();
    GetTransform().SetLocalScale(Vector3(value.x, value.y, s.z));
}

float RectTransform::LocalRotation() const {
    float z = GetTransform().LocalEulerAngles().z;
    // Angles above 180 come back negative, so 270 reads as -90, while 180 stays as it is.
    return z > 180.0f ? z - 360.0f : z;
}

void RectTransform::SetLocalRotation(float degrees) {
    GetTransform().SetLocalEulerAngles(Vector3(0.0f, 0.0f, degrees));
}

Vector2 RectTransform::ScreenPosition() const {
    Vector3 p = GetTransform().Position();
    return Vector2(p.x, p.y);
}

void RectTransform::SetScreenPosition(const Vector2& screen) {
    Vector3 p = GetTransform().Position();
    GetTransform().SetPosition(Vector3(screen.x, screen.y, p.z));
}

Affine2 RectTransform::LocalToScreen() const {
    return Affine2::FromMatrix(GetTransform().LocalToWorldMatrix());
}

Vector2 RectTransform::ScreenToLocal(const Vector2& screen) const {
    return LocalToScreen().Inverse().Apply(screen);
}

bool RectTransform::ContainsScreenPoint(const Vector2& screen) const {
    // Tested in local space, so a rotated element is hit by its true shape and not by its
    // `ScreenRect` bounds.
    return rect.Contains(ScreenToLocal(screen));
}

Rect RectTransform::ScreenRect() const {
    Affine2 m = LocalToScreen();
    // All four corners are needed, because under rotation any of them can be the extreme one.
    Vector2 c[4] = {m.Apply(rect.Min()), m.Apply(Vector2(rect.x + rect.width, rect.y)), m.Apply(rect.Max()),
                    m.Apply(Vector2(rect.x, rect.y + rect.height))};
    Vector2 lo = c[0];
    Vector2 hi = c[0];
    for (const Vector2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}
