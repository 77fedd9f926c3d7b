#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

/// Development aid: shows the frame rate, smoothed over about ten frames, in a text widget.
class showFPS : public engine::Component {
public:
    /// The text that shows the rate; nothing is shown while it is unset.
    void SetFpsText(engine::ui::Text* value);
    /// Smoothed frame time in seconds.
    float DeltaTime() const { return deltaTime; }

protected:
    void Update() override;

private:
    engine::Ref<engine::ui::Text> fpsText;
    float deltaTime = 0.0f;
};
