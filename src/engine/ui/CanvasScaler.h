#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

namespace engine::ui {

/// Scales a canvas so a layout authored at the reference resolution fits the screen: the scale is
/// the geometric blend of screen/reference width and height ratios, weighted by `MatchWidthOrHeight`
/// (0 follows the width, 1 the height). Sits on the canvas object.
class CanvasScaler final : public Component {
public:
    /// The portrait reference layout size.
    static constexpr Vector2 DEFAULT_REFERENCE{1080.0f, 1920.0f};

    /// Reference resolution in canvas units; may change at run time (tablet-like screens).
    Vector2 ReferenceResolution() const { return referenceResolution; }
    /// Non-positive sizes are refused with an error line.
    void SetReferenceResolution(const Vector2& value);
    float MatchWidthOrHeight() const { return match; }
    /// Clamped to [0, 1].
    void SetMatchWidthOrHeight(float value) { match = Clamp01(value); }
    /// Screen pixels per canvas unit for a screen of `screen` pixels.
    float ScaleFactorFor(const Vector2& screen) const;

private:
    Vector2 referenceResolution = DEFAULT_REFERENCE;
    float match = 0.0f;
};

}
