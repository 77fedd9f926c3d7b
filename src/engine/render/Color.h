#pragma once

#include "engine/core/MathUtil.h"

#include <cstdint>

namespace engine {

/// Linear RGBA colour, each channel 0..1 (alpha 1 = opaque).
using Color = Vector4;

/// Colour from a 0xRRGGBB value and an alpha.
inline Color ColorFromHex(std::uint32_t rgb, float alpha = 1.0f) {
    return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f, float(rgb & 0xff) / 255.0f,
            alpha};
}

/// Linear blend of two colours, t clamped to [0, 1].
inline Color LerpColor(const Color& a, const Color& b, float t) {
    const float c = Clamp01(t);
    return a + (b - a) * c;
}

}
