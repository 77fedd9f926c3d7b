#pragma once

namespace engine {

/// Size of the drawable area in pixels. The window layer keeps it current; headless it stays at the
/// portrait default of 720 × 1280 unless set.
class Screen {
public:
    static int Width() { return width; }
    static int Height() { return height; }
    /// Drawable pixels per window point (above 1 on high-DPI displays).
    static float DpiScale() { return dpiScale; }
    /// Sets the size; values below 1 are raised to 1.
    static void SetSize(int w, int h) {
        width = w < 1 ? 1 : w;
        height = h < 1 ? 1 : h;
    }
    static void SetDpiScale(float scale) { dpiScale = scale > 0.0f ? scale : 1.0f; }

private:
    static inline int width = 720;
    static inline int height = 1280;
    static inline float dpiScale = 1.0f;
};

}
