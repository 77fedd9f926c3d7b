#pragma once

#include "engine/core/Tween.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

/// Tweens of UI elements, made by the engine's tween library (same clocks, eases, identifiers and
/// sequences as every tween). Each is tied to the element it animates: destroying the element kills
/// it. Local moves and scales go through the element's transform (`Tweens::LocalMove`,
/// `Tweens::Scale` work as well).
class UiTweens {
public:
    /// Moves the anchored position (or one axis of it) to `end` over `duration` seconds.
    static Tween AnchorPos(RectTransform& rect, const Vector2& end, float duration);
    static Tween AnchorPosX(RectTransform& rect, float end, float duration);
    static Tween AnchorPosY(RectTransform& rect, float end, float duration);
    /// Moves the pivot's local position (x, y) to `end`.
    static Tween LocalMove(RectTransform& rect, const Vector2& end, float duration);
    /// Scales the element (x and y) to `end`.
    static Tween Scale(RectTransform& rect, const Vector2& end, float duration);
    static Tween Scale(RectTransform& rect, float end, float duration) {
        return Scale(rect, Vector2(end), duration);
    }
    /// Fades a graphic's alpha (images, texts, icons) or a canvas group's alpha to `end`.
    static Tween Fade(Graphic& graphic, float end, float duration);
    static Tween Fade(CanvasGroup& group, float end, float duration);
    /// Tweens a graphic's colour, alpha included.
    static Tween ColorTo(Graphic& graphic, const Color& end, float duration);
    /// Tweens an image's fill amount.
    static Tween FillAmount(Image& image, float end, float duration);
};

}
