#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

/// Lays the children out in one row, left to right, `Spacing` units apart. With
/// `SetControlChildSize` the group sizes the children itself: along the main axis they share the
/// space equally, across it they fill it.
class HorizontalLayoutGroup final : public LayoutGroup {
public:
    float Spacing() const { return spacing; }
    void SetSpacing(float value) { spacing = value; }
    /// Whether the group sets the children's size along (`mainAxis`) and across (`crossAxis`) it.
    void SetControlChildSize(bool mainAxis, bool crossAxis) {
        controlMain = mainAxis;
        controlCross = crossAxis;
    }

    void Arrange(RectTransform& self) override;

private:
    float spacing = 0.0f;
    bool controlMain = false;
    bool controlCross = false;
    std::vector<RectTransform*> children;
};

}
