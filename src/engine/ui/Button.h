#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

/// A control that raises `OnClick` when it is pressed and released without a drag while
/// interactable; it uses the click, so elements beneath do not get it.
class Button final : public Selectable, public IPointerClickHandler {
public:
    /// Raised on every click of an interactable button.
    Event<> OnClick;

    void OnPointerClick(PointerEventData& data) override;
};

}
