/*
 * Takes a full-screen view from activation to destruction and holds touch input while its motions
 * play. Show and Hide each start the motions, take the longest time and finish either at once or
 * through a delayed call identified by the screen. Hide kills those calls first, so a release left
 * pending by Show cannot give input back in the middle of hiding.
 */
#include "ui/BaseScreen.h"

#include "common/TouchManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Tweens.h"
#include "ui/BaseAnimation.h"
#include "ui/UiSettings.h"

#include <algorithm>

namespace Ui {

namespace {

bool IsZeroTime(float seconds) {
    return seconds <= 1e-6f;
}

}

void BaseScreen::Show(std::any screenInfo) {
    if (isNeedDisableTouchOnShow) {
        TouchManager::DisableInput(*this);
    }
    GetGameObject().SetActive(true);
    currentScreenInfo = std::move(screenInfo);
    const float longest = BaseAnimation::ShowAll(animations);
    if (IsZeroTime(longest)) {
        ReleaseInput();
    } else {
        engine::Tweens::DelayedCall(longest, [self = engine::Ref<BaseScreen>(this)] {
            if (self) {
                self->ReleaseInput();
            }
        }).SetId(*this);
    }
}

void BaseScreen::Hide(std::function<void()> onComplete) {
    // This also drops the finish of an earlier Hide that is still waiting, together with its
    // onComplete.
    engine::Tweens::Kill(*this);
    if (isNeedDisableTouchOnHide) {
        TouchManager::DisableInput(*this);
    }
    const float longest = BaseAnimation::HideAll(animations);
    auto finish = [self = engine::Ref<BaseScreen>(this), done = std::move(onComplete)] {
        if (!self) {
            return;
        }
        // Released whatever the flags say: a hold taken on show must not outlive the screen.
        self->ReleaseInput();
        // The completion runs after this request, so it must not use the screen.
        engine::GameObject::Destroy(self->GetGameObject());
        if (done) {
            done();
        }
    };
    if (IsZeroTime(longest)) {
        finish();
    } else {
        engine::Tweens::DelayedCall(longest, std::move(finish)).SetId(*this);
    }
}

void BaseScreen::AddAnimation(BaseAnimation& animation) {
    animations.emplace_back(&animation);
}

void BaseScreen::FILL_ANIMATION_DEBUG() {
    animations.clear();
    for (BaseAnimation* animation : GetGameObject().GetComponentsInChildren<BaseAnimation>()) {
        animations.emplace_back(animation);
    }
}

const UiSettings& BaseScreen::GetUiSettings() const {
    // Shared by the screens that have no settings of their own; being static, it outlives the call
    // and the returned reference stays valid.
    static const UiSettings defaults;
    return uiSettings ? *uiSettings : defaults;
}

void BaseScreen::ReleaseInput() const {
    TouchManager::EnableInput(*this);
}

// A screen can be destroyed without Hide or before its show has ended, and the hold taken by Show
// would otherwise remain.
void BaseScreen::OnDestroy() {
    engine::Tweens::Kill(*this);
    ReleaseInput();
}

}
