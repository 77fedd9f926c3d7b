#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine::ui {

void VerticalLayoutGroup::Arrange(RectTransform& self) {
    Children(self, children);
    Vector2 inner = self.Size() - Vector2(padding.left + padding.right, padding.top + padding.bottom);
    std::size_t n = children.size();
    float gaps = spacing * float(n > 0 ? n - 1 : 0);
    float share = n > 0 ? std::max(0.0f, (inner.y - gaps) / float(n)) : 0.0f;
    Vector2 content(0.0f);
    for (RectTransform* c : children) {
        Vector2 s = c->SizeDelta();
        if (controlMain) {
            s.y = share;
        }
        if (controlCross) {
            s.x = inner.x;
        }
        content.y += s.y;
        content.x = std::max(content.x, s.x);
    }
    content.y += gaps;
    if (fitContent) {
        Resize(self, content + Vector2(padding.left + padding.right, padding.top + padding.bottom), false,
               true);
        inner = self.Size() - Vector2(padding.left + padding.right, padding.top + padding.bottom);
    }
    Vector2 start = AlignOffset(inner, content);
    float along = 0.0f;
    for (RectTransform* c : children) {
        Vector2 s = c->SizeDelta();
        if (controlMain) {
            s.y = share;
        }
        if (controlCross) {
            s.x = inner.x;
        }
        Vector2 at = start;
        at.y += along;
        // Children smaller across the group follow the alignment on that axis too.
        at.x += AlignOffset(inner, s).x - AlignOffset(inner, content).x;
        Place(*c, at, s);
        along += s.y + spacing;
    }
}

}
