#pragma once

namespace engine {

/// Size of the drawable area in pixels. The window layer keeps it current; headless it stays at the
/// portrait default of 720 × 1280 unless set. Inside it stands the view area, where the game's
/// portrait frame is drawn: the whole screen unless a layout sets a part of it (a centred column on
/// a landscape screen, with bars either side).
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

    /// The view area in pixels from the bottom-left, kept inside the screen: left, bottom, width
    /// and height (at least 1 each).
    static int ViewX() { return Clamp(viewX, 0, width - 1); }
    static int ViewY() { return Clamp(viewY, 0, height - 1); }
    static int ViewWidth() { return viewWidth > 0 ? Clamp(viewWidth, 1, width - ViewX()) : width - ViewX(); }
    static int ViewHeight() {
        return viewHeight > 0 ? Clamp(viewHeight, 1, height - ViewY()) : height - ViewY();
    }
    /// True when the view area is less than the whole screen.
    static bool ViewIsPart() { return ViewWidth() < width || ViewHeight() < height; }
    /// Sets the view area; a width or height of 0 reaches to the screen's edge, and all zeros (the
    /// default) is the whole screen, whatever its size.
    static void SetViewArea(int x, int y, int w, int h) {
        viewX = x;
        viewY = y;
        viewWidth = w;
        viewHeight = h;
    }

private:
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

    static inline int width = 720;
    static inline int height = 1280;
    static inline float dpiScale = 1.0f;
    static inline int viewX = 0;
    static inline int viewY = 0;
    static inline int viewWidth = 0;
    static inline int viewHeight = 0;
};

}
