/*
 * Starts groups of show or hide motions together and tells the owner how long to wait for the
 * longest of them. The times are worked out from the settings, not measured on the tweens, so a
 * derived motion has to fit within its delay plus duration to be waited for in full. Tweens passed
 * through SetInfo carry the component as their identifier, which lets Hide and OnDestroy kill them
 * as a group.
 */
#include "ui/BaseAnimation.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Tweens.h"

#include <algorithm>

namespace Ui {

float BaseAnimation::ShowTime() const {
    return useShow ? showUiAnimationInfo.delay + showUiAnimationInfo.duration : 0.0f;
}

float BaseAnimation::ShowAll(const std::vector<engine::Ref<BaseAnimation>>& animations) {
    float longest = 0.0f;
    for (const engine::Ref<BaseAnimation>& animation : animations) {
        if (animation) {
            animation->Show();
            // The motions run side by side, so the wait is the maximum, not the sum: 0.2 + 0.3 and
            // 0.0 + 0.4 seconds give 0.5.
            longest = std::max(longest, animation->ShowTime());
        }
    }
    return longest;
}

float BaseAnimation::HideAll(const std::vector<engine::Ref<BaseAnimation>>& animations) {
    float longest = 0.0f;
    for (const engine::Ref<BaseAnimation>& animation : animations) {
        if (animation) {
            animation->Hide();
            longest = std::max(longest, animation->HideTime());
        }
    }
    return longest;
}

float BaseAnimation::HideTime() const {
    const UiAnimationInfo& info = HideUiAnimationInfo();
    return useHide ? info.delay + info.duration : 0.0f;
}

void BaseAnimation::Show() {}

// A derived hide has to call this before it creates its own tween, which carries the same
// identifier and would be killed too.
void BaseAnimation::Hide() {
    if (useHide) {
        engine::Tweens::Kill(*this);
    }
}

const UiAnimationInfo& BaseAnimation::HideUiAnimationInfo() const {
    return useAsShow ? showUiAnimationInfo : hideUiAnimationInfo;
}

engine::Tween BaseAnimation::SetInfo(const engine::Tween& tween, const UiAnimationInfo& info) const {
    return tween.SetDelay(info.delay)
        .SetEase(info.curve)
        .SetId(*this)
        .SetUpdate(engine::UpdateType::Unscaled);
}

void BaseAnimation::OnDestroy() {
    engine::Tweens::Kill(*this);
}

void BaseAnimation::ReadBaseFields(BaseAnimation& animation, engine::FieldReader& reader) {
    reader.Read("useShow", animation.useShow);
    reader.ReadRecord("showUiAnimationInfo", animation.showUiAnimationInfo, &UiAnimationInfo::ReadFields);
    reader.Read("useHide", animation.useHide);
    reader.Read("useAsShow", animation.useAsShow);
    reader.ReadRecord("hideUiAnimationInfo", animation.hideUiAnimationInfo, &UiAnimationInfo::ReadFields);
}

}
