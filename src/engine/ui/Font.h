#pragma once

#include "engine/ui/UiTexture.h"
#include "engine/ui/UiTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct stbtt_fontinfo;

namespace engine::ui {

/// A TrueType font baked once into a glyph atlas (Latin-1 plus common punctuation) at one pixel
/// height, with the distance round each glyph for outlines; text of any size scales the baked
/// glyphs. Immutable after loading.
class Font {
public:
    /// A baked glyph: its box relative to the pen on the baseline (y up) and its atlas coordinates,
    /// all at the baked size.
    struct Glyph {
        Rect box;
        Rect uv;
        float advance = 0.0f;
    };

    /// Bakes the font file at `path`; nullptr (with an error line naming the path) when the file is
    /// missing or is not a font.
    static std::shared_ptr<Font> Load(const std::string& path, float bakePixelHeight = 72.0f);
    /// Path of the UI font: `SWERVE_UI_FONT` when set, else the packaged bold DejaVu Sans (or another
    /// bold sans found on the system); an empty string when none is installed.
    static std::string FindDefaultPath();
    /// The UI font, loaded on first use; nullptr when no font is installed (an error line names the
    /// package to install, written once).
    static std::shared_ptr<Font> Default();

    /// Widest outline the atlas holds, in atlas texels (wider ones are drawn this wide).
    static constexpr float OUTLINE_REACH = 8.0f;

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The glyph atlas (`UiTexture::Format::Glyph`: coverage and nearness for outlines).
    const UiTexture& Atlas() const { return atlas; }
    /// Height the glyphs were baked at, in pixels.
    float BakeSize() const { return bakeSize; }
    /// Baseline-to-baseline distance for text of `size` pixels.
    float LineHeight(float size) const { return lineGap * size / bakeSize; }
    /// Distance from the top of a line to its baseline for text of `size` pixels.
    float Ascent(float size) const { return ascent * size / bakeSize; }
    /// The glyph of `codepoint`, or the question mark's when the font lacks it.
    const Glyph& Find(char32_t codepoint) const;
    /// Extra advance between two glyphs (kerning) at the baked size.
    float Kerning(char32_t left, char32_t right) const;
    /// Width of one line of UTF-8 text at `size` pixels.
    float MeasureWidth(std::string_view utf8, float size) const;
    /// Decodes UTF-8 into code points; a broken sequence gives U+FFFD.
    static void DecodeUtf8(std::string_view utf8, std::vector<char32_t>& out);

private:
    Font(int atlasSize, float size);

    std::vector<unsigned char> fileData;
    std::shared_ptr<stbtt_fontinfo> fontInfo;
    UiTexture atlas;
    float bakeSize;
    float ascent = 0.0f;
    float lineGap = 0.0f;
    float kernScale = 0.0f;
    std::unordered_map<char32_t, Glyph> glyphs;
    const Glyph* fallback = nullptr;
};

}
