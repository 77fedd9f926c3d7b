#pragma once

#include "engine/ui/Graphic.h"

namespace engine::ui {

/// A right-pointing arrow (a short shaft and a head) in the graphic's colour, fitted into the largest
/// centred square of the rectangle; rotate the element for other directions.
class Arrow final : public Graphic {
public:
    /// Adds the arrow's shape, fitted into `square`, to `mesh` in `color`.
    static void AddShape(UiMesh& mesh, const Rect& square, const Color& color);

    void Populate(UiMesh& mesh, const Rect& rect, float alpha) const override;
};

}
