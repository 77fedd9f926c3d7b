#pragma once

#include <string>

namespace engine::gfx {

/// Where frames are drawn and shown: a window with its GL context, or an off-screen surface. The
/// platform's window implements it; `GfxSystem` draws through it. The GL context is current on the
/// main thread for the surface's whole life.
class Surface {
public:
    virtual ~Surface() = default;
    /// Reads every pending event into the engine's input and screen state. Returns false once the
    /// user asked to close the surface.
    virtual bool PollEvents() = 0;
    /// Shows the drawn frame.
    virtual void SwapBuffers() = 0;
    /// Seconds the last `SwapBuffers` slept to hold the target frame rate (time the machine was
    /// free, not drawing); 0 where nothing limits the rate.
    virtual double LastWaitSeconds() const { return 0.0; }
    /// Drawable size in pixels.
    virtual int DrawableWidth() const = 0;
    virtual int DrawableHeight() const = 0;
    /// True when the surface is not shown (its own pixels are then not guaranteed readable, so
    /// frames go to an off-screen framebuffer).
    virtual bool Hidden() const = 0;
    /// True when the surface has no screen behind it (SDL's off-screen driver): nothing paces its swaps.
    virtual bool Offscreen() const = 0;
    /// Name of the GL renderer (e.g. the software rasteriser's).
    virtual const std::string& RendererName() const = 0;
};

}
