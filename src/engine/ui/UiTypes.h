#pragma once

#include "engine/core/MathUtil.h"

#include <cstdint>

namespace engine::ui {

/// A colour with straight (not premultiplied) alpha, each channel in [0, 1].
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    /// Colour from 0xRRGGBB and an alpha in [0, 1].
    static constexpr Color Hex(std::uint32_t rgb, float alpha = 1.0f) {
        return Color{((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f,
                     alpha};
    }
    /// Same colour with another alpha.
    constexpr Color WithAlpha(float alpha) const { return Color{r, g, b, alpha}; }
    /// Channel-wise product (tints).
    constexpr Color operator*(const Color& o) const { return Color{r * o.r, g * o.g, b * o.b, a * o.a}; }
    /// Colour scaled towards black by `factor` (0 keeps it, 1 gives black); alpha is kept.
    constexpr Color Darker(float factor) const {
        return Color{r * (1.0f - factor), g * (1.0f - factor), b * (1.0f - factor), a};
    }
    /// Colour moved towards white by `factor`; alpha is kept.
    constexpr Color Lighter(float factor) const {
        return Color{r + (1.0f - r) * factor, g + (1.0f - g) * factor, b + (1.0f - b) * factor, a};
    }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

/// An axis-aligned rectangle: lower-left corner (x, y) and size, y up.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Vector2 Min() const { return Vector2(x, y); }
    constexpr Vector2 Max() const { return Vector2(x + width, y + height); }
    constexpr Vector2 Size() const { return Vector2(width, height); }
    constexpr Vector2 Center() const { return Vector2(x + width * 0.5f, y + height * 0.5f); }
    /// True when `p` lies inside or on the border.
    constexpr bool Contains(const Vector2& p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    /// Overlap of two rectangles (zero size when they do not meet).
    static Rect Intersect(const Rect& a, const Rect& b) {
        float x0 = std::fmax(a.x, b.x);
        float y0 = std::fmax(a.y, b.y);
        float x1 = std::fmin(a.x + a.width, b.x + b.width);
        float y1 = std::fmin(a.y + a.height, b.y + b.height);
        return Rect{x0, y0, std::fmax(0.0f, x1 - x0), std::fmax(0.0f, y1 - y0)};
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

/// A 2D affine map (2x2 linear part plus translation): element-local units to screen pixels.
struct Affine2 {
    Vector2 xAxis{1, 0};
    Vector2 yAxis{0, 1};
    Vector2 origin{0, 0};

    Vector2 Apply(const Vector2& p) const { return origin + xAxis * p.x + yAxis * p.y; }
    Vector2 ApplyVector(const Vector2& v) const { return xAxis * v.x + yAxis * v.y; }
    /// The inverse map; a degenerate map (zero scale) gives a map of everything to the origin.
    Affine2 Inverse() const {
        float det = xAxis.x * yAxis.y - yAxis.x * xAxis.y;
        if (std::fabs(det) < 1e-12f) {
            return Affine2{Vector2(0), Vector2(0), Vector2(0)};
        }
        float inv = 1.0f / det;
        Affine2 r;
        r.xAxis = Vector2(yAxis.y * inv, -xAxis.y * inv);
        r.yAxis = Vector2(-yAxis.x * inv, xAxis.x * inv);
        r.origin = -(r.xAxis * origin.x + r.yAxis * origin.y);
        return r;
    }
    /// Drops the z row and column of a 3D transform matrix.
    static Affine2 FromMatrix(const Matrix4& m) {
        return Affine2{Vector2(m[0][0], m[0][1]), Vector2(m[1][0], m[1][1]), Vector2(m[3][0], m[3][1])};
    }
};

}
