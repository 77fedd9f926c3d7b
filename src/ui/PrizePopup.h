#pragma once

#include "ads/RewardInfo.h"
#include "common/AnimationInfo.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"
#include "ui/BasePopup.h"

namespace engine {
class GameObject;
class Transform;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Text;
}

namespace Ui {

class SkinIcon;

/// The gift: a rewarded video (or, for a video skin, the shop's own video price) opens it and reveals
/// one random prize, coins or a skin; next pays the coins or wears the skin. Opened by the level
/// manager every few levels.
class PrizePopup : public BasePopup {
public:
    /// Names of the buttons.
    static constexpr const char* REWARD_BUTTON = "PrizeRewardButton";
    static constexpr const char* GIFT_BUTTON = "PrizeGiftButton";
    static constexpr const char* NEXT_BUTTON = "PrizeNextButton";

    /// Raised when the prize is revealed.
    static inline engine::StaticEvent<PrizePopup> OnOpenPrize;

    /// Builds the popup under `parent`, inactive until shown.
    static PrizePopup& Create(engine::Transform& parent);

    /// Rolls a prize (the reward and gift buttons): a skin by its shop price, coins by a video.
    void OnOpenClicked(engine::ui::Button& pressed);
    /// Pays the coins or wears the skin won, or logs the skip; acts once.
    void OnNextClicked();

    /// Whether a prize was won, and which.
    bool IsRewardAvailable() const { return isRewardAvailable; }
    const RewardInfo& Reward() const { return rewardInfo; }
    /// The coins shown during the payout.
    int ScreenReward() const { return screenReward; }

    /// Tuning: the chance of a skin, and the coin prizes from `firstCoinValue` to `secondsCoinValue` in
    /// steps of `coinStep` (above 0).
    float humanPrizeChance = 0.2f;
    int firstCoinValue = 50;
    int secondsCoinValue = 150;
    int coinStep = 25;
    AnimationInfo prizeAnimationInfo;
    float delayToNext = 1.6f;
    float delayToFade = 0.8f;

    engine::ui::Button* BackButton() const override { return nextButton.Get(); }
    engine::ui::Button* PrimaryButton() const override { return giftButton.Get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Init();
    RewardInfo Roll() const;
    void RevealPrize();
    void ScaleIn(engine::GameObject& object);

    static constexpr float fadeAmount = 0.7f;

    RewardInfo rewardInfo;
    bool isRewardAvailable = false;
    bool nextPressed = false;
    int screenReward = 0;
    Shop::IShop* shop = nullptr;
    engine::Ref<engine::ui::Button> rewardButton;
    engine::Ref<engine::ui::Button> giftButton;
    engine::Ref<engine::ui::Button> nextButton;
    engine::Ref<engine::ui::CanvasGroup> nextGroup;
    engine::Ref<engine::GameObject> closedGift;
    engine::Ref<engine::GameObject> openGift;
    engine::Ref<engine::GameObject> coinReward;
    engine::Ref<engine::ui::Text> coinTextReward;
    engine::Ref<engine::GameObject> humanReward;
    engine::Ref<SkinIcon> humanImage;
};

}
