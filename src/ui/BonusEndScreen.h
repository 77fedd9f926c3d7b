#pragma once

#include "common/AnimationInfo.h"
#include "engine/core/Object.h"
#include "ui/EndScreen.h"

namespace engine::ui {
class Button;
class CanvasGroup;
}

namespace Ui {

/// The end screen of a bonus level: beside the plain payout it offers the coins multiplied by
/// `coinMultiplier` for a rewarded video (the video button and the cup both ask for it). The
/// next-level button fades in only after a pause, so the offer is seen first; a watched video pays
/// the multiplied coins at once and the next-level button goes away.
class BonusEndScreen : public EndScreen {
public:
    /// The video button ("AdsX5Button") and the cup button ("CubokButton").
    engine::ui::Button* AdsX5Button() const { return adsX5Button.Get(); }
    engine::ui::Button* CubokButton() const { return cubokButton.Get(); }
    /// The group whose alpha fades the next-level button in.
    engine::ui::CanvasGroup* NextLevelButtonCanvasGroup() const { return nextLevelButtonCanvasGroup.Get(); }

    /// The back key: no, thanks.
    engine::ui::Button* BackButton() const override { return nextLevelButton.Get(); }
    /// The confirm key: the multiplier video.
    engine::ui::Button* PrimaryButton() const override { return adsX5Button.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void NextLevelClicked() override;

private:
    void OfferClicked();
    void OfferFinished(bool success);

    int coinMultiplier = 5;
    float delayForShowNextLevelButton = 2.5f;
    AnimationInfo showNexLevelAnimationInfo;
    AnimationInfo hideAdsButtonAnimationInfo;
    engine::Ref<engine::ui::CanvasGroup> nextLevelButtonCanvasGroup;
    engine::Ref<engine::ui::Button> adsX5Button;
    engine::Ref<engine::ui::Button> cubokButton;
    bool offerTaken = false;
};

}
