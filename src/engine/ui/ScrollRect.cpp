/*
 * Moves a content rectangle inside a viewport by dragging, by inertia or from code. Each of these
 * ends in `Apply`, which holds locked axes, clamps to the limits from `Range` and raises the event
 * only on a real move. The limits are worked out afresh on each call, so changes in content or
 * viewport size need no notification. Dragging also measures a velocity, which `Update` spends
 * once the drag is over.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void ScrollRect::Awake() {
    Viewport()->SetClipsChildren(true);
}

RectTransform* ScrollRect::Viewport() const {
    // Falling back to the own rectangle may add that component to the object.
    return viewport ? viewport : &RectTransform::Of(GetGameObject());
}

void ScrollRect::SetViewport(RectTransform* value) {
    viewport = value;
    Viewport()->SetClipsChildren(true);
}

// Needs a non-null `content`; the callers check it first. On return lo is not above hi on either
// axis, which `Clamp` relies on.
void ScrollRect::Range(Vector2& lo, Vector2& hi) const {
    RectTransform* view = Viewport();
    const Rect& v = view->LocalRect();
    // The content's rectangle in viewport units for an anchored position of zero.
    Vector2 ap = content->AnchoredPosition();
    // Local minus anchored position leaves the anchor reference point, so the limits do not depend
    // on how far the content is scrolled now.
    Vector2 pos = content->LocalPosition() - ap;
    Vector2 scale = content->LocalScale();
    const Rect& c = content->LocalRect();
    Vector2 cMin = pos + c.Min() * scale;
    Vector2 cSize = c.Size() * scale;
    for (int axis = 0; axis < 2; ++axis) {
        float viewMin = axis == 0 ? v.x : v.y;
        float viewSize = axis == 0 ? v.width : v.height;
        float contentMin = cMin[axis];
        float contentSize = cSize[axis];
        if (contentSize <= viewSize) {
            // Too small to scroll: pinned at the left (x) or the top (y).
            float pinned =
                axis == 0 ? viewMin - contentMin : (viewMin + viewSize) - (contentMin + contentSize);
            lo[axis] = hi[axis] = pinned;
        } else {
            // A view from -100 to 100 and content from -100 to 400 give lo = 100 - 400 = -300 and
            // hi = 0: 300 units of travel, the difference of the sizes.
            lo[axis] = (viewMin + viewSize) - (contentMin + contentSize);
            hi[axis] = viewMin - contentMin;
        }
    }
}

Vector2 ScrollRect::Clamp(const Vector2& offset) const {
    Vector2 lo;
    Vector2 hi;
    Range(lo, hi);
    return glm::clamp(offset, lo, hi);
}

void ScrollRect::Apply(const Vector2& offset) {
    if (!content) {
        return;
    }
    Vector2 current = content->AnchoredPosition();
    // A locked axis ignores the requested offset but is still clamped, so it follows size changes.
    Vector2 next = Clamp(Vector2(horizontal ? offset.x : current.x, vertical ? offset.y : current.y));
    if (next != current) {
        content->SetAnchoredPosition(next);
        OnValueChanged.Raise(NormalizedPosition());
    }
}

Vector2 ScrollRect::ContentOffset() const {
    return content ? content->AnchoredPosition() : Vector2(0.0f);
}

void ScrollRect::SetContentOffset(const Vector2& offset) {
    Apply(offset);
}

Vector2 ScrollRect::NormalizedPosition() const {
    if (!content) {
        return Vector2(0.0f);
    }
    Vector2 lo;
    Vector2 hi;
    Range(lo, hi);
    Vector2 ap = content->AnchoredPosition();
    Vector2 out;
    // Moving the content left shows its right end: x runs from hi (0) to lo (1); y from lo (top) to hi.
    out.x = hi.x > lo.x ? (hi.x - ap.x) / (hi.x - lo.x) : 0.0f;
    // y is flipped because the lowest offset shows the top. An axis with no travel reports the
    // left end or the top, which also avoids dividing by zero.
    out.y = hi.y > lo.y ? 1.0f - (ap.y - lo.y) / (hi.y - lo.y) : 1.0f;
    return glm::clamp(out, Vector2(0.0f), Vector2(1.0f));
}

void ScrollRect::SetNormalizedPosition(const Vector2& value) {
    if (!content) {
        return;
    }
    Vector2 lo;
    Vector2 hi;
    Range(lo, hi);
    Vector2 v = glm::clamp(value, Vector2(0.0f), Vector2(1.0f));
    // Inverse of `NormalizedPosition`: with x limits -300 and 0, a value of 0.25 gives an offset
    // of -75.
    Apply(Vector2(hi.x - v.x * (hi.x - lo.x), lo.y + (1.0f - v.y) * (hi.y - lo.y)));
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (!content) {
        return;
    }
    dragging = true;
    velocity = Vector2(0.0f);
    // From the press, so the distance covered before the drag began is not lost.
    lastDragLocal = Viewport()->ScreenToLocal(data.pressPosition);
    lastDragTime = Time::UnscaledTime();
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!content || !dragging) {
        return;
    }
    // Measured in the viewport, which stays put while the content moves; in the content's own
    // space each move would disturb the next delta.
    Vector2 local = Viewport()->ScreenToLocal(data.position);
    Vector2 delta = local - lastDragLocal;
    lastDragLocal = local;
    Apply(content->AnchoredPosition() + delta);
    double now = Time::UnscaledTime();
    float dt = float(now - lastDragTime);
    lastDragTime = now;
    // A tiny time step would blow up the division. The average with the previous velocity evens
    // out jitter: from rest, 10 units in 0.02 s is 500 per second and stores 250.
    if (dt > 1e-4f) {
        velocity = glm::mix(velocity, delta / dt, 0.5f);
    }
}

void ScrollRect::OnEndDrag(PointerEventData& /*data*/) {
    dragging = false;
    if (!inertia) {
        velocity = Vector2(0.0f);
    }
}

void ScrollRect::Update() {
    if (!content || dragging) {
        return;
    }
    float dt = Time::UnscaledDeltaTime();
    Vector2 current = content->AnchoredPosition();
    if (inertia && glm::dot(velocity, velocity) > 1.0f && dt > 0.0f) {
        // The power makes the slowdown independent of frame rate: two steps of half a second
        // multiply to the same factor as one of a full second.
        velocity *= std::pow(decelerationRate, dt);
        Apply(current + velocity * dt);
        Vector2 after = content->AnchoredPosition();
        // Stopped by an end of the range: the glide is over on that axis.
        for (int axis = 0; axis < 2; ++axis) {
            // A locked axis does not move either, so its velocity is cleared here too; the
            // tolerance absorbs rounding.
            if (std::fabs(after[axis] - (current[axis] + velocity[axis] * dt)) > 0.01f) {
                velocity[axis] = 0.0f;
            }
        }
    } else {
        velocity = Vector2(0.0f);
        // Content that changed size may be out of range now.
        Apply(current);
    }
}

}
