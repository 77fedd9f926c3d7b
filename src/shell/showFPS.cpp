#include "shell/showFPS.h"

#include "engine/core/Time.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <string>

void showFPS::SetFpsText(engine::ui::Text* value) {
    fpsText = value;
}

void showFPS::Update() {
    // Real frame time: the game's time scale drops to 0 while a video plays.
    deltaTime += (engine::Time::UnscaledDeltaTime() - deltaTime) * 0.1f;
    engine::ui::Text* text = fpsText.Get();
    if (!text || deltaTime <= 0.0f) {
        return;
    }
    text->SetText(std::to_string(static_cast<long long>(std::ceil(1.0f / deltaTime))));
}
