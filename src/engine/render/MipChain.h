#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// The smaller levels of a texture's mipmap chain, worked out on the CPU. A software GL driver
/// generates mipmaps by drawing every level with a shader it first has to compile, which made the
/// first upload of a glyph atlas cost more than a whole frame; a 2 × 2 box filter here is the same
/// filter at a fraction of the cost.
class MipChain {
public:
    /// One level: its size in texels and its bytes, row by row, `channels` bytes a texel.
    struct Level {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> pixels;
    };

    /// Levels 1, 2, ... of a `width` × `height` image of `channels` bytes a texel (1 to 4), down
    /// to 1 × 1: each level halves both sides (rounding down, never below 1) and each texel is the
    /// rounded mean of the 2 × 2 texels above it (a side of 1 pairs each texel with itself; the
    /// last row or column of an odd side is left out, as halving rounds down). Empty for a 1 × 1
    /// image or pixels that do not match the size.
    static std::vector<Level> Build(const std::vector<std::uint8_t>& pixels, int width, int height,
                                    int channels);

private:
    static Level Halve(const std::uint8_t* source, int width, int height, int channels);
};

}
