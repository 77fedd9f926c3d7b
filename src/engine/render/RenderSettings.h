#pragma once

#include "engine/render/Color.h"

namespace engine {

/// The scene's look: one directional light with a soft two-colour ambient, distance fog, the sky
/// (a vertical gradient or a flat clear colour) and blob shadows. One current set, edited by themes.
struct RenderSettings {
    /// Direction the light travels (towards the ground); normalised when used.
    Vector3 lightDirection{-0.35f, -1.0f, 0.45f};
    Color lightColor{1.0f, 0.97f, 0.9f, 1.0f};
    float lightIntensity = 0.58f;
    /// Ambient from above and from below, blended by the surface normal's height.
    Color ambientSky{0.56f, 0.6f, 0.7f, 1.0f};
    Color ambientGround{0.36f, 0.34f, 0.32f, 1.0f};

    bool fogEnabled = true;
    Color fogColor{0.75f, 0.88f, 0.99f, 1.0f};
    /// Distances from the camera where fog starts and where it is full.
    float fogStart = 30.0f;
    float fogEnd = 110.0f;

    /// True draws the sky gradient behind everything; false clears to `clearColor`.
    bool skyGradient = true;
    Color skyTop{0.24f, 0.53f, 0.93f, 1.0f};
    Color skyHorizon{0.75f, 0.88f, 0.99f, 1.0f};
    Color clearColor{0.45f, 0.7f, 0.95f, 1.0f};

    /// Opacity at the centre of a blob shadow resting on the ground.
    float shadowStrength = 0.38f;
    /// Height of the ground that blob shadows lie on.
    float shadowGroundHeight = 0.0f;
    /// Off draws no outlines even where materials ask for them.
    bool outlines = true;

    /// The settings in use.
    static RenderSettings& Current() {
        static RenderSettings settings;
        return settings;
    }
};

}
