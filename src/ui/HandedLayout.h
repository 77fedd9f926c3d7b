#pragma once

#include "engine/core/MathUtil.h"

namespace engine::ui {
class RectTransform;
}

namespace Ui {

/// Places elements for a right- or a left-handed player: the spot is given as the right-handed
/// layout has it, and the left-handed layout mirrors it across the parent's vertical centre line
/// (anchors, pivot and horizontal position), so corner buttons, the settings panel and the tutorial
/// hand move to the other side together.
class HandedLayout {
public:
    /// Where an element sits in the right-handed layout.
    struct Spot {
        engine::Vector2 anchor{0.5f, 0.5f};
        engine::Vector2 pivot{0.5f, 0.5f};
        engine::Vector2 position{0.0f, 0.0f};
    };

    /// Puts `rect` at `spot`, mirrored when `leftHanded`; its size is left alone.
    static void Place(engine::ui::RectTransform& rect, const Spot& spot, bool leftHanded);
    /// `spot` as the left-handed layout has it.
    static Spot Mirrored(const Spot& spot);
};

}
