/*
 * Breaks a string into lines and emits one textured quad for each visible glyph. The string is
 * decoded to code points on first use, and `Line` holds indices into that array. `BreakLines` is
 * shared by measuring, shrinking to fit and drawing, so they agree on where lines end. Line layout
 * is not cached, so changes of font or size need no invalidation. `Populate` picks the size,
 * breaks the lines and hands them to `Emit` for the shadow and then the text.
 */
#include "engine/ui/Text.h"

#include "engine/ui/Font.h"
#include "engine/ui/UiMesh.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

Text::Text() : font(Font::Default()) {
    SetRaycastTarget(false);
}

void Text::SetText(std::string value) {
    if (value != text) {
        text = std::move(value);
        decoded = false;
    }
}

void Text::SetFont(std::shared_ptr<Font> value) {
    font = std::move(value);
}

void Text::SetFontSize(float value) {
    // The floor of 1 keeps the scale factor above zero, which `Emit` divides by.
    fontSize = std::max(1.0f, value);
}

void Text::Decode() const {
    if (!decoded) {
        Font::DecodeUtf8(text, codepoints);
        decoded = true;
    }
}

// Greedy wrapping over half-open ranges [begin, end). At least one line comes out, even for empty
// text, and a newline at the end adds an empty one. The font must not be null.
void Text::BreakLines(float size, float maxWidth, std::vector<Line>& out) const {
    out.clear();
    Decode();
    // Glyph metrics are stored at the bake size; k scales them to the wanted size.
    float k = size / font->BakeSize();
    std::size_t lineStart = 0;
    std::size_t lastSpace = std::string::npos;
    float width = 0.0f;
    float widthAtSpace = 0.0f;
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        char32_t cp = codepoints[i];
        if (cp == U'\n') {
            out.push_back(Line{lineStart, i, width});
            lineStart = i + 1;
            lastSpace = std::string::npos;
            width = 0.0f;
            continue;
        }
        float advance = font->Find(cp).advance * k;
        if (i > lineStart) {
            advance += font->Kerning(codepoints[i - 1], cp) * k;
        }
        if (cp == U' ') {
            lastSpace = i;
            // Width before the space, which is the line's width if it breaks here.
            widthAtSpace = width;
        }
        // A space never triggers a break, so it may hang over the edge and is trimmed below.
        // Requiring i past `lineStart` puts at least one character on each line, so the loop
        // advances however narrow the limit.
        if (wrap && maxWidth > 0.0f && width + advance > maxWidth && i > lineStart && cp != U' ') {
            // Breaks at the last space and rereads the word after it; i steps back one because the
            // loop adds one. With a limit of 50 and advances of 10, "abc defg" overflows at "e",
            // emits "abc" with width 30 and resumes at "d".
            if (lastSpace != std::string::npos && lastSpace > lineStart) {
                out.push_back(Line{lineStart, lastSpace, widthAtSpace});
                lineStart = lastSpace + 1;
                i = lineStart - 1;
                lastSpace = std::string::npos;
                width = 0.0f;
                continue;
            }
            // A word with no usable space before it is cut in front of the character that
            // overflowed.
            out.push_back(Line{lineStart, i, width});
            lineStart = i;
            width = 0.0f;
            lastSpace = std::string::npos;
        }
        width += advance;
    }
    out.push_back(Line{lineStart, codepoints.size(), width});
    // Trailing spaces take no room when a line is aligned.
    for (Line& line : out) {
        while (line.end > line.begin && codepoints[line.end - 1] == U' ') {
            --line.end;
            line.width -= font->Find(U' ').advance * k;
        }
    }
}

// Uses the set font size, not the auto-fitted one; a `maxWidth` of 0 or less turns wrapping off.
Vector2 Text::Measure(float maxWidth) const {
    if (!font) {
        return Vector2(0.0f);
    }
    std::vector<Line> lines;
    BreakLines(fontSize, maxWidth, lines);
    float w = 0.0f;
    for (const Line& l : lines) {
        w = std::max(w, l.width);
    }
    return Vector2(w, font->LineHeight(fontSize) * lineSpacing * float(lines.size()));
}

float Text::FittedSize(const Rect& rect) const {
    if (!font || !autoSize) {
        return fontSize;
    }
    std::vector<Line> lines;
    float size = fontSize;
    // Shrinks in steps of 8 percent, 40 to 36.8 and so on, breaking the lines again each time as a
    // smaller size may need fewer. The minimum size is accepted without a check, so text can still
    // overflow there.
    while (size > autoMinSize) {
        BreakLines(size, rect.width, lines);
        float w = 0.0f;
        for (const Line& l : lines) {
            w = std::max(w, l.width);
        }
        float h = font->LineHeight(size) * lineSpacing * float(lines.size());
        if (w <= rect.width + 0.5f && h <= rect.height + 0.5f) {
            break;
        }
        size = std::max(autoMinSize, size * 0.92f);
    }
    return size;
}

int Text::LineCount(const Rect& rect) const {
    if (!font) {
        return 0;
    }
    std::vector<Line> lines;
    BreakLines(FittedSize(rect), rect.width, lines);
    return int(lines.size());
}

void Text::Emit(UiMesh& mesh, const Rect& rect, float size, const std::vector<Line>& lines,
                const Vector2& offset, const Color& c, const Color& outline) const {
    float k = size / font->BakeSize();
    // The outline in atlas texels, and how far each quad grows to hold it with a screen pixel to
    // soften its edge, no further than the room the atlas keeps round every glyph.
    float outlineTexels = 0.0f;
    float grow = 0.0f;
    if (outline.a > 0.0f && outlineWidth > 0.0f) {
        // One screen pixel in local units: 0.5 when the mesh transform scales by 2. The lower
        // bound avoids dividing by zero at zero scale.
        const float pixel = 1.0f / std::max(glm::length(mesh.Transform().xAxis), 1e-6f);
        outlineTexels = std::min(outlineWidth / k, Font::OUTLINE_REACH - 1.0f);
        grow = std::min(outlineTexels * k + pixel, Font::OUTLINE_REACH * k);
    }
    const float atlasTexel = 1.0f / float(font->Atlas().Width());
    float lineH = font->LineHeight(size) * lineSpacing;
    float total = lineH * float(lines.size());
    // The alignment value is read as a 3 by 3 grid in rows: 5 gives column 2 and row 1,
    // right-aligned and vertically centred.
    int col = int(alignment) % 3;
    int row = int(alignment) / 3;
    float top = row == 0 ? rect.y + rect.height : row == 1 ? rect.Center().y + total * 0.5f : rect.y + total;
    // The baked line box has more room above the glyphs than below; centre on the caps instead.
    float ascent = font->Ascent(size);
    // With a line height of 40 and an ascent of 28 this is 3, putting the first baseline 31 below
    // the top.
    float capCorrection = (lineH - ascent) * 0.25f;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float x = col == 0   ? rect.x
                  : col == 1 ? rect.Center().x - line.width * 0.5f
                             : rect.x + rect.width - line.width;
        float baseline = top - lineH * float(li) - ascent - capCorrection;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            char32_t cp = codepoints[i];
            if (i > line.begin) {
                // The same kerning rule as in `BreakLines`, so the drawn line matches the width
                // used to align it.
                x += font->Kerning(codepoints[i - 1], cp) * k;
            }
            const Font::Glyph& g = font->Find(cp);
            // Spaces and glyphs without a box draw nothing but still advance x.
            if (g.box.width > 0.0f && cp != U' ') {
                Rect box{x + g.box.x * k + offset.x, baseline + g.box.y * k + offset.y, g.box.width * k,
                         g.box.height * k};
                if (outlineTexels > 0.0f) {
                    // The texture region grows by as many texels as the box does, which keeps the
                    // glyph itself at its size. The sign follows the region's direction, because a
                    // flipped region has a negative extent and would otherwise shrink.
                    const float du = grow / k * atlasTexel;
                    const float su = g.uv.width < 0.0f ? -du : du;
                    const float sv = g.uv.height < 0.0f ? -du : du;
                    Rect uv{g.uv.x - su, g.uv.y - sv, g.uv.width + 2.0f * su, g.uv.height + 2.0f * sv};
                    box = Rect{box.x - grow, box.y - grow, box.width + 2.0f * grow, box.height + 2.0f * grow};
                    mesh.AddGlyph(box, uv, c, outline, outlineTexels, &font->Atlas());
                } else {
                    mesh.AddQuad(box, g.uv, c, &font->Atlas());
                }
            }
            x += g.advance * k;
        }
    }
}

void Text::Populate(UiMesh& mesh, const Rect& rect, float alpha) const {
    if (!font || text.empty()) {
        return;
    }
    float size = FittedSize(rect);
    std::vector<Line> lines;
    BreakLines(size, rect.width, lines);
    const Color none = Color::Hex(0x000000, 0.0f);
    if (shadowColor.a > 0.0f) {
        // Added before the text so it lies underneath, from the same lines and size so the two
        // match.
        Emit(mesh, rect, size, lines, shadowOffset, FinalColor(shadowColor, alpha), none);
    }
    // The outline comes from the atlas's distance round each glyph, in the glyph's own pass.
    const Color outline = outlineWidth > 0.0f ? FinalColor(outlineColor, alpha) : none;
    Emit(mesh, rect, size, lines, Vector2(0.0f), FinalColor(GetColor(), alpha), outline);
}

}
