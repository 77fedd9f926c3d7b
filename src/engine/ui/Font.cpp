#include "engine/ui/Font.h"

#include "engine/core/Log.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine::ui {

namespace {

struct CodepointRange {
    int first;
    int count;
};

// Printable ASCII, Latin-1 and the punctuation the game's captions use.
constexpr CodepointRange RANGES[] = {{32, 95},    {160, 96},   {0x2013, 2}, {0x2018, 2}, {0x201C, 2},
                                     {0x2022, 1}, {0x2026, 1}, {0x20AC, 1}, {0xFFFD, 1}};

constexpr const char* FONT_CANDIDATES[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
};

}

Font::Font(int atlasSize, float size)
    : atlas(atlasSize, atlasSize, UiTexture::Format::Alpha8), bakeSize(size) {}

std::string Font::FindDefaultPath() {
    if (const char* env = std::getenv("SWERVE_UI_FONT"); env && *env && std::filesystem::exists(env)) {
        return env;
    }
    for (const char* path : FONT_CANDIDATES) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            return path;
        }
    }
    return {};
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string path = FindDefaultPath();
        if (path.empty()) {
            Log::Error(
                "UI font missing: no bold sans TTF found (install the Debian package fonts-dejavu-core "
                "for {}, or set SWERVE_UI_FONT)",
                FONT_CANDIDATES[0]);
        } else {
            font = Load(path);
        }
    }
    return font;
}

std::shared_ptr<Font> Font::Load(const std::string& path, float bakePixelHeight) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("UI font missing: cannot open {}", path);
        return nullptr;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto info = std::make_shared<stbtt_fontinfo>();
    int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (data.empty() || offset < 0 || !stbtt_InitFont(info.get(), data.data(), offset)) {
        Log::Error("UI font unreadable: {} is not a TrueType font", path);
        return nullptr;
    }
    // The atlas grows until every glyph fits; 1024 holds Latin-1 at the default size.
    for (int atlasSize = 512; atlasSize <= 4096; atlasSize *= 2) {
        std::shared_ptr<Font> font(new Font(atlasSize, bakePixelHeight));
        std::vector<stbtt_packedchar> packed;
        std::vector<stbtt_pack_range> ranges;
        std::size_t total = 0;
        for (const CodepointRange& r : RANGES) {
            total += std::size_t(r.count);
        }
        packed.resize(total);
        std::size_t at = 0;
        for (const CodepointRange& r : RANGES) {
            stbtt_pack_range range{};
            range.font_size = bakePixelHeight;
            range.first_unicode_codepoint_in_range = r.first;
            range.num_chars = r.count;
            range.chardata_for_range = packed.data() + at;
            ranges.push_back(range);
            at += std::size_t(r.count);
        }
        stbtt_pack_context ctx;
        auto& pixels = font->atlas.MutablePixels();
        if (!stbtt_PackBegin(&ctx, pixels.data(), atlasSize, atlasSize, 0, 2, nullptr)) {
            continue;
        }
        int ok = stbtt_PackFontRanges(&ctx, data.data(), 0, ranges.data(), int(ranges.size()));
        stbtt_PackEnd(&ctx);
        if (!ok) {
            continue;
        }
        float scale = stbtt_ScaleForPixelHeight(info.get(), bakePixelHeight);
        int asc = 0;
        int desc = 0;
        int gap = 0;
        stbtt_GetFontVMetrics(info.get(), &asc, &desc, &gap);
        font->ascent = float(asc) * scale;
        font->lineGap = float(asc - desc + gap) * scale;
        font->kernScale = scale;
        float inv = 1.0f / float(atlasSize);
        at = 0;
        for (const CodepointRange& r : RANGES) {
            for (int i = 0; i < r.count; ++i, ++at) {
                const stbtt_packedchar& pc = packed[at];
                Glyph g;
                // stb gives boxes with y down from the baseline; the UI is y up.
                g.box = Rect{pc.xoff, -pc.yoff2, pc.xoff2 - pc.xoff, pc.yoff2 - pc.yoff};
                g.uv = Rect{pc.x0 * inv, pc.y1 * inv, (pc.x1 - pc.x0) * inv, -(pc.y1 - pc.y0) * inv};
                g.advance = pc.xadvance;
                font->glyphs.emplace(char32_t(r.first + i), g);
            }
        }
        font->fallback = &font->glyphs.at(U'?');
        font->fileData = std::move(data);
        // The font info points into the file bytes, which moved; point it at their new home.
        stbtt_InitFont(info.get(), font->fileData.data(), offset);
        font->fontInfo = info;
        font->atlas.MarkChanged();
        return font;
    }
    Log::Error("UI font too large to bake: {} at {} px", path, bakePixelHeight);
    return nullptr;
}

const Font::Glyph& Font::Find(char32_t codepoint) const {
    auto it = glyphs.find(codepoint);
    return it == glyphs.end() ? *fallback : it->second;
}

float Font::Kerning(char32_t left, char32_t right) const {
    if (!fontInfo || left < 32 || right < 32) {
        return 0.0f;
    }
    return float(stbtt_GetCodepointKernAdvance(fontInfo.get(), int(left), int(right))) * kernScale;
}

float Font::MeasureWidth(std::string_view utf8, float size) const {
    std::vector<char32_t> cps;
    DecodeUtf8(utf8, cps);
    float w = 0.0f;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        w += Find(cps[i]).advance;
        if (i + 1 < cps.size()) {
            w += Kerning(cps[i], cps[i + 1]);
        }
    }
    return w * size / bakeSize;
}

void Font::DecodeUtf8(std::string_view s, std::vector<char32_t>& out) {
    out.clear();
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + std::size_t(extra) >= s.size()) {
            out.push_back(extra == 0 ? char32_t(c) : U'\uFFFD');
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1f) : extra == 2 ? (c & 0x0f) : (c & 0x07);
        bool broken = false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((cc & 0xc0) != 0x80) {
                broken = true;
                break;
            }
            cp = (cp << 6) | (cc & 0x3f);
        }
        if (broken) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(extra) + 1;
    }
}

}
