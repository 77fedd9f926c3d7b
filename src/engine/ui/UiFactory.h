#pragma once

#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"

#include <string>

namespace engine {
class GameObject;
}

namespace engine::ui {

class Button;
class Dropdown;
class Image;
class InputField;
class Toggle;

/// Builds elements in a chunky casual look: pill buttons with a darker bottom edge, bold white text
/// with a dark outline, rounded panels with soft shadows, title ribbons. Every builder adds a
/// named child to `parent` (fixed size, centred; change its rectangle afterwards) and returns it.
class UiFactory {
public:
    /// Button colours: green primary, blue secondary, red danger.
    enum class ButtonStyle { Primary, Secondary, Danger };

    /// Fill and bottom-edge colours of a button style.
    static Color StyleColor(ButtonStyle style);
    static Color StyleEdgeColor(ButtonStyle style);

    /// An empty element.
    static GameObject& Element(GameObject& parent, const std::string& name, const Vector2& size);
    /// A plain rectangle stretched over the parent (backgrounds, dimmers).
    static Image& Fill(GameObject& parent, const std::string& name, const Color& color);
    /// A rounded panel with a soft shadow.
    static Image& Panel(GameObject& parent, const std::string& name, const Vector2& size,
                        const Color& color = Color::Hex(0xffffff));
    /// A bold label, white with a dark outline unless told otherwise.
    static Text& Label(GameObject& parent, const std::string& name, const std::string& text, float size,
                       const Vector2& box, const Color& color = Color::Hex(0xffffff),
                       const Color& outline = Color::Hex(0x1d2a3a, 0.9f));
    /// A pill button with a centred caption (its child "Label").
    static Button& PillButton(GameObject& parent, const std::string& name, const std::string& caption,
                              ButtonStyle style, const Vector2& size = Vector2(460.0f, 150.0f));
    /// A pill button in any fill colour, its bottom edge in `edge`.
    static Button& PillButton(GameObject& parent, const std::string& name, const std::string& caption,
                              const Color& fill, const Color& edge,
                              const Vector2& size = Vector2(460.0f, 150.0f));
    /// An empty rounded-square button of side `size`, for a mark or picture to go on.
    static Button& RoundButton(GameObject& parent, const std::string& name, const Color& fill,
                               const Color& edge, float size = 130.0f);
    /// A ribbon band with a title across the top of a popup (the returned element holds the band and
    /// its folded tails).
    static GameObject& Ribbon(GameObject& parent, const std::string& name, const std::string& title,
                              const Vector2& size, const Color& color = Color::Hex(0xff5a5f));
    /// A rounded switch: the knob slides right and the track turns green when on.
    static Toggle& Switch(GameObject& parent, const std::string& name, bool on);
    /// A white drop-down with a caption and an arrow.
    static Dropdown& DropdownBox(GameObject& parent, const std::string& name, const Vector2& size);
    /// A white entry field with a placeholder.
    static InputField& Field(GameObject& parent, const std::string& name, const std::string& placeholder,
                             const Vector2& size);
};

}
