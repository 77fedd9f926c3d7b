#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Graphic;

/// An on/off control: a click flips `IsOn` and raises `OnValueChanged`; the check graphic is shown
/// only while on.
class Toggle final : public Selectable, public IPointerClickHandler {
public:
    /// Raised with the new value whenever it changes.
    Event<bool> OnValueChanged;

    bool IsOn() const { return isOn; }
    /// Sets the value; `notify` false changes it without raising `OnValueChanged`.
    void SetIsOn(bool value, bool notify = true);
    /// Graphic shown while on (the check mark).
    void SetCheckGraphic(Graphic* graphic);

    void OnPointerClick(PointerEventData& data) override;

private:
    void ShowCheck();

    bool isOn = false;
    Graphic* check = nullptr;
};

}
