#pragma once

#include "engine/render/MipChain.h"
#include "engine/render/RenderTexture.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {

/// Pixels the UI samples from (the glyph atlas, sprite sheets). The drawing layer uploads a texture
/// the first time it meets it and again whenever `Version()` changes. Row 0 of the pixels is at v = 0.
/// A texture made over a `RenderTexture` holds no pixels of its own: it shows what a camera drew into
/// that one, and nothing before the first drawing.
class UiTexture {
public:
    /// Pixel layout: one coverage byte, four colour bytes, a camera's picture, or two glyph bytes
    /// (coverage, then nearness to the glyph: 255 on or inside its outline, falling to 0
    /// `Font::OUTLINE_REACH` texels out, from which an outline of any width up to that is drawn in
    /// the same pass as the glyph).
    enum class Format { Alpha8, Rgba8, Rendered, Glyph };

    UiTexture(int w, int h, Format f)
        : width(w), height(h), format(f), pixels(std::size_t(w) * h * BytesPerPixel()), id(++nextId) {}
    /// Shows `drawn` (shared: it lives while this does); its size is this texture's.
    explicit UiTexture(std::shared_ptr<const RenderTexture> drawn)
        : width(drawn ? drawn->Width() : 1), height(drawn ? drawn->Height() : 1), format(Format::Rendered),
          id(++nextId), source(std::move(drawn)) {}
    UiTexture(const UiTexture&) = delete;
    UiTexture& operator=(const UiTexture&) = delete;

    /// Unique for the process's lifetime (a new texture never reuses an old one's id).
    std::uint64_t Id() const { return id; }

    int Width() const { return source ? source->Width() : width; }
    int Height() const { return source ? source->Height() : height; }
    Format PixelFormat() const { return format; }
    int BytesPerPixel() const {
        return format == Format::Alpha8 ? 1 : format == Format::Glyph ? 2 : format == Format::Rgba8 ? 4 : 0;
    }
    /// The camera's texture shown, or nullptr for a texture of pixels.
    const RenderTexture* Source() const { return source.get(); }
    /// Pixel bytes, `Width() * Height() * BytesPerPixel()` of them (made again first when they
    /// were dropped).
    const std::vector<std::uint8_t>& Pixels() const;
    /// Writable pixels; call `MarkChanged` after editing.
    std::vector<std::uint8_t>& MutablePixels();
    void MarkChanged() { ++version; }
    /// Bumped on every change of the pixels.
    std::uint64_t Version() const { return version; }

    /// Fills `pixels` with this texture's bytes, the same every time it is called.
    using Remake = std::function<void(std::vector<std::uint8_t>& pixels)>;
    /// For pixels that never change once made (the glyph atlas): a drawer that keeps them on the
    /// GPU may then `DropPixels`, and `remake` brings them back if they are asked for again (another
    /// drawer, or the GPU copy released). `remake` must live as long as this texture.
    void SetRemake(Remake remake) { remakePixels = std::move(remake); }
    /// True when the pixels may be dropped.
    bool CanDropPixels() const { return static_cast<bool>(remakePixels); }
    /// Frees the pixel bytes of a texture that can remake them; nothing otherwise.
    void DropPixels() const;
    /// False while the pixel bytes are dropped.
    bool HoldsPixels() const { return !dropped; }
    /// Levels 1, 2, ... of the pixels' mipmap chain (`MipChain`), worked out on the first call after
    /// a change and kept until the pixels change again or are dropped. The maker of a texture may
    /// call it ahead, on its own thread before the texture is shared, to spare the first draw the
    /// work.
    const std::vector<MipChain::Level>& MipLevels() const;

private:
    int width;
    int height;
    Format format;
    // Mutable: dropping and remaking them changes no pixel the texture shows.
    mutable std::vector<std::uint8_t> pixels;
    mutable bool dropped = false;
    mutable std::vector<MipChain::Level> mips;
    // The version the kept levels were worked out for; 0 for none.
    mutable std::uint64_t mipsVersion = 0;
    Remake remakePixels;
    std::uint64_t id;
    std::shared_ptr<const RenderTexture> source;
    std::uint64_t version = 1;
    // The default font's atlas may be made on another thread than the rest.
    static inline std::atomic<std::uint64_t> nextId = 0;
};

}
