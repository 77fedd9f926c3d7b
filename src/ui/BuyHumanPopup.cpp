/*
 * Offers one locked skin for coins and carries out the player's choice. Create builds the inactive
 * popup, binds its buttons and calls Init, which logs the offer and opens the shop. Start later
 * picks the skin from that shop, fills in name and price, and holds back the decline button for a
 * while. The buy handler works on the skin kept in bouthItem, and both handlers end in Hide. The
 * shop stays open for the popup's whole life and is closed in OnDestroy.
 */
#include "ui/BuyHumanPopup.h"

#include "common/GameWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "platform/IKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "profile/CoinCurrency.h"
#include "profile/ICurrency.h"
#include "profile/IUserProfileModel.h"
#include "services/AnalyticsKeys.h"
#include "services/AnalyticsManager.h"
#include "shop/IShop.h"
#include "shop/IShopItem.h"
#include "ui/PopupStyle.h"

#include <fmt/format.h>

namespace Ui {

using engine::Vector2;
using engine::ui::Color;
using engine::ui::UiFactory;
using Message = Integration::AnalyticsKeys::Message;

namespace {

// A skin is offered this way at most twice.
constexpr int MAX_OFFERS = 2;

}

BuyHumanPopup& BuyHumanPopup::Create(engine::Transform& parent) {
    PopupStyle::Parts parts =
        PopupStyle::Frame(parent, "BuyHumanPopup", "NEW PLAYER", Vector2(900.0f, 1100.0f));
    engine::GameObject& panel = *parts.panel;
    BuyHumanPopup& popup = parts.root->AddComponent<BuyHumanPopup>();
    PopupStyle::AddAnimations(popup, parts);

    engine::ui::Image& halo =
        UiFactory::Panel(panel, "BuyHumanHalo", Vector2(420.0f, 420.0f), Color::Hex(0xffd54a));
    halo.SetShape(engine::ui::Image::Shape::Circle);
    halo.GetTransform().SetLocalPosition(engine::Vector3(0.0f, 170.0f, 0.0f));
    engine::ui::Text& name =
        UiFactory::Label(halo.GetGameObject(), "BuyHumanName", "", 64.0f, Vector2(400.0f, 160.0f));
    popup.persName = &name;
    // The caption is empty here because the price is known only once Start has chosen a skin.
    engine::ui::Button& buy = GameWidgets::PillButton(panel, BUY_BUTTON, "", GameWidgets::ButtonStyle::Price,
                                                      Vector2(480.0f, 160.0f));
    buy.GetTransform().SetLocalPosition(engine::Vector3(0.0f, -210.0f, 0.0f));
    popup.buyButton = &buy;
    // The popup is built inactive (it wakes in its own Show), so its label is looked up among inactive ones.
    popup.priseText = buy.GetGameObject().GetComponentInChildren<engine::ui::Text>(true);
    engine::ui::Button& next = GameWidgets::PillButton(
        panel, NEXT_BUTTON, "NO, THANKS", GameWidgets::ButtonStyle::Secondary, Vector2(360.0f, 110.0f));
    next.GetTransform().SetLocalPosition(engine::Vector3(0.0f, -400.0f, 0.0f));
    popup.nextButton = &next;
    // The group gives the whole button, face and caption together, a single alpha for Start to
    // fade.
    popup.nextGroup = &next.GetGameObject().AddComponent<engine::ui::CanvasGroup>();
    popup.Bind(buy, [self = &popup] { self->OnBuyClicked(); });
    popup.Bind(next, [self = &popup] { self->OnNextClicked(); });
    // Init comes last, once the widgets are in place, and has to run before Start, which chooses
    // from the shop found here.
    popup.Init();
    return popup;
}

void BuyHumanPopup::Init() {
    Managers::AnalyticsManager::LogEvent(Message::OFFER_CHARACTER_FOR_COINS_SHOW, {}, false);
    tamroShop = FindShop();
    if (tamroShop) {
        tamroShop->Open();
    }
}

// One pass keeps the best candidate so far. With 500 coins and open offers costing 300, 200, 200
// and 600, the 300 is taken first, the first 200 replaces it, the second 200 is not strictly
// cheaper, and the 600 is skipped as too dear.
std::shared_ptr<Shop::IShopItem> BuyHumanPopup::ChooseSkin(const Shop::IShop& shop, float coins) {
    const platform::IKeyValueStore* store = platform::PlatformServices::Current().store;
    std::shared_ptr<Shop::IShopItem> chosen;
    for (const std::shared_ptr<Shop::IShopItem>& item : shop.Goods()) {
        if (!item || item->CategoryId() != 0 || !item->IsLocked() || item->Cost() > coins) {
            continue;
        }
        // The count is read here and not raised. Without a store, or without an entry for the
        // skin, it counts as not offered yet.
        const int offered = store ? store->GetInt(HUMAN_BUY_TRY_COUNT + item->InventoryId(), 0) : 0;
        if (offered == MAX_OFFERS) {
            continue;
        }
        if (!chosen || item->Cost() < chosen->Cost()) {
            chosen = item;
        }
    }
    return chosen;
}

void BuyHumanPopup::Start() {
    Profile::IUserProfileModel* model = ProfileModel();
    std::shared_ptr<Profile::ICurrency> wallet = model ? model->GetWallet<Profile::CoinCurrency>() : nullptr;
    // Without a wallet the budget is 0, so a skin with a price above zero cannot be chosen. When
    // nothing is chosen, the name and price stay empty and OnBuyClicked returns early.
    bouthItem = tamroShop ? ChooseSkin(*tamroShop, wallet ? wallet->Amount() : 0.0f) : nullptr;
    if (bouthItem) {
        if (persName) {
            persName->SetText(bouthItem->Name());
        }
        if (buyButton) {
            // The price is shown without decimals, so 250.0 reads "250".
            GameWidgets::SetPillCaption(*buyButton, fmt::format("{:.0f}", bouthItem->Cost()));
        }
    }
    if (nextButton && nextGroup) {
        // The button is both disabled and transparent during the wait, so an unseen button cannot
        // be pressed. It becomes pressable as soon as delayForShow has passed, when the fade-in is
        // just starting.
        nextButton->SetInteractable(false);
        nextGroup->SetAlpha(0.0f);
        // The callbacks hold their own references to the button and group and test them on use, so
        // they do not reach through the popup. If the group is gone, the getter reports the end
        // value 1 and the setter does nothing.
        engine::Ref<engine::ui::Button> button = nextButton;
        engine::Ref<engine::ui::CanvasGroup> group = nextGroup;
        engine::Tweens::Sequence()
            .AppendInterval(delayForShow)
            .AppendCallback([button] {
                if (button) {
                    button->SetInteractable(true);
                }
            })
            .Append(engine::Tweens::To([group] { return group ? group->Alpha() : 1.0f; },
                                       [group](float value) {
                                           if (group) {
                                               group->SetAlpha(value);
                                           }
                                       },
                                       1.0f, nextTextAnimationInfo.duration)
                        .SetEase(nextTextAnimationInfo.curve))
            .SetId(*this);
    }
}

// The check comes before the log, so a press while the popup cannot hide records no skip.
void BuyHumanPopup::OnNextClicked() {
    if (!IsHideAvailable()) {
        return;
    }
    Managers::AnalyticsManager::LogEvent(Message::OFFER_CHARACTER_FOR_COINS_SKIP, {}, false);
    Hide();
}

void BuyHumanPopup::OnBuyClicked() {
    if (!tamroShop || !bouthItem || !IsHideAvailable()) {
        return;
    }
    // The callback keeps its own shared pointer to the skin, so the id and name used after the
    // purchase do not depend on the popup's field.
    std::shared_ptr<Shop::IShopItem> item = bouthItem;
    // The answer may come after the popup has been destroyed, hence the Ref, which is tested
    // before use. A failed purchase leaves the popup as it is, so the player can try again or
    // decline.
    tamroShop->Purchase(item, [self = engine::Ref<BuyHumanPopup>(this), item](bool success) {
        if (!success || !self || !self->IsHideAvailable()) {
            return;
        }
        self->Hide();
        if (Profile::IUserProfileModel* model = ProfileModel()) {
            model->SetCurrentSkinId(item->InventoryId());
        }
        Managers::AnalyticsManager::LogEvent(Message::OFFER_CHARACTER_FOR_COINS_DONE, {}, false);
        LogCharacterBuy(item->Name(), Message::CURRENCY_TYPE_COINS, Message::PLACEMENT_HUMAN_SCREEN);
    });
}

void BuyHumanPopup::OnDestroy() {
    // The base class cleans up first, then the shop opened in Init is closed.
    BasePopup::OnDestroy();
    CloseShop(tamroShop);
}

}
