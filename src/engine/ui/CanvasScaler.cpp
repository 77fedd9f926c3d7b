/*
 * Computes the canvas scale from the screen and reference sizes; both must be positive for the
 * logarithms to be defined.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/Log.h"

#include <cmath>

namespace engine::ui {

void CanvasScaler::SetReferenceResolution(const Vector2& value) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(value.x > 0.0f) || !(value.y > 0.0f)) {
        Log::Error("Canvas reference resolution must be positive, got {} x {}", value.x, value.y);
        return;
    }
    referenceResolution = value;
}

float CanvasScaler::ScaleFactorFor(const Vector2& screen) const {
    if (screen.x <= 0.0f || screen.y <= 0.0f) {
        return 1.0f;
    }
    // Blending logarithms makes opposite ratios cancel: width ratio 2 and height ratio 0.5 at
    // match 0.5 give 2^0 = 1, where a plain average would give 1.25.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    return std::exp2(LerpUnclamped(logW, logH, match));
}

}
