/*
 * Clicks and direct calls both end in SetIsOn, which stores the value, updates the check graphic
 * and raises the event last, so listeners see the finished state.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

void Toggle::SetIsOn(bool value, bool notify) {
    if (value == isOn) {
        return;
    }
    isOn = value;
    ShowCheck();
    if (notify) {
        OnValueChanged.Raise(isOn);
    }
}

void Toggle::SetCheckGraphic(Graphic* graphic) {
    // Shows or hides the new graphic at once.
    check = graphic;
    ShowCheck();
}

void Toggle::ShowCheck() {
    if (check) {
        check->GetGameObject().SetActive(isOn);
    }
}

void Toggle::OnPointerClick(PointerEventData& data) {
    if (!IsInteractable()) {
        return;
    }
    data.Use();
    SetIsOn(!isOn);
}

}
