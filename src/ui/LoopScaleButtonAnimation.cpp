/*
 * Runs an endless pulse by chaining sequences: each completed one calls StartAnimation for the
 * next. The takenOver flag, set by both StartAnimation and StopAnimation, tells Start that the
 * pulse has already been decided on, and the component's id lets a single Kill end delay, grow and
 * shrink together.
 */
#include "ui/LoopScaleButtonAnimation.h"

#include "common/UiAnimationInfo.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Tweens.h"

namespace Ui {

void LoopScaleButtonAnimation::Start() {
    if (beginOnStart && !takenOver) {
        StartAnimation();
    }
}

void LoopScaleButtonAnimation::StartAnimation() {
    // Set here as well, so an explicit start before the first frame isn't restarted by Start,
    // which would run the delay again.
    takenOver = true;
    engine::Tweens::Kill(*this);
    engine::Transform& t = GetTransform();
    // One sequence per pulse, so the shrink starts exactly where the grow ended; the next pulse is
    // started anew from the completion, with its delay first.
    engine::Tweens::Sequence()
        .AppendInterval(delay)
        .Append(engine::Tweens::Scale(t, endScale, animationInfo.duration).SetEase(animationInfo.curve))
        .Append(engine::Tweens::Scale(t, beginScale, animationInfo.duration).SetEase(animationInfo.curve))
        .SetId(*this)
        .OnComplete([self = engine::Ref<LoopScaleButtonAnimation>(this)] {
            // The reference is empty once the component is gone, and the chain then ends.
            if (self) {
                self->StartAnimation();
            }
        });
}

void LoopScaleButtonAnimation::StopAnimation() {
    takenOver = true;
    engine::Tweens::Kill(*this);
}

bool LoopScaleButtonAnimation::IsAnimating() const {
    return engine::Tweens::IsTweening(*this);
}

void LoopScaleButtonAnimation::OnDestroy() {
    engine::Tweens::Kill(*this);
}

void LoopScaleButtonAnimation::ReadFields(LoopScaleButtonAnimation& a, engine::FieldReader& r) {
    r.Read("beginOnStart", a.beginOnStart);
    r.Read("beginScale", a.beginScale);
    r.Read("endScale", a.endScale);
    r.ReadRecord("animationInfo", a.animationInfo, &AnimationInfo::ReadFields);
    UiAnimationInfo::ReadDuration(r, "delay", a.delay);
}

}
