#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"

#include <vector>

namespace engine::ui {

class RectTransform;

/// Base of the layout groups: places the active children of its element (in child order) inside the
/// element's rectangle minus the padding, every layout pass. Children are anchored to the top-left
/// corner and keep their own size unless the group controls it. With `FitContent` the element itself
/// grows or shrinks along the group's axes to hold the children (scroll contents).
class LayoutGroup : public Component {
public:
    /// Space kept free inside each edge, in local units.
    struct Padding {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    const Padding& GetPadding() const { return padding; }
    void SetPadding(const Padding& value) { padding = value; }
    /// Where the block of children sits when it is smaller than the space.
    TextAnchor ChildAlignment() const { return childAlignment; }
    void SetChildAlignment(TextAnchor value) { childAlignment = value; }
    bool FitContent() const { return fitContent; }
    void SetFitContent(bool value) { fitContent = value; }

    /// Places the children of `self` (the layout pass calls it after `self` got its rectangle).
    virtual void Arrange(RectTransform& self) = 0;

protected:
    void Awake() override;
    void OnDestroy() override;
    /// Active children that have a rectangle.
    static void Children(RectTransform& self, std::vector<RectTransform*>& out);
    /// Puts `child` at `topLeft` (x right, y down from the inner top-left corner) with `size`.
    void Place(RectTransform& child, const Vector2& topLeft, const Vector2& size) const;
    /// Resizes `self` so its rectangle becomes `size` on the axes asked for.
    static void Resize(RectTransform& self, const Vector2& size, bool x, bool y);
    /// Offset of a block of `content` size inside `space` following the child alignment.
    Vector2 AlignOffset(const Vector2& space, const Vector2& content) const;
    /// Lays `children` of `self` out in one line along `axis` (0 = x, 1 = y), `spacing` apart; with
    /// `controlMain`/`controlCross` the children's sizes along/across the line are set by the group.
    void ArrangeLine(RectTransform& self, std::vector<RectTransform*>& children, int axis, float spacing,
                     bool controlMain, bool controlCross);

    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool fitContent = false;
};

}
