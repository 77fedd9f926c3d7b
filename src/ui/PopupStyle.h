#pragma once

#include "engine/ui/UiTypes.h"

#include <string>

namespace engine {
class GameObject;
class Transform;
}

namespace Ui {

class BasePopup;

/// The popups' shared look: a dimmed screen under a rounded panel with a soft shadow and a title
/// ribbon; the dimmer fades and the panel pops in on show and out on hide.
class PopupStyle {
public:
    /// What `Frame` built.
    struct Parts {
        /// The popup's root (stretched over the screen, inactive until shown).
        engine::GameObject* root = nullptr;
        /// The panel; the popup's content goes under it.
        engine::GameObject* panel = nullptr;
    };

    /// Builds the root named `name` under `parent`, the dimmer, the panel of `panelSize` and the
    /// ribbon with `title`; the root is inactive. Add the popup component to `root` and then call
    /// `AddAnimations` with it.
    static Parts Frame(engine::Transform& parent, const std::string& name, const std::string& title,
                       const engine::Vector2& panelSize);
    /// Registers the dimmer's fade and the panel's pop with `popup`.
    static void AddAnimations(BasePopup& popup, const Parts& parts);
    /// Places `object`'s rectangle centre at `position` (panel units, from its centre) with `size`.
    static void Place(engine::GameObject& object, const engine::Vector2& position,
                      const engine::Vector2& size);
    /// A one-shot burst at the centre of `parent`: rays of `color` on a circle of `size` that spread and
    /// fade (in the first half of `lifetime` seconds), then are destroyed.
    static void Burst(engine::GameObject& parent, const engine::ui::Color& color, float lifetime, float size);
    /// A soft looping glow of `color` and `size` behind the children of `parent` (drawn first); it lives
    /// with `parent`.
    static engine::GameObject& Glow(engine::GameObject& parent, const engine::ui::Color& color, float size);
    /// Keeps `object` transparent and unpressable for `delay` seconds of the popup's life, then fades it
    /// in (closing choices appear after a beat). Call when the popup is created.
    static void DelayedFadeIn(BasePopup& popup, engine::GameObject& object, float delay);
};

}
