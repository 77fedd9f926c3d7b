#include "engine/ui/Font.h"

#include "engine/core/Log.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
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

// One-dimensional squared distance transform (Felzenszwalb and Huttenlocher): `f` in, `d` out.
void DistanceTransform1d(const std::vector<float>& f, std::vector<float>& d, std::vector<int>& v,
                         std::vector<float>& z) {
    const int n = int(f.size());
    d.resize(f.size());
    v.assign(f.size(), 0);
    z.assign(f.size() + 1, 0.0f);
    constexpr float INF = 1e20f;
    int k = 0;
    z[0] = -INF;
    z[1] = INF;
    for (int q = 1; q < n; ++q) {
        float s = 0.0f;
        while (true) {
            const int p = v[std::size_t(k)];
            s = ((f[std::size_t(q)] + float(q * q)) - (f[std::size_t(p)] + float(p * p))) /
                float(2 * q - 2 * p);
            if (s > z[std::size_t(k)] || k == 0) {
                break;
            }
            --k;
        }
        if (s <= z[std::size_t(k)]) {
            s = z[std::size_t(k)];
        }
        ++k;
        v[std::size_t(k)] = q;
        z[std::size_t(k)] = s;
        z[std::size_t(k) + 1] = INF;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[std::size_t(k) + 1] < float(q)) {
            ++k;
        }
        const int p = v[std::size_t(k)];
        d[std::size_t(q)] = float((q - p) * (q - p)) + f[std::size_t(p)];
    }
}

// Writes the nearness byte of every texel of the atlas region [x0, x1) x [y0, y1): how far the texel
// lies outside the glyph's half-coverage outline, 255 on or inside it and 0 from `reach` texels out.
void WriteNearness(const std::vector<unsigned char>& coverage, std::vector<std::uint8_t>& out, int stride,
                   int x0, int y0, int x1, int y1, float reach) {
    const int w = x1 - x0;
    const int h = y1 - y0;
    if (w <= 0 || h <= 0) {
        return;
    }
    constexpr float INF = 1e20f;
    std::vector<float> grid(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            grid[std::size_t(y * w + x)] =
                coverage[std::size_t((y0 + y) * stride + x0 + x)] >= 128 ? 0.0f : INF;
        }
    }
    std::vector<float> f;
    std::vector<float> d;
    std::vector<int> v;
    std::vector<float> z;
    // Squared distances along every column, then along every row of those.
    auto pass = [&](int lines, int length, int lineStep, int step) {
        f.resize(std::size_t(length));
        for (int line = 0; line < lines; ++line) {
            bool empty = true;
            for (int i = 0; i < length; ++i) {
                f[std::size_t(i)] = grid[std::size_t(line * lineStep + i * step)];
                empty = empty && f[std::size_t(i)] >= INF;
            }
            // Nothing of the glyph on this line: it stays as far as it was.
            if (empty) {
                continue;
            }
            DistanceTransform1d(f, d, v, z);
            for (int i = 0; i < length; ++i) {
                grid[std::size_t(line * lineStep + i * step)] = d[std::size_t(i)];
            }
        }
    };
    pass(w, h, 1, w);
    pass(h, w, w, 1);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char c = coverage[std::size_t((y0 + y) * stride + x0 + x)];
            float dist = 0.0f;
            if (c < 128) {
                // The outline runs about half a texel beyond the centres of the covered texels; a
                // partly covered texel next to it knows its own distance better.
                dist = std::max(0.0f, std::sqrt(grid[std::size_t(y * w + x)]) - 0.5f);
                if (c > 0) {
                    dist = std::min(dist, (128.0f - float(c)) / 255.0f);
                }
            }
            const float nearness = 1.0f - std::clamp(dist / reach, 0.0f, 1.0f);
            out[std::size_t(((y0 + y) * stride + x0 + x) * 2 + 1)] = std::uint8_t(nearness * 255.0f + 0.5f);
        }
    }
}

// Packs every glyph of RANGES into a square atlas of `atlasSize` texels a side: coverage and
// nearness (see UiTexture::Format::Glyph) into `pixels`, the glyphs' places into `packed`. False
// when they do not fit.
bool Bake(const unsigned char* fontData, int atlasSize, float bakePixelHeight,
          std::vector<std::uint8_t>& pixels, std::vector<stbtt_packedchar>& packed) {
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
    std::vector<unsigned char> coverage(std::size_t(atlasSize) * std::size_t(atlasSize));
    // Room between glyphs for the outline reach of both neighbours, so an outline never picks up
    // the glyph next to it.
    const int padding = 2 * int(Font::OUTLINE_REACH) + 2;
    if (!stbtt_PackBegin(&ctx, coverage.data(), atlasSize, atlasSize, 0, padding, nullptr)) {
        return false;
    }
    const int ok = stbtt_PackFontRanges(&ctx, fontData, 0, ranges.data(), int(ranges.size()));
    stbtt_PackEnd(&ctx);
    if (!ok) {
        return false;
    }
    pixels.assign(coverage.size() * 2, 0);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        pixels[2 * i] = coverage[i];
    }
    const int margin = int(Font::OUTLINE_REACH) + 1;
    for (const stbtt_packedchar& pc : packed) {
        WriteNearness(coverage, pixels, atlasSize, std::max(0, pc.x0 - margin), std::max(0, pc.y0 - margin),
                      std::min(atlasSize, pc.x1 + margin), std::min(atlasSize, pc.y1 + margin),
                      Font::OUTLINE_REACH);
    }
    return true;
}

}

Font::Font(int atlasSize, float size)
    : atlas(atlasSize, atlasSize, UiTexture::Format::Glyph), bakeSize(size) {}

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
    // Made once by whichever thread asks first (the program starts it beside opening its window);
    // a thread asking meanwhile waits for it.
    static const std::shared_ptr<Font> font = [] {
        std::string path = FindDefaultPath();
        if (path.empty()) {
            Log::Error(
                "UI font missing: no bold sans TTF found (install the Debian package fonts-dejavu-core "
                "for {}, or set SWERVE_UI_FONT)",
                FONT_CANDIDATES[0]);
            return std::shared_ptr<Font>();
        }
        return Load(path);
    }();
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
        if (!Bake(data.data(), atlasSize, bakePixelHeight, font->atlas.MutablePixels(), packed)) {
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
        std::size_t at = 0;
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
        // The same bake again, should a drawer that dropped the atlas's bytes need them back.
        const Font* self = font.get();
        font->atlas.SetRemake([self](std::vector<std::uint8_t>& pixels) {
            std::vector<stbtt_packedchar> again;
            Bake(self->fileData.data(), self->atlas.Width(), self->bakeSize, pixels, again);
        });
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
