/*
 * Builds the result view of a bonus level, with an offer to multiply the coins and a delayed
 * button to decline it. Awake reads the settings once, so they have to be set before the screen is
 * activated; Start then subscribes the offer clicks. Both offer buttons lead to OfferClicked,
 * whose video result comes back through OfferFinished. A success multiplies the reward and starts
 * the coin animation, while a failure leaves the screen as it was. Declining goes through
 * NextLevelClicked, which disables the offer before the base takes over.
 */
#include "ui/BonusEndScreen.h"

#include "common/GameWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTweens.h"
#include "services/AnalyticsKeys.h"
#include "services/AnalyticsManager.h"
#include "shop/IRewardedVideoSource.h"
#include "shop/RewardedRequester.h"
#include "ui/AdsButton.h"
#include "ui/LoopScaleButtonAnimation.h"
#include "ui/ScreenStyle.h"
#include "ui/UiSettings.h"

#include <string>

namespace Ui {

void BonusEndScreen::Awake() {
    using engine::ui::UiFactory;
    const UiSettings& settings = GetUiSettings();
    coinMultiplier = settings.coinMultiplier;
    delayForShowNextLevelButton = settings.delayForShowNextLevelButton;
    // Both animation settings are kept as members because they are used after this function
    // returns, one by the sequence's completion and the other by OfferFinished.
    showNexLevelAnimationInfo = settings.showNexLevelAnimationInfo;
    hideAdsButtonAnimationInfo = settings.hideAdsButtonAnimationInfo;
    BuildLayout("BONUS!");
    Managers::AnalyticsManager::LogEvent(Integration::AnalyticsKeys::Message::OFFER_BONUS_LEVEL_X5_SHOW, {},
                                         false);

    engine::GameObject& root = GetGameObject();
    engine::ui::Button& ads =
        GameWidgets::PillButton(root, "AdsX5Button", "x" + std::to_string(coinMultiplier),
                                GameWidgets::ButtonStyle::Video, engine::Vector2(520.0f, 170.0f));
    engine::ui::RectTransform::Of(ads.GetGameObject()).SetAnchoredPosition(engine::Vector2(0.0f, -420.0f));
    ads.GetGameObject().AddComponent<LoopScaleButtonAnimation>().SetEndScale(1.1f);
    ads.GetGameObject().AddComponent<AdsButton>();
    ScreenStyle::PopIn(*this, ads.GetGameObject(), settings.screenShowDuration, 0.25f);
    adsX5Button = &ads;
    // The cup asks for the same video.
    if (cup) {
        cubokButton = &cup->AddComponent<engine::ui::Button>();
    }

    if (nextLevelButton) {
        engine::GameObject& next = nextLevelButton->GetGameObject();
        engine::ui::RectTransform::Of(next).SetAnchoredPosition(engine::Vector2(0.0f, -640.0f));
        nextLevelButtonCanvasGroup = &next.AddComponent<engine::ui::CanvasGroup>();
        // Alpha and interactability are separate states, so both are switched off here and the
        // sequence below has to restore both.
        nextLevelButtonCanvasGroup->SetAlpha(0.0f);
        nextLevelButton->SetInteractable(false);
        if (engine::ui::Text* label =
                next.GetTransform().Find("Label")
                    ? next.GetTransform().Find("Label")->Owner().GetComponent<engine::ui::Text>()
                    : nullptr) {
            label->SetText("NO, THANKS");
        }
    }
    // Clicks are enabled when the pause ends and the fade starts only then, so the button can be
    // pressed while it is still nearly transparent. With a pause of 2.5 seconds and a fade of 0.5,
    // it is clickable at 2.5 and fully visible at 3.0.
    engine::Tweens::Sequence()
        .AppendInterval(delayForShowNextLevelButton)
        .AppendCallback([self = engine::Ref<BonusEndScreen>(this)] {
            if (self && self->nextLevelButton) {
                self->nextLevelButton->SetInteractable(true);
            }
        })
        .SetId(*this)
        .OnComplete([self = engine::Ref<BonusEndScreen>(this)] {
            if (self && self->nextLevelButtonCanvasGroup) {
                engine::ui::UiTweens::Fade(*self->nextLevelButtonCanvasGroup, 1.0f,
                                           self->showNexLevelAnimationInfo.duration)
                    .SetEase(self->showNexLevelAnimationInfo.curve)
                    .SetId(*self);
            }
        });
}

void BonusEndScreen::Start() {
    EndScreen::Start();
    if (adsX5Button) {
        connections += adsX5Button->OnClick.Subscribe([this] { OfferClicked(); });
    }
    if (cubokButton) {
        connections += cubokButton->OnClick.Subscribe([this] { OfferClicked(); });
    }
}

void BonusEndScreen::NextLevelClicked() {
    // Once the plain payout runs the offer is gone, so the level cannot be paid a second time.
    for (engine::ui::Button* b : {adsX5Button.Get(), cubokButton.Get()}) {
        if (b) {
            b->SetInteractable(false);
        }
    }
    Managers::AnalyticsManager::LogEvent(Integration::AnalyticsKeys::Message::OFFER_BONUS_LEVEL_X5_SKIP, {},
                                         false);
    EndScreen::NextLevelClicked();
}

void BonusEndScreen::OfferClicked() {
    Shop::IRewardedVideoSource* videos = Shop::IRewardedVideoSource::Current();
    // Holds a reference instead of a bare this, because the screen may be gone by the time the
    // video reports back.
    auto done = [self = engine::Ref<BonusEndScreen>(this)](bool success) {
        if (self) {
            self->OfferFinished(success);
        }
    };
    if (!videos) {
        engine::Log::Info("No rewarded video source: the bonus offer video is not shown");
        // A missing source counts as a failed video: OfferFinished returns early, the offer
        // buttons stay enabled and the plain payout remains open.
        done(false);
        return;
    }
    // The requester is the video button even when the cup was pressed.
    videos->ShowRewardedVideo(Integration::AnalyticsKeys::Message::PLACEMENT_BONUS_MULTIPLIER,
                              Shop::RewardedRequester::Of(adsX5Button.Get()), done);
}

void BonusEndScreen::OfferFinished(bool success) {
    // The offer buttons stay enabled until a video succeeds, so more than one result may arrive;
    // offerTaken lets only the first success count. The paying check turns away a success that
    // comes while that flag is set.
    if (!success || offerTaken || paying) {
        return;
    }
    offerTaken = true;
    for (engine::ui::Button* b : {cubokButton.Get(), adsX5Button.Get()}) {
        if (b) {
            b->SetInteractable(false);
        }
    }
    if (adsX5Button) {
        // The pulse is stopped before the shrink starts, as both would otherwise drive the
        // button's scale.
        if (auto* pulse = adsX5Button->GetGameObject().GetComponent<LoopScaleButtonAnimation>()) {
            pulse->StopAnimation();
        }
        engine::Tweens::Scale(adsX5Button->GetTransform(), 0.0f, hideAdsButtonAnimationInfo.duration)
            .SetEase(hideAdsButtonAnimationInfo.curve)
            .SetId(*this);
    }
    // The button's label is built from the same multiplier, so with 5 it reads x5 and a reward of
    // 40 becomes 200. The new amount is stored and displayed before the coin animation starts.
    rewardedCoinsCount *= coinMultiplier;
    ShowReward(rewardedCoinsCount);
    if (nextLevelButton) {
        // Deactivated rather than made non-interactable, because the sequence from Awake may still
        // be waiting and would switch interactability back on.
        nextLevelButton->GetGameObject().SetActive(false);
    }
    StartCoinAnimation();
    Managers::AnalyticsManager::LogEvent(Integration::AnalyticsKeys::Message::OFFER_BONUS_LEVEL_X5_DONE, {},
                                         false);
}
}
