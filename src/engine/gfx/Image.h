#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::gfx {

/// RGBA pixels of an image, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    /// Pixel at column x, row y counted from the top; channel 0..3.
    std::uint8_t At(int x, int y, int channel) const {
        return pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + std::size_t(channel)];
    }
};

/// Reads the current framebuffer (`width` × `height` pixels) of the current GL context.
Image ReadFramebuffer(int width, int height);
/// Writes an image as PNG; false (with a log line) when the file cannot be written.
bool WritePng(const Image& image, const std::string& path);
/// Reads the frame just drawn in the current context (the screen's size) and writes it as PNG.
bool SaveScreenshot(const std::string& path);

}
