#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/StaticEvent.h"

/// Marks a button whose presses give haptic feedback: every click of the button on its own object
/// raises `OnAnyButtonClick`. A scene component; main thread only.
class ButtonTaptic : public engine::Component {
public:
    /// Raised on every click of a marked button.
    static inline engine::StaticEvent<ButtonTaptic> OnAnyButtonClick;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Connection click;
};
