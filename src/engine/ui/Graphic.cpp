/*
 * Registers a graphic in its element's RectTransform on Awake, first come first kept, and clears
 * that entry on destruction.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Graphic::Awake() {
    RectTransform& rt = RectTransform::Of(GetGameObject());
    if (rt.graphic && rt.graphic != this) {
        Log::Error("UI element '{}' has two graphics; only the first is drawn", Name());
        return;
    }
    rt.graphic = this;
}

void Graphic::OnDestroy() {
    // A rejected second graphic must not clear the first one's entry.
    if (auto* rt = GetGameObject().GetComponent<RectTransform>(); rt && rt->graphic == this) {
        rt->graphic = nullptr;
    }
}

}
