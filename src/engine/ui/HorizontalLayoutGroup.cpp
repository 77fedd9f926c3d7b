/*
 * Arranges children along x through `ArrangeLine`, which refills `children` on each call.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

namespace engine::ui {

void HorizontalLayoutGroup::Arrange(RectTransform& self) {
    ArrangeLine(self, children, 0, spacing, controlMain, controlCross);
}

}
