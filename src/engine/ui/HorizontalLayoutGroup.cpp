#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine::ui {

void HorizontalLayoutGroup::Arrange(RectTransform& self) {
    Children(self, children);
    Vector2 inner = self.Size() - Vector2(padding.left + padding.right, padding.top + padding.bottom);
    std::size_t n = children.size();
    float gaps = spacing * float(n > 0 ? n - 1 : 0);
    float share = n > 0 ? std::max(0.0f, (inner.x - gaps) / float(n)) : 0.0f;
    Vector2 content(0.0f);
    for (RectTransform* c : children) {
        Vector2 s = c->SizeDelta();
        if (controlMain) {
            s.x = share;
        }
        if (controlCross) {
            s.y = inner.y;
        }
        content.x += s.x;
        content.y = std::max(content.y, s.y);
    }
    content.x += gaps;
    if (fitContent) {
        Resize(self, content + Vector2(padding.left + padding.right, padding.top + padding.bottom), true,
               false);
        inner = self.Size() - Vector2(padding.left + padding.right, padding.top + padding.bottom);
    }
    Vector2 start = AlignOffset(inner, content);
    float along = 0.0f;
    for (RectTransform* c : children) {
        Vector2 s = c->SizeDelta();
        if (controlMain) {
            s.x = share;
        }
        if (controlCross) {
            s.y = inner.y;
        }
        Vector2 at = start;
        at.x += along;
        // Children smaller across the group follow the alignment on that axis too.
        at.y += AlignOffset(inner, s).y - AlignOffset(inner, content).y;
        Place(*c, at, s);
        along += s.x + spacing;
    }
}

}
