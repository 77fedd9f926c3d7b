#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class RectTransform;

/// A horizontal value bar: `Value` in [MinValue, MaxValue] stretches the fill rectangle from the left
/// edge (its right anchor follows the value) and places the optional handle at the value. When
/// interactable, a press or drag on the bar sets the value from the pointer. A bar that only shows
/// progress is simply made non-interactable.
class Slider final : public Selectable, public IDragHandler {
public:
    /// Raised with the new value whenever it changes.
    Event<float> OnValueChanged;

    float Value() const { return value; }
    /// Clamps to the range (and rounds with whole numbers); `notify` false skips `OnValueChanged`.
    void SetValue(float newValue, bool notify = true);
    float MinValue() const { return minValue; }
    float MaxValue() const { return maxValue; }
    /// Sets the range; a reversed range is swapped. The value is clamped into it.
    void SetRange(float min, float max);
    bool WholeNumbers() const { return wholeNumbers; }
    void SetWholeNumbers(bool on);
    /// Position of the value in the range, 0..1.
    float NormalizedValue() const;
    void SetNormalizedValue(float t, bool notify = true);

    /// Rectangle stretched from the bar's left edge to the value.
    void SetFillRect(RectTransform* fill);
    /// Rectangle moved to the value (its anchors are set to a point at the value).
    void SetHandleRect(RectTransform* handle);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

private:
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& data);

    float value = 0.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
};

}
