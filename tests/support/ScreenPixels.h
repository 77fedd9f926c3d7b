#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/sdl/SdlWindow.h"
#include "support/OffscreenGlTest.h"

#include <memory>
#include <string>

namespace test_support {

/// A window size the screens are looked at in.
struct ScreenAspect {
    const char* name;
    int width;
    int height;
};

/// A hidden capture window of `aspect`'s size (an off-screen surface where there is no display), or
/// nullptr where no GL context can be made.
inline std::unique_ptr<platform::SdlWindow> OpenCaptureWindow(const ScreenAspect& aspect) {
    platform::WindowOptions options = platform::WindowOptions::OffscreenCapture();
    options.width = aspect.width;
    options.height = aspect.height;
    return platform::SdlWindow::Create(options);
}

/// Colour families of the game's widgets, loose enough for shading and anti-aliasing: primary
/// buttons are green, video buttons purple, coins gold, secondary buttons blue.
inline bool Greenish(const Rgb& c) {
    return c.g > c.r + 40 && c.g > c.b + 20;
}
inline bool Purplish(const Rgb& c) {
    return c.r > c.g + 30 && c.b > c.g + 50;
}
inline bool Goldish(const Rgb& c) {
    return c.r > 180 && c.g > 120 && c.b < 110;
}
inline bool Bluish(const Rgb& c) {
    return c.b > c.r + 60 && c.b > 150;
}

/// The screen rectangle of the UI element named `name` (empty when there is none).
inline engine::ui::Rect ElementRect(const std::string& name) {
    engine::GameObject* element = engine::ui::Canvas::FindElement(name);
    return element ? engine::ui::RectTransform::Of(*element).ScreenRect() : engine::ui::Rect{};
}

/// A point of a pill button's face: left of its caption, below its shine band, above its bottom edge.
inline engine::Vector2 FacePoint(const std::string& name) {
    if (!engine::ui::Canvas::FindElement(name)) {
        return engine::Vector2(-1.0f);
    }
    const engine::ui::Rect r = ElementRect(name);
    return engine::Vector2(r.x + r.width * 0.12f, r.y + r.height * 0.35f);
}

}
