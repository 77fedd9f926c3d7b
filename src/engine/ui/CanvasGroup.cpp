/*
 * Registers the group on its object's `RectTransform`, where the layout pass reads it, and clears
 * that link on destruction unless another group has replaced it.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void CanvasGroup::SetAlpha(float value) {
    alpha = Clamp01(value);
}

void CanvasGroup::Awake() {
    RectTransform::Of(GetGameObject()).canvasGroup = this;
}

void CanvasGroup::OnDestroy() {
    if (auto* rt = GetGameObject().GetComponent<RectTransform>(); rt && rt->canvasGroup == this) {
        rt->canvasGroup = nullptr;
    }
}

}
