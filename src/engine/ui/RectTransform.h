#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class LayoutGroup;
class Selectable;

/// The rectangle of a UI element inside its parent's rectangle, in canvas units (reference pixels).
/// The anchors are fractions of the parent's rectangle; with both anchors equal the element has a
/// fixed size (`SizeDelta`), with them apart it stretches by that fraction plus `SizeDelta`. The
/// element's pivot sits `AnchoredPosition` away from the anchor point the pivot picks between the
/// anchors. The object's `Transform` carries the resulting local position (its world position is the
/// pivot in screen pixels) and the element's local scale and rotation (about z), so moving the
/// transform directly also moves the element. Child order is draw order: later siblings are on top.
class RectTransform final : public Component {
public:
    /// The object's rectangle, added when it has none.
    static RectTransform& Of(GameObject& object);

    /// Lower-left and upper-right anchors as fractions of the parent (the anchored position is kept).
    Vector2 AnchorMin() const { return anchorMin; }
    void SetAnchorMin(const Vector2& value);
    Vector2 AnchorMax() const { return anchorMax; }
    void SetAnchorMax(const Vector2& value);
    /// Both anchors at once (the anchored position is kept).
    void SetAnchors(const Vector2& min, const Vector2& max);
    /// Pivot as a fraction of the element's own rectangle ((0.5, 0.5) is the centre).
    Vector2 Pivot() const { return pivot; }
    void SetPivot(const Vector2& value);
    /// Pivot position relative to the anchor reference point, in the parent's units.
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(const Vector2& value);
    /// Size minus the anchors' span of the parent.
    Vector2 SizeDelta() const { return sizeDelta; }
    void SetSizeDelta(const Vector2& value);
    /// Shortcut: the size of a fixed-size element (anchors together).
    void SetSize(const Vector2& size) { SetSizeDelta(size); }
    /// Lower-left corner relative to the lower-left anchor; setting it keeps the upper-right corner.
    Vector2 OffsetMin() const;
    void SetOffsetMin(const Vector2& value);
    /// Upper-right corner relative to the upper-right anchor; setting it keeps the lower-left corner.
    Vector2 OffsetMax() const;
    void SetOffsetMax(const Vector2& value);
    /// Stretches over the whole parent with the given insets (left, bottom, right, top).
    void Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);

    /// The rectangle relative to the pivot, in the element's own units, as of the last layout.
    const Rect& LocalRect() const { return rect; }
    /// Size of `LocalRect()`.
    Vector2 Size() const { return rect.Size(); }
    /// Pivot position in the parent's units (the transform's local x and y).
    Vector2 LocalPosition() const;
    void SetLocalPosition(const Vector2& value);
    /// Local scale (x, y) of the transform.
    Vector2 LocalScale() const;
    void SetLocalScale(const Vector2& value);
    /// Rotation about z in degrees.
    float LocalRotation() const;
    void SetLocalRotation(float degrees);

    /// Pivot in screen pixels (origin bottom-left, y up); the transform's world x and y.
    Vector2 ScreenPosition() const;
    /// Moves the element so its pivot lands on `screen` pixels.
    void SetScreenPosition(const Vector2& screen);
    /// Axis-aligned bounds of the element in screen pixels.
    Rect ScreenRect() const;
    /// Element-local units to screen pixels, and back.
    Affine2 LocalToScreen() const;
    Vector2 ScreenToLocal(const Vector2& screen) const;
    /// True when the screen point falls inside the element's rectangle.
    bool ContainsScreenPoint(const Vector2& screen) const;

    /// Shift of the element and its children on screen only (hit-testing ignores it), in local units;
    /// a pressed button sinks with it.
    Vector2 VisualOffset() const { return visualOffset; }
    void SetVisualOffset(const Vector2& value) { visualOffset = value; }
    /// When set, children are drawn and hit only inside this element's rectangle (scroll viewports).
    bool ClipsChildren() const { return clipsChildren; }
    void SetClipsChildren(bool value) { clipsChildren = value; }

    /// The parent's rectangle component, or nullptr at the top of a canvas.
    RectTransform* ParentRect() const;
    /// The root canvas this element is drawn by, or nullptr outside any.
    Canvas* GetCanvas() const;

    /// Recomputes this element's rectangle from its parent's current one (the layout pass calls it
    /// top-down every frame; setters call it too, so reads right after a change are current).
    void Recompute();

    /// Parts of the element the layout pass needs, registered by the components themselves.
    Graphic* GetGraphic() const { return graphic; }
    LayoutGroup* GetLayoutGroup() const { return layoutGroup; }
    CanvasGroup* GetCanvasGroup() const { return canvasGroup; }
    Selectable* GetSelectable() const { return selectable; }

protected:
    void Awake() override;

private:
    friend class Graphic;
    friend class LayoutGroup;
    friend class CanvasGroup;
    friend class Selectable;
    friend class Canvas;

    void WriteLocal(const Vector2& xy);
    Vector2 ParentSize(Vector2& parentMin) const;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 anchorRef{0.0f, 0.0f};
    Vector2 visualOffset{0.0f, 0.0f};
    Rect rect{-50.0f, -50.0f, 100.0f, 100.0f};
    bool clipsChildren = false;
    Graphic* graphic = nullptr;
    LayoutGroup* layoutGroup = nullptr;
    CanvasGroup* canvasGroup = nullptr;
    Selectable* selectable = nullptr;
};

}
