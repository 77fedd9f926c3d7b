#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

class RectTransform;

/// A scroll view: dragging moves the content element (a child of the viewport) along the allowed
/// axes, kept so it never uncovers the viewport (content smaller than the viewport stays at its
/// top-left). After a release the content glides on and slows down (inertia). The viewport clips the
/// content. Offsets are the content's anchored position.
class ScrollRect final : public Component,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
public:
    /// Raised with the normalized position whenever the content moves.
    Event<Vector2> OnValueChanged;

    RectTransform* Content() const { return content; }
    void SetContent(RectTransform* value) { content = value; }
    /// The clipping window; the scroll view's own rectangle by default.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* value);
    bool Horizontal() const { return horizontal; }
    void SetHorizontal(bool value) { horizontal = value; }
    bool Vertical() const { return vertical; }
    void SetVertical(bool value) { vertical = value; }
    bool Inertia() const { return inertia; }
    void SetInertia(bool value) { inertia = value; }
    /// Fraction of the glide speed kept after one second.
    void SetDecelerationRate(float value) { decelerationRate = value; }
    /// Current glide speed in content units per second.
    Vector2 Velocity() const { return velocity; }
    void StopMovement() { velocity = Vector2(0.0f); }

    /// The content's anchored position.
    Vector2 ContentOffset() const;
    /// Moves the content (clamped to the allowed range).
    void SetContentOffset(const Vector2& offset);
    /// 0..1 per axis: x 0 shows the left end, 1 the right end; y 0 the bottom, 1 the top.
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(const Vector2& value);

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

protected:
    void Awake() override;
    void Update() override;

private:
    /// Range of the content's anchored position on each axis (min, max).
    void Range(Vector2& lo, Vector2& hi) const;
    Vector2 Clamp(const Vector2& offset) const;
    void Apply(const Vector2& offset);

    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    bool dragging = false;
    float decelerationRate = 0.135f;
    Vector2 velocity{0.0f};
    Vector2 lastDragLocal{0.0f};
    double lastDragTime = 0.0;
};

}
