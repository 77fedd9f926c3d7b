#pragma once

#include <cstdint>
#include <vector>

namespace engine::ui {

/// Pixels the UI samples from (the glyph atlas, sprite sheets). The drawing layer uploads a texture
/// the first time it meets it and again whenever `Version()` changes. Row 0 of the pixels is at v = 0.
class UiTexture {
public:
    /// Pixel layout: one coverage byte, four colour bytes, or two glyph bytes (coverage, then
    /// nearness to the glyph: 255 on or inside its outline, falling to 0 `Font::OUTLINE_REACH` texels
    /// out, from which an outline of any width up to that is drawn in the same pass as the glyph).
    enum class Format { Alpha8, Rgba8, Glyph };

    UiTexture(int w, int h, Format f)
        : width(w), height(h), format(f), pixels(std::size_t(w) * h * BytesPerPixel()), id(++nextId) {}
    UiTexture(const UiTexture&) = delete;
    UiTexture& operator=(const UiTexture&) = delete;

    /// Unique for the process's lifetime (a new texture never reuses an old one's id).
    std::uint64_t Id() const { return id; }

    int Width() const { return width; }
    int Height() const { return height; }
    Format PixelFormat() const { return format; }
    int BytesPerPixel() const { return format == Format::Alpha8 ? 1 : format == Format::Glyph ? 2 : 4; }
    /// Pixel bytes, `Width() * Height() * BytesPerPixel()` of them.
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }
    /// Writable pixels; call `MarkChanged` after editing.
    std::vector<std::uint8_t>& MutablePixels() { return pixels; }
    void MarkChanged() { ++version; }
    /// Bumped on every change of the pixels.
    std::uint64_t Version() const { return version; }

private:
    int width;
    int height;
    Format format;
    std::vector<std::uint8_t> pixels;
    std::uint64_t id;
    std::uint64_t version = 1;
    static inline std::uint64_t nextId = 0;
};

}
