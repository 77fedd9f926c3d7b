/*
 * Builds the chest popup and runs its round, while the `GameKeyChest` model decides prizes and key
 * counts. `Create` lays out keys, chests, shuffle animator and buttons, then `Init` opens the
 * shop, makes the model and schedules the opening: prizes face up, face down, shuffle. The
 * shuffle's end event enables the chests, and a press then runs through `OnChestRewarded`. The
 * last key leads to `CheckOnAvailable`, which offers the next button and perhaps more keys; a
 * watched video comes back to the same method with a full set. Without the model the popup still
 * opens, but only the next button works.
 */
#include "ui/GameKeyPopup.h"

#include "common/GameIcon.h"
#include "common/GameWidgets.h"
#include "common/ServiceLocator.h"
#include "engine/anim/AnimationEventRelay.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "platform/IKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "profile/IUserProfileModel.h"
#include "shop/IRewardedVideoSource.h"
#include "shop/IShop.h"
#include "shop/RewardedRequester.h"
#include "shop/TamroShopGoods.h"
#include "ui/CardShuffle.h"
#include "ui/GameKeyRewardButton.h"
#include "ui/PopupManager.h"
#include "ui/PopupStyle.h"
#include "ui/UiManager.h"

#include <algorithm>

namespace Ui {

using engine::Vector2;
using engine::ui::Color;
using engine::ui::UiFactory;

namespace {

constexpr float CHEST_SIZE = 250.0f;
constexpr float SPACING_X = 285.0f;
constexpr float SPACING_Y = 285.0f;
const Color KEY_FULL = Color::Hex(0xffffff);
// An empty key is the same icon in a dim tint, so emptying or refilling one only changes its
// colour.
const Color KEY_EMPTY = Color::Hex(0x2b3a55, 0.35f);

}

// These are the object names; the shuffle addresses the chests by `CardShuffle::CardName` instead,
// which `Create` maps back to an index.
std::string GameKeyPopup::ChestName(int index) {
    return "GameKeyChest" + std::to_string(index);
}

bool GameKeyPopup::IsFirstKeyReward() {
    const platform::IKeyValueStore* store = platform::PlatformServices::Current().store;
    // With no store, or a store that has no value yet, the answer is true.
    return !store || store->GetInt(IS_FIRST_KEY_REWARD, 1) == 1;
}

void GameKeyPopup::SetIsFirstKeyReward(bool value) {
    if (platform::IKeyValueStore* store = platform::PlatformServices::Current().store) {
        store->SetInt(IS_FIRST_KEY_REWARD, value ? 1 : 0);
    }
}

GameKeyPopup& GameKeyPopup::Create(engine::Transform& parent, const GameKeyReward& reward) {
    PopupStyle::Parts parts =
        PopupStyle::Frame(parent, "GameKeyPopup", "OPEN CHESTS", Vector2(980.0f, 1480.0f));
    engine::GameObject& panel = *parts.panel;
    GameKeyPopup& popup = parts.root->AddComponent<GameKeyPopup>();
    popup.gameKeyReward = reward;
    PopupStyle::AddAnimations(popup, parts);

    engine::GameObject& keys = UiFactory::Element(panel, "GameKeyKeys", Vector2(420.0f, 120.0f));
    PopupStyle::Place(keys, Vector2(0.0f, 540.0f), Vector2(420.0f, 120.0f));
    for (int i = 0; i < KEYS_PER_SET; ++i) {
        GameIcon& key = GameWidgets::IconElement(keys, "Key" + std::to_string(i), GameIconType::Key, 110.0f);
        // Centres the row on the middle key: indices 0, 1 and 2 land at x = -130, 0 and 130. The
        // offset of 1 fits a set of three.
        key.GetTransform().SetLocalPosition(
            engine::Vector3((static_cast<float>(i) - 1.0f) * 130.0f, 0.0f, 0.0f));
        popup.keysList.emplace_back(&key);
        popup.keyFull.push_back(true);
    }

    // Three spacings of 285 make the grid 855 wide, which fits inside the 980 wide panel.
    engine::GameObject& grid =
        UiFactory::Element(panel, "GameKeyGrid", Vector2(SPACING_X * 3.0f, SPACING_Y * 3.0f));
    PopupStyle::Place(grid, Vector2(0.0f, 40.0f), Vector2(SPACING_X * 3.0f, SPACING_Y * 3.0f));
    for (int i = 0; i < CHEST_COUNT; ++i) {
        GameKeyRewardButton& chest = GameKeyRewardButton::Create(grid, ChestName(i), CHEST_SIZE);
        engine::ui::RectTransform::Of(chest.GetGameObject())
            .SetAnchoredPosition(CardShuffle::GridPosition(i, SPACING_X, SPACING_Y));
        popup.rewardButtons.emplace_back(&chest);
    }
    auto& relay = grid.AddComponent<engine::AnimationEventRelay>();
    // The way out of the animation: chests stay disabled until this event arrives, so a controller
    // that never raises it would leave them unpressable.
    relay.SetHandler(CardShuffle::MIX_ENDED, [self = engine::Ref<GameKeyPopup>(&popup)] {
        if (self) {
            self->OnMixAnimationEnded();
        }
    });
    engine::Animator& animator = grid.AddComponent<engine::Animator>();
    // Turns an animated part and property into a setter for one chest coordinate. A part that
    // matches no card name gets an empty function, and a property other than `PROPERTY_X` is taken
    // as y.
    animator.SetPropertyResolver(
        [self = engine::Ref<GameKeyPopup>(&popup)](const std::string& part, const std::string& property) {
            std::function<void(float)> setter;
            for (int i = 0; self && i < CHEST_COUNT; ++i) {
                if (part != CardShuffle::CardName(i)) {
                    continue;
                }
                engine::Ref<GameKeyRewardButton> chest = self->rewardButtons[static_cast<std::size_t>(i)];
                const bool x = property == CardShuffle::PROPERTY_X;
                setter = [chest, x](float value) {
                    if (!chest) {
                        return;
                    }
                    engine::ui::RectTransform& rect = engine::ui::RectTransform::Of(chest->GetGameObject());
                    // Reads the current position and replaces one axis, so the separate x and y
                    // curves of a chest do not overwrite each other.
                    Vector2 position = rect.AnchoredPosition();
                    (x ? position.x : position.y) = value;
                    rect.SetAnchoredPosition(position);
                };
            }
            return setter;
        });
    // Uses the same spacings as the `GridPosition` calls above; change them together, or the
    // shuffle will not line up with the chests' resting places.
    animator.SetController(CardShuffle::Controller(SPACING_X, SPACING_Y));
    popup.animator = &animator;

    engine::ui::Button& more = GameWidgets::PillButton(
        panel, MORE_KEYS_BUTTON, "+3 KEYS", GameWidgets::ButtonStyle::Video, Vector2(480.0f, 150.0f));
    more.GetTransform().SetLocalPosition(engine::Vector3(0.0f, -480.0f, 0.0f));
    engine::ui::Button& next = GameWidgets::PillButton(
        panel, NEXT_BUTTON, "NEXT", GameWidgets::ButtonStyle::Secondary, Vector2(320.0f, 110.0f));
    next.GetTransform().SetLocalPosition(engine::Vector3(0.0f, -640.0f, 0.0f));
    popup.moreKeysButton = &more;
    popup.nextButton = &next;
    popup.Bind(more, [self = &popup] { self->OnMoreKeysClicked(); });
    popup.Bind(next, [self = &popup] { self->OnNextClicked(); });
    // Must come last: `Init` uses both buttons and the chests without testing them, so they have
    // to be assigned first.
    popup.Init();
    return popup;
}

void GameKeyPopup::Init() {
    // The shop is opened before the model that works on it is made, and `OnDestroy` undoes this in
    // reverse.
    shop = FindShop();
    if (shop) {
        shop->Open();
    }
    Profile::IUserProfileModel* model = ProfileModel();
    ServiceLocator* locator = ServiceLocator::Instance();
    const Shop::TamroShopGoods* catalogue = locator ? locator->Find<Shop::TamroShopGoods>() : nullptr;
    // The model needs all three services; if one is absent, `chest` stays null and the other
    // methods treat that as nothing to play for.
    if (shop && model && catalogue) {
        chest = std::make_unique<GameKeyChest>(*shop, *model, *catalogue, gameKeyReward);
        chest->Begin();
    } else {
        engine::Log::Error("Key chest popup: no shop, profile or catalogue; nothing to open");
    }
    if (UiManager* screens = UiManager::Instance()) {
        screens->NeedShowCoinBar();
    }
    for (const engine::Ref<GameKeyRewardButton>& button : rewardButtons) {
        connections +=
            button->OnRewarded.Subscribe([this](GameKeyRewardButton& pressed) { OnChestRewarded(pressed); });
        // Presses are blocked while the prizes are on view and being shuffled;
        // `OnMixAnimationEnded` lifts this.
        button->SetEnabled(false);
        button->HideReward(false);
    }
    // Without the model there is nothing to win: the player can only leave.
    nextButton->GetGameObject().SetActive(!chest);
    moreKeysButton->GetGameObject().SetActive(false);
    if (!chest) {
        return;
    }
    Deal(true);
    // With the default times the prizes turn down after 1.6 seconds and the shuffle starts 0.5
    // later, at 2.1.
    engine::Tweens::Sequence()
        .AppendInterval(showRewardTime)
        .AppendCallback([this] { Deal(false); })
        .AppendInterval(timeBeforeAnimation)
        .AppendCallback([this] {
            if (animator) {
                animator->SetTrigger(MIX_CHEST_TRIGGER);
            }
        })
        .SetId(*this);
}

const std::vector<RewardInfo>& GameKeyPopup::AllRewards() const {
    // The method returns a reference, so the empty answer needs a vector that outlives the call.
    static const std::vector<RewardInfo> none;
    return chest ? chest->AllRewards() : none;
}

// Asks the model for the deal and draws it on the chests, in either direction. It uses `chest`
// untested, so call it only when the model exists, as `Init` ensures by returning early.
void GameKeyPopup::Deal(bool faceUp) {
    const std::vector<std::optional<RewardInfo>> shown = chest->Deal();
    for (std::size_t i = 0; i < shown.size() && i < rewardButtons.size(); ++i) {
        GameKeyRewardButton* button = rewardButtons[i].Get();
        // A chest the model has no prize for keeps its present look.
        if (!button || !shown[i]) {
            continue;
        }
        button->SetReward(*shown[i]);
        if (faceUp) {
            button->ShowReward(false);
        } else {
            button->HideReward(true);
        }
    }
}

void GameKeyPopup::SetActiveChestsEnabled(bool value) {
    if (!chest) {
        return;
    }
    // The model's indices are used directly on `rewardButtons`, so the two must keep the same
    // order and count.
    for (const int index : chest->ActiveChests()) {
        if (GameKeyRewardButton* button = rewardButtons[static_cast<std::size_t>(index)].Get()) {
            button->SetEnabled(value);
        }
    }
}

void GameKeyPopup::OnMixAnimationEnded() {
    SetActiveChestsEnabled(true);
}

// Spends a key on the pressed chest: the model picks the prize, then the chest, the coins and the
// key row are updated to match.
void GameKeyPopup::OnChestRewarded(GameKeyRewardButton& pressed) {
    // The chest's place in the list is its index in the model.
    const auto found =
        std::find(rewardButtons.begin(), rewardButtons.end(), engine::Ref<GameKeyRewardButton>(&pressed));
    if (!chest || found == rewardButtons.end()) {
        return;
    }
    // Read before `Open`, which uses up a key: a count of 1 here means this press takes the last
    // one.
    const bool lastKey = chest->KeysCount() == 1;
    const std::optional<RewardInfo> prize = chest->Open(static_cast<int>(found - rewardButtons.begin()));
    // The model refused the chest, so nothing on screen changes and no event is raised.
    if (!prize) {
        return;
    }
    pressed.SetReward(*prize);
    if (!prize->isHuman) {
        // Stays empty unless this is the last key, so earlier coin prizes are paid without ending
        // the set.
        std::function<void()> done;
        if (lastKey) {
            done = [self = engine::Ref<GameKeyPopup>(this)] {
                if (self) {
                    self->CheckOnAvailable();
                }
            };
        }
        PopupManager::PayCoins(*this, prize->coinsCount, pressed.CoinTransform(), nullptr, std::move(done));
    }
    pressed.SetEnabled(false);
    pressed.ShowReward(true);
    OnChestButton.Raise();
    // The count after opening is also the index of the key just spent: going from 3 to 2 dims
    // image 2, then 1, then 0, so the row empties from the right.
    SetKeyImage(chest->KeysCount(), false);
    // A coin prize of the last key checks when its coins have landed.
    if (lastKey && prize->isHuman) {
        CheckOnAvailable();
    }
}

// Switches the popup between its two resting states, keys spent and full set. With one or two keys
// left it changes nothing.
void GameKeyPopup::CheckOnAvailable() {
    if (!chest) {
        return;
    }
    if (chest->KeysCount() == 0) {
        const GameKeyChest::Availability availability = chest->CheckOnAvailable();
        SetActiveChestsEnabled(false);
        nextButton->GetGameObject().SetActive(true);
        moreKeysButton->GetGameObject().SetActive(availability.showMoreKeys);
        for (const engine::Ref<GameIcon>& key : keysList) {
            key->GetGameObject().SetActive(false);
        }
        // Raised last, so listeners find the buttons and keys already in their final state.
        OnAllKeySpend.Raise();
    } else if (chest->KeysCount() == KEYS_PER_SET) {
        // Reached after a video has granted keys: the chests still closed become pressable, the
        // exits hide and the key row is shown refilled.
        SetActiveChestsEnabled(true);
        nextButton->GetGameObject().SetActive(false);
        moreKeysButton->GetGameObject().SetActive(false);
        for (int i = 0; i < KEYS_PER_SET; ++i) {
            keysList[static_cast<std::size_t>(i)]->GetGameObject().SetActive(true);
            SetKeyImage(i, true);
        }
    }
}

void GameKeyPopup::OnMoreKeysClicked() {
    Shop::IRewardedVideoSource* videos = Shop::IRewardedVideoSource::Current();
    // More keys can be asked for only when the set is used up; otherwise the press is ignored.
    if (!videos || !chest || chest->KeysCount() != 0) {
        return;
    }
    // The model decides whether the request is made in the button's name or with a default
    // requester.
    const Shop::RewardedRequester who = chest->MoreKeysAskedByButton()
                                            ? Shop::RewardedRequester::Of(moreKeysButton.Get())
                                            : Shop::RewardedRequester();
    videos->ShowRewardedVideo(chest->MoreKeysPlacement(), who,
                              [self = engine::Ref<GameKeyPopup>(this)](bool success) {
                                  // The video ends later, so the conditions are tested again. The
                                  // key count also stops a repeated success: after the first grant
                                  // it is no longer 0, and a second call is dropped.
                                  if (!success || !self || !self->chest || self->chest->KeysCount() != 0) {
                                      return;
                                  }
                                  self->chest->MoreKeysGranted();
                                  self->CheckOnAvailable();
                              });
}

void GameKeyPopup::OnNextClicked() {
    // Tested before the model is told, so a press that cannot close the popup is not recorded as
    // leaving.
    if (!IsHideAvailable()) {
        return;
    }
    if (chest) {
        chest->Next();
    }
    Hide();
}

void GameKeyPopup::SetKeyImage(int index, bool full) {
    if (index < 0 || index >= static_cast<int>(keysList.size())) {
        return;
    }
    // The flag is set even if the icon is gone, because `IsKeyFull` answers from the flags and not
    // from the colour.
    keyFull[static_cast<std::size_t>(index)] = full;
    if (keysList[static_cast<std::size_t>(index)]) {
        keysList[static_cast<std::size_t>(index)]->SetColor(full ? KEY_FULL : KEY_EMPTY);
    }
}

bool GameKeyPopup::IsKeyFull(int index) const {
    // An index outside the row counts as not full.
    return index >= 0 && index < static_cast<int>(keyFull.size()) && keyFull[static_cast<std::size_t>(index)];
}

void GameKeyPopup::OnDestroy() {
    BasePopup::OnDestroy();
    // The model holds the shop, so it goes before the shop is closed.
    chest.reset();
    CloseShop(shop);
}
}
