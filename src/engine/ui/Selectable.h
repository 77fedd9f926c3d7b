#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class Graphic;
class RectTransform;

/// Base of the controls: an interactable flag, tints of its target graphic for the normal, pressed
/// and disabled looks, and a sink of the whole control while it is pressed (4 units by default). A
/// control is interactable when its own flag and every canvas group above allow it; one that is not
/// ignores the pointer and passes events on to its parents.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerCancelHandler {
public:
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    /// Own flag and the canvas groups above, as of now.
    bool IsInteractable() const;
    /// True between a press on the control and its release.
    bool IsPressed() const { return pressed; }

    /// Graphic tinted by the state; the object's own graphic by default.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { target = graphic; }
    /// Tints of the target graphic when idle, pressed and not interactable.
    void SetColors(const Color& normalTint, const Color& pressedTint, const Color& disabledTint) {
        normalColor = normalTint;
        pressedColor = pressedTint;
        disabledColor = disabledTint;
    }
    /// Downward shift while pressed, in local units.
    float PressSink() const { return pressSink; }
    void SetPressSink(float units) { pressSink = units; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerCancel() override;

    /// Applies the look of the current state (the layout pass calls it with the canvas groups' verdict).
    void RefreshVisual(bool groupsInteractable);

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    RectTransform* rect = nullptr;
    bool interactable = true;
    bool pressed = false;
    Graphic* target = nullptr;
    Color normalColor = Color::Hex(0xffffff);
    Color pressedColor = Color::Hex(0xd8d8d8);
    Color disabledColor = Color::Hex(0x9a9a9a, 0.75f);
    float pressSink = 4.0f;
};

}
