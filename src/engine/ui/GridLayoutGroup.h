#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

/// Lays the children out in cells of one size, row by row from the top-left; the number of columns
/// is fixed or, with 0, as many as fit the width.
class GridLayoutGroup final : public LayoutGroup {
public:
    Vector2 CellSize() const { return cellSize; }
    void SetCellSize(const Vector2& value) { cellSize = value; }
    Vector2 Spacing() const { return spacing; }
    void SetSpacing(const Vector2& value) { spacing = value; }
    /// Columns per row; 0 fits as many as the width allows (at least one).
    int ColumnCount() const { return columns; }
    void SetColumnCount(int value) { columns = value < 0 ? 0 : value; }

    void Arrange(RectTransform& self) override;

private:
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{0.0f, 0.0f};
    int columns = 0;
    std::vector<RectTransform*> children;
};

}
