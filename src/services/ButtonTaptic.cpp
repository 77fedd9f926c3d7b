/*
 * Forwards clicks of the button found on the same object to one static event, from Awake until
 * OnDestroy disconnects the stored subscription.
 */
#include "services/ButtonTaptic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

void ButtonTaptic::Awake() {
    engine::ui::Button* button = GetGameObject().GetComponent<engine::ui::Button>();
    if (!button) {
        engine::Log::Error("ButtonTaptic on {} has no button", GetGameObject().Name());
        return;
    }
    click = button->OnClick.Subscribe([] { OnAnyButtonClick.Raise(); });
}

void ButtonTaptic::OnDestroy() {
    click.Disconnect();
}
