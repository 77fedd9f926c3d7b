/*
 * Copies the pixels of the bound framebuffer into a top-down RGBA image and encodes images as PNG.
 * A screenshot chains the two at the screen's current size, so it needs a current GL context with
 * the finished frame bound for reading; the encoding step touches no GL.
 */
#include "engine/gfx/Image.h"

#include "engine/core/Log.h"
#include "engine/render/Screen.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

namespace engine::gfx {

Image ReadFramebuffer(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    std::vector<std::uint8_t> raw(std::size_t(width) * std::size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows run from the bottom; images run from the top.
    image.pixels.resize(raw.size());
    // With a height of 3, image row 0 comes from raw row 2 and image row 2 from raw row 0.
    const std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::copy_n(raw.data() + std::size_t(height - 1 - y) * row, row,
                    image.pixels.data() + std::size_t(y) * row);
    }
    // Blending may leave other alpha values in the framebuffer, which would make the saved picture
    // partly transparent.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
        image.pixels[i] = 255;
    }
    return image;
}

bool WritePng(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
        Log::Error("Screenshot not written to {}: empty image", path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        Log::Error("Screenshot not written: cannot write {}", path);
        return false;
    }
    return true;
}

bool SaveScreenshot(const std::string& path) {
    const bool ok = WritePng(ReadFramebuffer(Screen::Width(), Screen::Height()), path);
    if (ok) {
        Log::Info("Screenshot saved to {}", path);
    }
    return ok;
}

}
