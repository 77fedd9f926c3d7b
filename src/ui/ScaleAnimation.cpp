/*
 * Scales an element between beginScale and endScale with tweens and keeps a pulse on the same
 * object from scaling it meanwhile. Awake, Show and Hide all stop the pulse, and the completed
 * show tween starts it again.
 */
#include "ui/ScaleAnimation.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tweens.h"
#include "ui/LoopScaleButtonAnimation.h"

namespace Ui {

void ScaleAnimation::Awake() {
    StopPulse();
}

void ScaleAnimation::StopPulse() {
    // Looked up again each time: a pulse added after this component woke is held as well.
    if (!pulse) {
        pulse = GetGameObject().GetComponent<LoopScaleButtonAnimation>();
    }
    if (pulse) {
        pulse->StopAnimation();
    }
}

void ScaleAnimation::Show() {
    StopPulse();
    engine::Transform& t = GetTransform();
    if (setInBegin) {
        t.SetLocalScale(engine::Vector3(beginScale));
    }
    const UiAnimationInfo& info = ShowUiAnimationInfo();
    // The callback runs later, when this component may be gone, so it holds a Ref and tests it
    // instead of capturing a bare `this`. The pulse is tested too, as an element may have none.
    SetInfo(engine::Tweens::Scale(t, endScale, info.duration), info)
        .OnComplete([self = engine::Ref<ScaleAnimation>(this)] {
            if (self && self->pulse) {
                self->pulse->StartAnimation();
            }
        });
}

void ScaleAnimation::Hide() {
    BaseAnimation::Hide();
    StopPulse();
    const UiAnimationInfo& info = HideUiAnimationInfo();
    SetInfo(engine::Tweens::Scale(GetTransform(), beginScale, info.duration), info);
}

void ScaleAnimation::ReadFields(ScaleAnimation& a, engine::FieldReader& r) {
    ReadBaseFields(a, r);
    r.Read("setInBegin", a.setInBegin);
    r.Read("beginScale", a.beginScale);
    r.Read("endScale", a.endScale);
}

}
