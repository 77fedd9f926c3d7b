/*
 * Keeps a texture's pixel bytes and mipmap levels in memory and rebuilds them on demand:
 * DropPixels frees both, and the next read of either brings the bytes back through the remake
 * function.
 */
#include "engine/ui/UiTexture.h"

namespace engine::ui {

const std::vector<std::uint8_t>& UiTexture::Pixels() const {
    if (dropped) {
        pixels.assign(std::size_t(width) * std::size_t(height) * std::size_t(BytesPerPixel()), 0);
        remakePixels(pixels);
        dropped = false;
    }
    return pixels;
}

std::vector<std::uint8_t>& UiTexture::MutablePixels() {
    Pixels();
    return pixels;
}

void UiTexture::DropPixels() const {
    if (!remakePixels || dropped) {
        return;
    }
    // Swapped out rather than cleared, so the bytes go back to the system.
    std::vector<std::uint8_t>().swap(pixels);
    std::vector<MipChain::Level>().swap(mips);
    // Versions start at 1, so 0 matches none and the next MipLevels call rebuilds.
    mipsVersion = 0;
    dropped = true;
}

const std::vector<MipChain::Level>& UiTexture::MipLevels() const {
    if (mipsVersion != version) {
        mips = MipChain::Build(Pixels(), Width(), Height(), BytesPerPixel());
        mipsVersion = version;
    }
    return mips;
}

}
