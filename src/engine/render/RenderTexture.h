#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

/// An image that a camera draws into instead of the screen (`Camera::SetTargetTexture`), for the UI
/// or anything else to show. This is the description only: the drawing layer keeps the GPU texture
/// that holds the pixels, draws into it on every frame its camera is enabled, and releases it once
/// the last reference to this object is gone. Headless nothing is drawn and `NativeHandle()` stays 0.
/// Row 0 of the image is its bottom row (texture coordinate v = 0). Main thread only.
class RenderTexture {
public:
    /// An image of `w` × `h` pixels (each raised to at least 1).
    RenderTexture(int w, int h) : id(++nextId) { SetSize(w, h); }
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    /// Unique for the process's lifetime (a new texture never reuses an old one's id).
    std::uint64_t Id() const { return id; }

    /// Size in pixels; the drawing layer may keep fewer pixels (a lowered render quality) and stretch
    /// them over this size.
    int Width() const { return width; }
    int Height() const { return height; }
    /// Changes the size (values below 1 are raised to 1); the next drawing reallocates.
    void SetSize(int w, int h) {
        width = std::max(1, w);
        height = std::max(1, h);
    }

    /// The drawing layer's name for the texture that holds the pixels (a GL texture); 0 while
    /// nothing has been drawn into it. Set by the drawing layer only.
    unsigned NativeHandle() const { return nativeHandle; }
    void SetNativeHandle(unsigned value) { nativeHandle = value; }
    /// Times a camera has drawn into it; counted by the drawing layer.
    std::uint64_t DrawnFrames() const { return drawnFrames; }
    void MarkDrawn() { ++drawnFrames; }

private:
    std::uint64_t id;
    int width = 1;
    int height = 1;
    unsigned nativeHandle = 0;
    std::uint64_t drawnFrames = 0;
    static inline std::uint64_t nextId = 0;
};

}
