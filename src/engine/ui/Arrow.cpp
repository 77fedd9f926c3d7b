/*
 * Draws the arrow as two overlapping shapes, a rounded bar and a triangle, laid out in fractions
 * of a square and scaled to pixels or units by the caller's rectangle. An empty rectangle adds
 * nothing.
 */
#include "engine/ui/Arrow.h"

#include "engine/ui/UiMesh.h"

#include <cmath>

namespace engine::ui {

void Arrow::AddShape(UiMesh& mesh, const Rect& square, const Color& color) {
    // Unit-square coordinates (y up) keep the proportions whatever the size.
    auto at = [&](float x, float y) {
        return Vector2(square.x + x * square.width, square.y + y * square.height);
    };
    Vector2 shaft = at(0.12f, 0.4f);
    mesh.AddRoundedRect(Rect{shaft.x, shaft.y, 0.48f * square.width, 0.2f * square.height},
                        0.06f * square.width, color);
    // The shaft ends at 0.12 + 0.48 = 0.6, past the head's base at 0.5, so its rounded end lies
    // under the head and no gap shows.
    Vector2 head[3] = {at(0.5f, 0.16f), at(0.9f, 0.5f), at(0.5f, 0.84f)};
    mesh.AddPolygon(head, color);
}

void Arrow::Populate(UiMesh& mesh, const Rect& rect, float alpha) const {
    float side = std::fmin(rect.width, rect.height);
    if (side <= 0.0f) {
        return;
    }
    Rect square{rect.Center().x - side * 0.5f, rect.Center().y - side * 0.5f, side, side};
    AddShape(mesh, square, FinalColor(GetColor(), alpha));
}

}
