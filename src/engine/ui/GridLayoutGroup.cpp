/*
 * Lays children out row by row in equal cells, settling the grid's size before aligning it.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void GridLayoutGroup::Arrange(RectTransform& self) {
    Children(self, children);
    Vector2 inner = self.Size() - Vector2(padding.left + padding.right, padding.top + padding.bottom);
    int cols = columns;
    if (cols == 0) {
        // A row has one gap fewer than cells, hence the added spacing: width 320, cells 100,
        // spacing 10 give 330 / 110 = 3 columns.
        cols = std::max(1, int(std::floor((inner.x + spacing.x) / std::max(1e-3f, cellSize.x + spacing.x))));
    }
    int n = int(children.size());
    // Rounds up: 7 children in 3 columns take 3 rows.
    int rows = n > 0 ? (n + cols - 1) / cols : 0;
    // A single part-filled row counts just its own cells, so alignment uses their real width.
    int usedCols = std::min(cols, std::max(n, 1));
    Vector2 content(float(usedCols) * cellSize.x + float(std::max(usedCols - 1, 0)) * spacing.x,
                    float(rows) * cellSize.y + float(std::max(rows - 1, 0)) * spacing.y);
    if (fitContent) {
        Resize(self, content + Vector2(padding.left + padding.right, padding.top + padding.bottom), false,
               true);
        // Resizing can change the inner area that alignment needs.
        inner = self.Size() - Vector2(padding.left + padding.right, padding.top + padding.bottom);
    }
    Vector2 start = AlignOffset(inner, content);
    for (int i = 0; i < n; ++i) {
        int r = i / cols;
        int c = i % cols;
        Vector2 at =
            start + Vector2(float(c) * (cellSize.x + spacing.x), float(r) * (cellSize.y + spacing.y));
        Place(*children[std::size_t(i)], at, cellSize);
    }
}

}
