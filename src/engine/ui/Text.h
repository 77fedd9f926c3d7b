#pragma once

#include "engine/ui/Graphic.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {

class Font;

/// Where text sits inside its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A label: UTF-8 text in a TTF font at a size in local units, aligned in the rectangle, wrapped at
/// word boundaries when it is wider (explicit line breaks always break), optionally shrunk to fit,
/// with an outline and a drop shadow. Does not catch the pointer unless made a raycast target.
class Text final : public Graphic {
public:
    /// A label in the packaged UI font that lets the pointer through.
    Text();

    /// UTF-8 text; `\n` breaks lines.
    const std::string& GetText() const { return text; }
    void SetText(std::string value);
    /// The font; the packaged UI font by default (nothing is drawn when none is installed).
    const std::shared_ptr<Font>& GetFont() const { return font; }
    void SetFont(std::shared_ptr<Font> value);
    float FontSize() const { return fontSize; }
    /// Sizes below 1 are raised to 1.
    void SetFontSize(float value);
    TextAnchor Alignment() const { return alignment; }
    void SetAlignment(TextAnchor value) { alignment = value; }
    bool Wrap() const { return wrap; }
    void SetWrap(bool value) { wrap = value; }
    /// Shrinks the size (down to `minSize`) until the text fits the rectangle.
    void SetAutoSize(bool on, float minSize = 12.0f) {
        autoSize = on;
        autoMinSize = minSize;
    }
    /// Multiplier of the font's line height.
    void SetLineSpacing(float value) { lineSpacing = value; }
    /// Outline `width` local units around every glyph (0 turns it off).
    void SetOutline(float width, const Color& c) {
        outlineWidth = width;
        outlineColor = c;
    }
    float OutlineWidth() const { return outlineWidth; }
    /// Copy of the text drawn behind it at `offset` (transparent colour turns it off).
    void SetShadow(const Vector2& offset, const Color& c) {
        shadowOffset = offset;
        shadowColor = c;
    }

    /// Size the text is drawn at in `rect` (smaller than `FontSize` when shrunk to fit).
    float FittedSize(const Rect& rect) const;
    /// Width of the widest line and total height at `FontSize` when wrapped to `maxWidth`
    /// (no wrapping for a non-positive width).
    Vector2 Measure(float maxWidth) const;
    /// Number of lines when drawn in `rect`.
    int LineCount(const Rect& rect) const;

    void Populate(UiMesh& mesh, const Rect& rect, float alpha) const override;

private:
    struct Line {
        std::size_t begin;
        std::size_t end;
        float width;
    };
    void Decode() const;
    void BreakLines(float size, float maxWidth, std::vector<Line>& out) const;
    /// Appends the glyph quads of `lines` moved by `offset`, in `c` with an outline in `outline`
    /// (transparent for none) of the text's outline width.
    void Emit(UiMesh& mesh, const Rect& rect, float size, const std::vector<Line>& lines,
              const Vector2& offset, const Color& c, const Color& outline) const;

    std::string text;
    std::shared_ptr<Font> font;
    float fontSize = 48.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    bool autoSize = false;
    float autoMinSize = 12.0f;
    float lineSpacing = 1.0f;
    float outlineWidth = 0.0f;
    Color outlineColor = Color::Hex(0x000000);
    Vector2 shadowOffset{0.0f, -4.0f};
    Color shadowColor = Color::Hex(0x000000, 0.0f);
    mutable std::vector<char32_t> codepoints;
    mutable bool decoded = false;
};

}
