/*
 * Shrinks an image step by step into its smaller mipmap levels. Build checks the input and then
 * calls Halve in a loop, feeding each finished level back in as the next source until both sides
 * are 1; the full-size image itself is not among the results.
 */
#include "engine/render/MipChain.h"

#include <algorithm>

namespace engine {

MipChain::Level MipChain::Halve(const std::uint8_t* source, int width, int height, int channels) {
    Level level;
    level.width = std::max(1, width / 2);
    level.height = std::max(1, height / 2);
    level.pixels.resize(std::size_t(level.width) * std::size_t(level.height) * std::size_t(channels));
    // A side of 1 cannot halve: there each pair is the same texel twice.
    const int stepX = width > 1 ? 1 : 0;
    const int stepY = height > 1 ? 1 : 0;
    const std::size_t row = std::size_t(width) * std::size_t(channels);
    std::uint8_t* out = level.pixels.data();
    for (int y = 0; y < level.height; ++y) {
        const std::uint8_t* top = source + std::size_t(2 * y) * row;
        const std::uint8_t* bottom = top + std::size_t(stepY) * row;
        for (int x = 0; x < level.width; ++x) {
            const std::size_t left = std::size_t(2 * x) * std::size_t(channels);
            const std::size_t right = left + std::size_t(stepX * channels);
            for (int c = 0; c < channels; ++c) {
                // Four bytes sum to at most 1020, so the result fits a byte. Adding 2 before
                // dividing rounds to nearest: 10, 11, 12 and 13 sum to 46, and 48 / 4 gives 12.
                const unsigned sum =
                    unsigned(top[left + c]) + top[right + c] + bottom[left + c] + bottom[right + c];
                *out++ = std::uint8_t((sum + 2) / 4);
            }
        }
    }
    return level;
}

std::vector<MipChain::Level> MipChain::Build(const std::vector<std::uint8_t>& pixels, int width, int height,
                                             int channels) {
    std::vector<Level> levels;
    if (width <= 0 || height <= 0 || channels < 1 || channels > 4 ||
        pixels.size() != std::size_t(width) * std::size_t(height) * std::size_t(channels)) {
        return levels;
    }
    int count = 0;
    // Counts the halvings of the longer side, which is the number of levels made below: 5 × 3
    // gives 5, 2, 1, so two levels, 2 × 1 and 1 × 1.
    for (int side = std::max(width, height); side > 1; side /= 2) {
        ++count;
    }
    // Each level reads the one before it, so none may move while the next is made.
    levels.reserve(std::size_t(count));
    const std::uint8_t* source = pixels.data();
    int w = width;
    int h = height;
    while (w > 1 || h > 1) {
        levels.push_back(Halve(source, w, h, channels));
        source = levels.back().pixels.data();
        w = levels.back().width;
        h = levels.back().height;
    }
    return levels;
}

}
