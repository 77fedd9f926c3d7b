#pragma once

#include "engine/core/Component.h"

namespace Ui {

/// The shop window's panel of pages and buttons, which slides up into view when the window shows and
/// down out of it when the window hides.
class ShopInventoryView : public engine::Component {
public:
    /// How far below its place the panel starts its slide (canvas units).
    static constexpr float SLIDE_DISTANCE = 2500.0f;
};

}
