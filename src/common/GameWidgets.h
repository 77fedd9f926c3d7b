#pragma once

#include "common/GameIcon.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTypes.h"

#include <string>

namespace engine {
class GameObject;
}

namespace engine::ui {
class Button;
}

/// The game's own widgets on top of the engine's `UiFactory`: its icons, icon buttons and the pill
/// buttons of its five styles, where Video buttons show a play icon and Price buttons a coin before
/// the caption. Every builder adds a named child to `parent` (fixed size, centred) and returns it.
class GameWidgets {
public:
    /// Button colours: green primary, blue secondary, purple video, gold price, red danger.
    enum class ButtonStyle { Primary, Secondary, Video, Price, Danger };

    /// Fill and bottom-edge colours of a button style.
    static engine::ui::Color StyleColor(ButtonStyle style);
    static engine::ui::Color StyleEdgeColor(ButtonStyle style);

    /// A procedural icon in a square of `size`.
    static GameIcon& IconElement(engine::GameObject& parent, const std::string& name, GameIconType type,
                                 float size);
    /// A pill button with a caption; Video buttons get a play icon and Price buttons a coin before it.
    static engine::ui::Button& PillButton(engine::GameObject& parent, const std::string& name,
                                          const std::string& caption, ButtonStyle style,
                                          const engine::Vector2& size = engine::Vector2(460.0f, 150.0f));
    /// Changes the caption of a pill button made by `PillButton`; its icon, if any, moves to stay just
    /// before the new text. Works while the button is inactive.
    static void SetPillCaption(engine::ui::Button& button, const std::string& caption);
    /// A round button holding an icon (its child "Icon": settings, close).
    static engine::ui::Button& IconButton(engine::GameObject& parent, const std::string& name,
                                          GameIconType icon, ButtonStyle style, float size = 130.0f);
};
