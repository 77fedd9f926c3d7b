/*
 * Runs a gift offer from closed box to payout. Create builds the closed and opened views in the
 * same spot and ends with Init; Start later brings in the NEXT button. Pressing the gift or OPEN
 * rolls a prize, which is kept only if the shop purchase (for a skin) or the rewarded video (for
 * coins) succeeds, and RevealPrize then swaps the views. Coins are paid and a skin is put on only
 * when NEXT is pressed. isRewardAvailable and nextPressed keep the reveal and the closing from
 * running twice.
 */
#include "ui/PrizePopup.h"

#include "ads/GiftPrize.h"
#include "common/GameWidgets.h"
#include "common/ServiceLocator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "profile/IUserProfileModel.h"
#include "services/AnalyticsKeys.h"
#include "services/AnalyticsManager.h"
#include "shop/IRewardedVideoSource.h"
#include "shop/IShop.h"
#include "shop/IShopItem.h"
#include "shop/RewardedRequester.h"
#include "shop/TamroShopGoods.h"
#include "ui/PopupManager.h"
#include "ui/PopupStyle.h"
#include "ui/SkinIcon.h"
#include "ui/UiManager.h"

#include <fmt/format.h>

namespace Ui {

using engine::Vector2;
using engine::ui::Color;
using engine::ui::UiFactory;
using Message = Integration::AnalyticsKeys::Message;

PrizePopup& PrizePopup::Create(engine::Transform& parent) {
    PopupStyle::Parts parts = PopupStyle::Frame(parent, "PrizePopup", "YOUR GIFT", Vector2(900.0f, 1200.0f));
    engine::GameObject& panel = *parts.panel;
    // The component must exist before AddAnimations, which registers the dimmer and panel
    // animations with it.
    PrizePopup& popup = parts.root->AddComponent<PrizePopup>();
    PopupStyle::AddAnimations(popup, parts);

    engine::GameObject& giftArea = UiFactory::Element(panel, GIFT_BUTTON, Vector2(460.0f, 460.0f));
    PopupStyle::Place(giftArea, Vector2(0.0f, 150.0f), Vector2(460.0f, 460.0f));
    PopupStyle::Glow(giftArea, Color::Hex(0xffd54a), 420.0f);
    // A fully transparent fill over the whole area, so that presses beside the icon count as
    // presses on the gift too.
    UiFactory::Fill(giftArea, "Hit", Color::Hex(0xffffff, 0.0f));
    engine::ui::Button& gift = giftArea.AddComponent<engine::ui::Button>();
    engine::GameObject& closed = UiFactory::Element(giftArea, "ClosedGift", Vector2(460.0f, 460.0f));
    GameWidgets::IconElement(closed, "GiftIcon", GameIconType::Gift, 380.0f);
    popup.giftButton = &gift;
    popup.closedGift = &closed;

    engine::GameObject& open = UiFactory::Element(panel, "OpenGift", Vector2(460.0f, 460.0f));
    PopupStyle::Place(open, Vector2(0.0f, 150.0f), Vector2(460.0f, 460.0f));
    engine::GameObject& coins = UiFactory::Element(open, "CoinReward", Vector2(460.0f, 460.0f));
    GameWidgets::IconElement(coins, "CoinIcon", GameIconType::Coin, 260.0f)
        .GetTransform()
        .SetLocalPosition(engine::Vector3(0.0f, 60.0f, 0.0f));
    engine::ui::Text& amount = UiFactory::Label(coins, "CoinTextReward", "", 110.0f, Vector2(460.0f, 140.0f));
    amount.GetTransform().SetLocalPosition(engine::Vector3(0.0f, -150.0f, 0.0f));
    engine::GameObject& human = UiFactory::Element(open, "HumanReward", Vector2(460.0f, 460.0f));
    SkinIcon& icon = SkinIcon::Create(human, "HumanIcon", 320.0f);
    icon.GetTransform().SetLocalPosition(engine::Vector3(0.0f, 50.0f, 0.0f));
    // The opened view and both rewards start hidden; RevealPrize turns on the view and exactly one
    // of the rewards.
    open.SetActive(false);
    coins.SetActive(false);
    human.SetActive(false);
    popup.openGift = &open;
    popup.coinReward = &coins;
    popup.coinTextReward = &amount;
    popup.humanReward = &human;
    popup.humanImage = &icon;

    engine::ui::Button& reward = GameWidgets::PillButton(
        panel, REWARD_BUTTON, "OPEN", GameWidgets::ButtonStyle::Video, Vector2(480.0f, 150.0f));
    reward.GetTransform().SetLocalPosition(engine::Vector3(0.0f, -250.0f, 0.0f));
    engine::ui::Button& next = GameWidgets::PillButton(
        panel, NEXT_BUTTON, "NEXT", GameWidgets::ButtonStyle::Secondary, Vector2(320.0f, 110.0f));
    next.GetTransform().SetLocalPosition(engine::Vector3(0.0f, -420.0f, 0.0f));
    popup.rewardButton = &reward;
    popup.nextButton = &next;
    popup.nextGroup = &next.GetGameObject().AddComponent<engine::ui::CanvasGroup>();
    // OPEN and the gift itself share one handler. Each passes its own button, from which the video
    // request's requester is made.
    popup.Bind(reward, [self = &popup, button = &reward] { self->OnOpenClicked(*button); });
    popup.Bind(gift, [self = &popup, button = &gift] { self->OnOpenClicked(*button); });
    popup.Bind(next, [self = &popup] { self->OnNextClicked(); });
    // Has to come after the pointers are filled in, since Init uses nextButton at once.
    popup.Init();
    return popup;
}

// Counts the offer as shown when the popup is built, not when it is pressed. The shop is opened
// here because both the roll and a skin purchase need it; OnDestroy closes it again.
void PrizePopup::Init() {
    nextButton->GetGameObject().SetActive(false);
    Managers::AnalyticsManager::LogEvent(Message::OFFER_GIFT_FOR_AD_SHOW, {}, false);
    shop = FindShop();
    if (shop) {
        shop->Open();
    }
    if (UiManager* screens = UiManager::Instance()) {
        screens->NeedHideCoinBar();
    }
}

// NEXT appears after delayToNext whether or not the gift has been opened, so the player can leave
// without watching anything. The callbacks hold references they test first, because the popup may
// be gone by the time they run.
void PrizePopup::Start() {
    engine::Ref<PrizePopup> self(this);
    engine::Tweens::DelayedCall(delayToNext, [self] {
        if (!self || !self->nextButton) {
            return;
        }
        self->nextButton->GetGameObject().SetActive(true);
        engine::Ref<engine::ui::CanvasGroup> group = self->nextGroup;
        group->SetAlpha(0.0f);
        // The fade starts from the alpha of 0 set just above and ends at fadeAmount, which is also
        // what the getter reports once the group is gone, leaving nothing to animate.
        engine::Tweens::To([group] { return group ? group->Alpha() : fadeAmount; },
                           [group](float value) {
                               if (group) {
                                   group->SetAlpha(value);
                               }
                           },
                           fadeAmount, self->delayToFade)
            .SetId(*self);
    }).SetId(*this);
}

// Picks a prize but grants nothing: no state changes here, so it can run again on each press.
RewardInfo PrizePopup::Roll() const {
    ServiceLocator* locator = ServiceLocator::Instance();
    const Shop::TamroShopGoods* catalogue = locator ? locator->Find<Shop::TamroShopGoods>() : nullptr;
    if (!shop || !catalogue) {
        // Without the catalogue no skin can be offered: the smallest coin prize.
        return RewardInfo{false, nullptr, firstCoinValue};
    }
    const GiftPrize gift(*shop, *catalogue,
                         GiftPrize::Settings{humanPrizeChance, firstCoinValue, secondsCoinValue, coinStep});
    return gift.Roll();
}

// The prize is rolled before the purchase or video and travels in the callback by value, so the
// player gets what this very request was for. A failed request leaves the gift closed, and the
// next press rolls anew.
void PrizePopup::OnOpenClicked(engine::ui::Button& pressed) {
    if (isRewardAvailable) {
        return;
    }
    const RewardInfo prize = Roll();
    engine::Ref<PrizePopup> self(this);
    if (prize.isHuman) {
        if (!shop) {
            return;
        }
        // A skin goes through the shop, with no video requested here. The flag is tested again
        // inside the callback because the gift may have been opened by another request since the
        // press.
        shop->Purchase(prize.shopItem, [self, prize](bool success) {
            if (success && self && !self->isRewardAvailable) {
                self->rewardInfo = prize;
                self->RevealPrize();
            }
        });
        return;
    }
    Shop::IRewardedVideoSource* videos = Shop::IRewardedVideoSource::Current();
    // With no video source the press has no effect and the gift stays closed.
    if (!videos) {
        return;
    }
    videos->ShowRewardedVideo(
        Message::PLACEMENT_GIFT, Shop::RewardedRequester::Of(pressed), [self, prize](bool success) {
            if (!success || !self || self->isRewardAvailable) {
                return;
            }
            Managers::AnalyticsManager::LogEvent(Message::OFFER_GIFT_FOR_AD_DONE, {}, false);
            // Stored before the reveal, because RevealPrize reads the kind, the item and the
            // amount from rewardInfo.
            self->rewardInfo = prize;
            self->RevealPrize();
            // The coin bar hidden by Init is asked back only on the coin path, ahead of the payout
            // that NEXT starts.
            if (UiManager* screens = UiManager::Instance()) {
                screens->NeedShowCoinBar();
            }
        });
}

// Expects rewardInfo to be set. It shows the prize without paying it: a coin amount is only
// displayed here and reaches the wallet through OnNextClicked. Raising isRewardAvailable turns
// away further presses and late callbacks.
void PrizePopup::RevealPrize() {
    OnOpenPrize.Raise();
    isRewardAvailable = true;
    closedGift->SetActive(false);
    rewardButton->SetInteractable(false);
    rewardButton->GetGameObject().SetActive(false);
    giftButton->SetInteractable(false);
    openGift->SetActive(true);
    if (rewardInfo.isHuman && rewardInfo.shopItem) {
        humanReward->SetActive(true);
        ScaleIn(*humanReward);
        humanImage->Draw(rewardInfo.shopItem);
        LogCharacterBuy(rewardInfo.shopItem->Name(), Message::CURRENCY_TYPE_GFT,
                        Message::PLACEMENT_GIFT_SCREEN);
    } else {
        coinReward->SetActive(true);
        ScaleIn(*coinReward);
        coinTextReward->SetText(fmt::format("{}", rewardInfo.coinsCount));
    }
    PopupStyle::Burst(*openGift, Color::Hex(0xffd54a), 3.0f, 520.0f);
    // Glow moves itself to the first place among the children, so it lies behind the prize and the
    // burst although it is created last.
    PopupStyle::Glow(*openGift, rewardInfo.isHuman ? Color::Hex(0x7ee0ff) : Color::Hex(0xffd54a), 440.0f);
}

void PrizePopup::ScaleIn(engine::GameObject& object) {
    // Almost zero rather than zero, which keeps the transform invertible; the object then grows to
    // full size.
    object.GetTransform().SetLocalScale(engine::Vector3(0.0001f));
    engine::Tweens::Scale(object.GetTransform(), 1.0f, prizeAnimationInfo.duration)
        .SetEase(prizeAnimationInfo.curve)
        .SetId(*this);
}

void PrizePopup::OnNextClicked() {
    // The availability test comes before the latch, so a press made while hiding is not allowed is
    // ignored without using up the one press that counts.
    if (nextPressed || !IsHideAvailable()) {
        return;
    }
    nextPressed = true;
    nextButton->SetInteractable(false);
    if (isRewardAvailable && !rewardInfo.isHuman) {
        // A running copy for the display; rewardInfo keeps the full amount. For a prize of 50
        // flying in parts of 10 the text goes 40, 30, 20, 10, 0.
        screenReward = rewardInfo.coinsCount;
        engine::Ref<PrizePopup> self(this);
        PopupManager::PayCoins(
            *this, rewardInfo.coinsCount, &coinReward->GetTransform(),
            [self](int part) {
                if (self) {
                    self->screenReward -= part;
                    self->coinTextReward->SetText(fmt::format("{}", self->screenReward));
                }
            },
            [self] {
                // The popup hides only when the payout reports its end, so the coins have a
                // visible place to start from.
                if (self) {
                    self->Hide();
                }
            });
        return;
    }
    // Coins have returned above, so an opened gift here is a skin, and it becomes the current one.
    // Leaving with the gift unopened is logged as a skip.
    if (isRewardAvailable && rewardInfo.shopItem) {
        if (Profile::IUserProfileModel* model = ProfileModel()) {
            model->SetCurrentSkinId(rewardInfo.shopItem->InventoryId());
        }
    } else {
        Managers::AnalyticsManager::LogEvent(Message::OFFER_GIFT_FOR_AD_SKIP, {}, false);
    }
    Hide();
}

// Ends the use of the shop that Init began, after the base class has done its own cleanup.
void PrizePopup::OnDestroy() {
    BasePopup::OnDestroy();
    CloseShop(shop);
}
}
