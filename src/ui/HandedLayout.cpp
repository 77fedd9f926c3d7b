/*
 * Places an element at a given spot or, for left-handed use, at its left-right mirror image.
 */
#include "ui/HandedLayout.h"

#include "engine/ui/RectTransform.h"

namespace Ui {

HandedLayout::Spot HandedLayout::Mirrored(const Spot& spot) {
    // Anchor x 1 with position x -40 becomes 0 with 40; y is kept.
    return Spot{engine::Vector2(1.0f - spot.anchor.x, spot.anchor.y),
                engine::Vector2(1.0f - spot.pivot.x, spot.pivot.y),
                engine::Vector2(-spot.position.x, spot.position.y)};
}

void HandedLayout::Place(engine::ui::RectTransform& rect, const Spot& spot, bool leftHanded) {
    const Spot placed = leftHanded ? Mirrored(spot) : spot;
    rect.SetAnchors(placed.anchor, placed.anchor);
    rect.SetPivot(placed.pivot);
    rect.SetAnchoredPosition(placed.position);
}

}
