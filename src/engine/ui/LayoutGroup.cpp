/*
 * Holds the placement arithmetic shared by the layout groups. A group registers itself with its
 * element's `RectTransform` on `Awake`. `ArrangeLine` collects the children, measures them,
 * optionally resizes the element, then hands each child to `Place`. Offsets here run right and
 * down from the padded top-left corner, and `Place` alone converts them to y-up positions.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void LayoutGroup::Awake() {
    RectTransform::Of(GetGameObject()).layoutGroup = this;
}

void LayoutGroup::OnDestroy() {
    // Clears the link only if it still points here, so another group that registered later on the
    // same element stays connected.
    if (auto* rt = GetGameObject().GetComponent<RectTransform>(); rt && rt->layoutGroup == this) {
        rt->layoutGroup = nullptr;
    }
}

void LayoutGroup::Children(RectTransform& self, std::vector<RectTransform*>& out) {
    out.clear();
    for (Transform* child : self.GetTransform().Children()) {
        GameObject& go = child->Owner();
        if (!go.ActiveSelf() || go.IsDestroying()) {
            continue;
        }
        if (auto* rt = go.GetComponent<RectTransform>()) {
            out.push_back(rt);
        }
    }
}

void LayoutGroup::Place(RectTransform& child, const Vector2& topLeft, const Vector2& size) const {
    child.anchorMin = Vector2(0.0f, 1.0f);
    child.anchorMax = Vector2(0.0f, 1.0f);
    child.sizeDelta = size;
    Vector2 p = child.Pivot();
    Vector2 inner(padding.left + topLeft.x, -(padding.top + topLeft.y));
    child.Recompute();
    // An anchored position refers to the child's pivot, so the pivot's distance from the top-left
    // corner is added, with y negated. Without padding, top-left (10, 20), size (100, 40) and a
    // centred pivot give (60, -40).
    child.SetAnchoredPosition(inner + Vector2(size.x * p.x, -size.y * (1.0f - p.y)));
}

void LayoutGroup::Resize(RectTransform& self, const Vector2& size, bool x, bool y) {
    Vector2 current = self.Size();
    Vector2 delta = self.SizeDelta();
    if (x) {
        // Adds the difference in size instead of setting the size, which also works for stretched
        // anchors: a width of 300 with a delta of -20 reaches 350 with a delta of 30.
        delta.x += size.x - current.x;
    }
    if (y) {
        delta.y += size.y - current.y;
    }
    if (delta != self.SizeDelta()) {
        self.SetSizeDelta(delta);
    }
}

Vector2 LayoutGroup::AlignOffset(const Vector2& space, const Vector2& content) const {
    // Reads the alignment as a 3 by 3 grid numbered row by row, so this depends on the order of
    // `TextAnchor`. Value 4 is the centre: content of 100 by 40 in a space of 300 by 100 is offset
    // by (100, 30). Content larger than the space gets offset 0 and overflows right and down.
    int col = int(childAlignment) % 3;
    int row = int(childAlignment) / 3;
    Vector2 free = glm::max(space - content, Vector2(0.0f));
    return Vector2(free.x * 0.5f * float(col), free.y * 0.5f * float(row));
}

void LayoutGroup::ArrangeLine(RectTransform& self, std::vector<RectTransform*>& children, int axis,
                              float spacing, bool controlMain, bool controlCross) {
    const int a = axis;
    const int b = 1 - axis;
    Children(self, children);
    Vector2 inner = self.Size() - Vector2(padding.left + padding.right, padding.top + padding.bottom);
    std::size_t n = children.size();
    // The test for zero matters because `n` is unsigned and `n - 1` would wrap.
    float gaps = spacing * float(n > 0 ? n - 1 : 0);
    // Three children in 320 units with a spacing of 10 get (320 - 20) / 3 = 100 each.
    float share = n > 0 ? std::max(0.0f, (inner[a] - gaps) / float(n)) : 0.0f;
    auto sizeOf = [&](const RectTransform& c) {
        Vector2 s = c.SizeDelta();
        if (controlMain) {
            s[a] = share;
        }
        if (controlCross) {
            s[b] = inner[b];
        }
        return s;
    };
    Vector2 content(0.0f);
    for (RectTransform* c : children) {
        const Vector2 s = sizeOf(*c);
        content[a] += s[a];
        content[b] = std::max(content[b], s[b]);
    }
    content[a] += gaps;
    if (fitContent) {
        Resize(self, content + Vector2(padding.left + padding.right, padding.top + padding.bottom), a == 0,
               a == 1);
        // The resize changed the rectangle, so the space is measured again before aligning.
        inner = self.Size() - Vector2(padding.left + padding.right, padding.top + padding.bottom);
    }
    Vector2 start = AlignOffset(inner, content);
    float along = 0.0f;
    for (RectTransform* c : children) {
        const Vector2 s = sizeOf(*c);
        // `start` aligns the block as a whole, and the cross-axis step below swaps that for the
        // child's own offset. Centred in a height of 100 with a tallest child of 60, a child of 20
        // goes from 20 to 40.
        Vector2 at = start;
        at[a] += along;
        // Children smaller across the line follow the alignment on that axis too.
        at[b] += AlignOffset(inner, s)[b] - AlignOffset(inner, content)[b];
        Place(*c, at, s);
        along += s[a] + spacing;
    }
}

}
