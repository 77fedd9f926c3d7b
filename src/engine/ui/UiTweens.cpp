/*
 * Builds tweens for UI elements from a getter, a setter, an end value and a duration. The lambdas
 * hold a plain pointer to the element, which does not keep it alive, so each tween is passed
 * through Tied before it is returned.
 */
#include "engine/ui/UiTweens.h"

#include "engine/core/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

// Sets the animated element as the tween's target, which ends the tween when the element is
// destroyed; without it the lambdas could be called with a dangling pointer.
Tween Tied(const Tween& t, const Object& target) {
    return t.SetTarget(target);
}

}

Tween UiTweens::AnchorPos(RectTransform& rect, const Vector2& end, float duration) {
    RectTransform* r = &rect;
    return Tied(Tweens::To<Vector2>([r] { return r->AnchoredPosition(); },
                                    [r](const Vector2& v) { r->SetAnchoredPosition(v); }, end, duration),
                rect);
}

Tween UiTweens::AnchorPosX(RectTransform& rect, float end, float duration) {
    RectTransform* r = &rect;
    // The setter reads y afresh at each step instead of keeping the starting value, so an
    // AnchorPosY tween can run on the same element at once: if that one has brought y to 40, this
    // one writes (x, 40).
    return Tied(
        Tweens::To<float>([r] { return r->AnchoredPosition().x; },
                          [r](float x) { r->SetAnchoredPosition(Vector2(x, r->AnchoredPosition().y)); }, end,
                          duration),
        rect);
}

Tween UiTweens::AnchorPosY(RectTransform& rect, float end, float duration) {
    RectTransform* r = &rect;
    // Mirror of AnchorPosX: x is read at each step and written back as it is.
    return Tied(
        Tweens::To<float>([r] { return r->AnchoredPosition().y; },
                          [r](float y) { r->SetAnchoredPosition(Vector2(r->AnchoredPosition().x, y)); }, end,
                          duration),
        rect);
}

Tween UiTweens::LocalMove(RectTransform& rect, const Vector2& end, float duration) {
    RectTransform* r = &rect;
    return Tied(Tweens::To<Vector2>([r] { return r->LocalPosition(); },
                                    [r](const Vector2& v) { r->SetLocalPosition(v); }, end, duration),
                rect);
}

Tween UiTweens::Scale(RectTransform& rect, const Vector2& end, float duration) {
    RectTransform* r = &rect;
    return Tied(Tweens::To<Vector2>([r] { return r->LocalScale(); },
                                    [r](const Vector2& v) { r->SetLocalScale(v); }, end, duration),
                rect);
}

Tween UiTweens::Fade(Graphic& graphic, float end, float duration) {
    Graphic* g = &graphic;
    return Tied(
        Tweens::To<float>([g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, end, duration),
        graphic);
}

Tween UiTweens::Fade(CanvasGroup& group, float end, float duration) {
    CanvasGroup* g = &group;
    return Tied(
        Tweens::To<float>([g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, end, duration),
        group);
}

Tween UiTweens::ColorTo(Graphic& graphic, const Color& end, float duration) {
    Graphic* g = &graphic;
    // Tweened as one Vector4 with r, g, b, a in x, y, z, w, so all four channels share one
    // progress: halfway from alpha 1 to 0, alpha is 0.5 and each colour channel is midway too.
    return Tied(Tweens::To<Vector4>(
                    [g] {
                        Color c = g->GetColor();
                        return Vector4(c.r, c.g, c.b, c.a);
                    },
                    [g](const Vector4& v) {
                        g->SetColor(Color{v.x, v.y, v.z, v.w});
                    },
                    Vector4(end.r, end.g, end.b, end.a), duration),
                graphic);
}

Tween UiTweens::FillAmount(Image& image, float end, float duration) {
    Image* i = &image;
    // The end value is passed on as given, with no range check here.
    return Tied(Tweens::To<float>([i] { return i->FillAmount(); }, [i](float f) { i->SetFillAmount(f); }, end,
                                  duration),
                image);
}

}
