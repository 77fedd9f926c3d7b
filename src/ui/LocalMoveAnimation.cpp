/*
 * Slides an element between its placed anchored position and a point offset from it. Both
 * directions call Place before using either position, since the begin point is computed from the
 * stored end point.
 */
#include "ui/LocalMoveAnimation.h"

#include "engine/core/FieldReader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

namespace Ui {

void LocalMoveAnimation::Awake() {
    Place();
}

void LocalMoveAnimation::Place() {
    // Recorded once: after a slide the element may stand at the begin position, and taking that as
    // the end would shift the whole animation by the offset.
    if (placed) {
        return;
    }
    placed = true;
    endPosition = engine::ui::RectTransform::Of(GetGameObject()).AnchoredPosition();
}

void LocalMoveAnimation::Show() {
    Place();
    engine::ui::RectTransform& rect = engine::ui::RectTransform::Of(GetGameObject());
    if (setInBegin) {
        rect.SetAnchoredPosition(BeginPosition());
    }
    const UiAnimationInfo& info = ShowUiAnimationInfo();
    SetInfo(engine::ui::UiTweens::AnchorPos(rect, endPosition, info.duration), info);
}

void LocalMoveAnimation::Hide() {
    BaseAnimation::Hide();
    Place();
    const UiAnimationInfo& info = HideUiAnimationInfo();
    SetInfo(engine::ui::UiTweens::AnchorPos(engine::ui::RectTransform::Of(GetGameObject()), BeginPosition(),
                                            info.duration),
            info);
}

void LocalMoveAnimation::ReadFields(LocalMoveAnimation& a, engine::FieldReader& r) {
    ReadBaseFields(a, r);
    r.Read("setInBegin", a.setInBegin);
    r.Read("offset", a.offset);
}

}
