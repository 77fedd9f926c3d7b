/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle. Changes
 * to the value, range or rounding mode pass through `SetValue`, which stores, redraws and then
 * notifies. Pointer input is turned into a fraction of the bar's width first.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Slider::SetValue(float newValue, bool notify) {
    float v = std::clamp(newValue, minValue, maxValue);
    if (wholeNumbers) {
        v = std::round(v);
    }
    const bool changed = v != value;
    value = v;
    // Runs even for an unchanged value, because a new range moves its position on the bar. The
    // event comes last, so listeners see value and visuals already updated.
    UpdateVisuals();
    if (changed && notify) {
        OnValueChanged.Raise(value);
    }
}

void Slider::SetRange(float min, float max) {
    if (max < min) {
        std::swap(min, max);
    }
    minValue = min;
    maxValue = max;
    // Clamps the old value into the new range without raising `OnValueChanged`.
    SetValue(value, false);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers = on;
    SetValue(value, false);
}

float Slider::NormalizedValue() const {
    // An empty range has no fraction, so it reads as 0 and avoids the division.
    if (maxValue - minValue <= 0.0f) {
        return 0.0f;
    }
    return (value - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float t, bool notify) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f), notify);
}

void Slider::SetFillRect(RectTransform* fill) {
    fillRect = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    handleRect = handle;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        // Only the x anchors are driven; y anchors and size deltas stay as the layout set them.
        fill->SetAnchorMin(Vector2(0.0f, fill->AnchorMin().y));
        fill->SetAnchorMax(Vector2(t, fill->AnchorMax().y));
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->SetAnchorMin(Vector2(t, handle->AnchorMin().y));
        handle->SetAnchorMax(Vector2(t, handle->AnchorMax().y));
    }
}

void Slider::SetFromPointer(const PointerEventData& data) {
    RectTransform* bar = GetGameObject().GetComponent<RectTransform>();
    if (!bar || !IsInteractable()) {
        return;
    }
    const Vector2 local = bar->ScreenToLocal(data.position);
    const Rect& r = bar->LocalRect();
    if (r.width <= 0.0f) {
        return;
    }
    // Local x is relative to the pivot, so the left edge is subtracted: -50 on a bar from -100
    // with width 200 gives 0.25. Points beyond the ends are clamped by `SetNormalizedValue`.
    SetNormalizedValue((local.x - r.x) / r.width);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    SetFromPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
    SetFromPointer(data);
}

}
