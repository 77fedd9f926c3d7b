#pragma once

#include "engine/ui/Icon.h"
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

/// Builds elements in the game's look: chunky pill buttons with a darker bottom edge, bold white
/// text with a dark outline, rounded panels with soft shadows, title ribbons. Every builder adds a
/// named child to `parent` (fixed size, centred; change its rectangle afterwards) and returns it.
class UiFactory {
public:
    /// Button colours: green primary, blue secondary, purple video, gold price, red danger.
    enum class ButtonStyle { Primary, Secondary, Video, Price, Danger };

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
    /// A procedural icon in a square of `size`.
    static Icon& IconElement(GameObject& parent, const std::string& name, IconType type, float size);
    /// A pill button with a caption; Video buttons get a play icon and Price buttons a coin before it.
    static Button& PillButton(GameObject& parent, const std::string& name, const std::string& caption,
                              ButtonStyle style, const Vector2& size = Vector2(460.0f, 150.0f));
    /// A round button holding an icon (settings, close).
    static Button& IconButton(GameObject& parent, const std::string& name, IconType icon, ButtonStyle style,
                              float size = 130.0f);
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
