/*
 * Shows a coin gain as a short-lived caption that cleans up after itself. Create builds the label
 * and coin icon and hands the component its references. The caller then sets the count, calls
 * Initialize to place the caption and make it transparent, and calls Show. Show starts the fade-in
 * and schedules both the rise and the call to Hide, whose fade ends by destroying the object. All
 * these tweens carry the component as their id, so one Kill stops the lot.
 */
#include "ui/BonusGoalAnnouncer.h"

#include "common/GameIcon.h"
#include "common/GameWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTweens.h"

#include <string>

namespace Ui {

BonusGoalAnnouncer& BonusGoalAnnouncer::Create(engine::GameObject& parent) {
    using engine::ui::Color;
    engine::GameObject& root =
        engine::ui::UiFactory::Element(parent, "BonusGoalAnnouncer", engine::Vector2(360.0f, 130.0f));
    engine::ui::CanvasGroup& group = root.AddComponent<engine::ui::CanvasGroup>();
    // The caption floats over other UI, so it lets presses through to whatever lies beneath.
    group.SetBlocksRaycasts(false);
    engine::ui::Text& label = engine::ui::UiFactory::Label(
        root, "CoinsText", "+0", 90.0f, engine::Vector2(240.0f, 120.0f), Color::Hex(0xffd84a));
    engine::ui::RectTransform::Of(label.GetGameObject()).SetAnchoredPosition(engine::Vector2(50.0f, 0.0f));
    GameIcon& coin = GameWidgets::IconElement(root, "Coin", GameIconType::Coin, 90.0f);
    engine::ui::RectTransform::Of(coin.GetGameObject()).SetAnchoredPosition(engine::Vector2(-120.0f, 0.0f));
    BonusGoalAnnouncer& announcer = root.AddComponent<BonusGoalAnnouncer>();
    announcer.canvasGroup = &group;
    announcer.coinsText = &label;
    return announcer;
}

void BonusGoalAnnouncer::SetCoinsCount(int count) {
    if (coinsText) {
        coinsText->SetText("+" + std::to_string(count));
    }
}

void BonusGoalAnnouncer::Initialize(const engine::Vector2& screenPosition) {
    BaseAnnouncer::Initialize(screenPosition + beginOffset);
    if (canvasGroup) {
        canvasGroup->SetAlpha(0.0f);
    }
}

void BonusGoalAnnouncer::Show(bool) {
    if (canvasGroup) {
        engine::ui::UiTweens::Fade(*canvasGroup, 1.0f, unfadeAnimationInfo.duration)
            .SetEase(unfadeAnimationInfo.curve)
            .SetId(*this);
    }
    // The start height is read when the delay ends, not when Show is called, so a move made in
    // between is kept. With the defaults the rise starts at 0.2 s and the hide at 1.2 s.
    engine::Tweens::DelayedCall(delayForMove, [self = engine::Ref<BonusGoalAnnouncer>(this)] {
        if (!self || !self->mainRect) {
            return;
        }
        const float y = self->mainRect->AnchoredPosition().y;
        engine::ui::UiTweens::AnchorPosY(*self->mainRect, y + self->yOffset, self->moveAnimationInfo.duration)
            .SetEase(self->moveAnimationInfo.curve)
            .SetId(*self);
    }).SetId(*this);
    engine::Tweens::DelayedCall(delayForHide, [self = engine::Ref<BonusGoalAnnouncer>(this)] {
        if (self) {
            self->Hide(false);
        }
    }).SetId(*this);
}

void BonusGoalAnnouncer::Hide(bool isImmediately) {
    // This also cancels the pending automatic hide, so an early call does not lead to a second
    // one. It has to come before the new fade, which uses the same id.
    engine::Tweens::Kill(*this);
    if (!canvasGroup) {
        engine::GameObject::Destroy(GetGameObject());
        return;
    }
    engine::ui::UiTweens::Fade(*canvasGroup, 0.0f, fadeAnimationInfo.duration)
        .SetEase(fadeAnimationInfo.curve)
        .SetId(*this)
        .OnComplete([self = engine::Ref<BonusGoalAnnouncer>(this)] {
            if (self) {
                engine::GameObject::Destroy(self->GetGameObject());
            }
        });
    // After the Kill above, the fade-out is what this id still refers to, so completing it jumps
    // to alpha 0 and runs the callback that destroys the object.
    if (isImmediately) {
        engine::Tweens::Complete(*this);
    }
}

void BonusGoalAnnouncer::OnDestroy() {
    engine::Tweens::Kill(*this);
}

}
