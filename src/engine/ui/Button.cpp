/*
 * Turns a pointer click into `OnClick`, marking the event used before listeners run.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::OnPointerClick(PointerEventData& data) {
    if (!IsInteractable()) {
        return;
    }
    data.Use();
    OnClick.Raise();
}

}
