/*
 * Lines up the children along axis 1 through ArrangeLine.
 */
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine::ui {

void VerticalLayoutGroup::Arrange(RectTransform& self) {
    ArrangeLine(self, children, 1, spacing, controlMain, controlCross);
}

}
