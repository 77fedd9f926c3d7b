/*
 * Places a caption by its rectangle's anchored position and leaves the showing and hiding to
 * derived captions.
 */
#include "ui/BaseAnnouncer.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Ui {

void BaseAnnouncer::Initialize(const engine::Vector2& screenPosition) {
    mainRect = &engine::ui::RectTransform::Of(GetGameObject());
    mainRect->SetAnchoredPosition(screenPosition);
}

void BaseAnnouncer::Show(bool) {}

void BaseAnnouncer::Hide(bool) {}

}
