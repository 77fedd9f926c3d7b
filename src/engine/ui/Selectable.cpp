/*
 * Keeps the pressed and interactable state of a control and turns it into a tint and a shift. The
 * pointer handlers only set `pressed`; the look changes when `RefreshVisual` runs. `Awake`
 * registers the control with its rectangle, and `OnDestroy` takes that back.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Selectable::Awake() {
    rect = &RectTransform::Of(GetGameObject());
    rect->selectable = this;
}

void Selectable::OnDisable() {
    pressed = false;
    // Resets tint and sink at once, leaving the group verdict out.
    RefreshVisual(true);
}

void Selectable::OnDestroy() {
    // Clears the link only if it still points here, as another control on the object may have
    // replaced it.
    if (auto* rt = GetGameObject().GetComponent<RectTransform>(); rt && rt->selectable == this) {
        rt->selectable = nullptr;
    }
}

bool Selectable::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) {
        return false;
    }
    // Starts at the control's own object; disabled groups have no say.
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        if (auto* group = t->Owner().GetComponent<CanvasGroup>();
            group && group->Enabled() && !group->Interactable()) {
            return false;
        }
    }
    return true;
}

Graphic* Selectable::TargetGraphic() const {
    if (target) {
        return target;
    }
    return rect ? rect->GetGraphic() : GetGameObject().GetComponent<Graphic>();
}

void Selectable::OnPointerDown(PointerEventData& /*data*/) {
    if (IsInteractable()) {
        pressed = true;
    }
}

void Selectable::OnPointerUp(PointerEventData& /*data*/) {
    pressed = false;
}

void Selectable::OnPointerCancel() {
    pressed = false;
}

void Selectable::RefreshVisual(bool groupsInteractable) {
    bool on = interactable && groupsInteractable;
    if (!on) {
        // Dropping the press here means a control enabled again does not come back looking
        // pressed.
        pressed = false;
    }
    if (Graphic* g = TargetGraphic()) {
        g->SetTint(!on ? disabledColor : pressed ? pressedColor : normalColor);
    }
    if (rect) {
        rect->SetVisualOffset(Vector2(0.0f, pressed ? -pressSink : 0.0f));
    }
}

}
