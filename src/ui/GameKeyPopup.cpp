#include "ui/GameKeyPopup.h"

#include "common/GameIcon.h"
#include "common/GameWidgets.h"
#include "engine/anim/AnimationEventRelay.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "platform/IKeyValueStore.h"
#include "platform/KeyValueTransaction.h"
#include "platform/PlatformServices.h"
#include "profile/IUserProfileModel.h"
#include "profile/KeyCurrency.h"
#include "services/AnalyticsKeys.h"
#include "services/AnalyticsManager.h"
#include "shop/IRewardedVideoSource.h"
#include "shop/IShop.h"
#include "shop/IShopItem.h"
#include "shop/RewardedRequester.h"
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
using Message = Integration::AnalyticsKeys::Message;

namespace {

constexpr float CHEST_SIZE = 250.0f;
constexpr float SPACING_X = 285.0f;
constexpr float SPACING_Y = 285.0f;
// The first offer of keys is made while five or more chests are left.
constexpr int FIRST_OFFER_CHESTS = 5;
const Color KEY_FULL = Color::Hex(0xffffff);
const Color KEY_EMPTY = Color::Hex(0x2b3a55, 0.35f);

void Log(const char* name) {
    Managers::AnalyticsManager::LogEvent(name, {}, false);
}

}

std::string GameKeyPopup::ChestName(int index) {
    return "GameKeyChest" + std::to_string(index);
}

bool GameKeyPopup::IsFirstKeyReward() {
    const platform::IKeyValueStore* store = platform::PlatformServices::Current().store;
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
        key.GetTransform().SetLocalPosition(
            engine::Vector3((static_cast<float>(i) - 1.0f) * 130.0f, 0.0f, 0.0f));
        popup.keysList.emplace_back(&key);
        popup.keyFull.push_back(true);
    }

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
    relay.SetHandler(CardShuffle::MIX_ENDED, [self = engine::Ref<GameKeyPopup>(&popup)] {
        if (self) {
            self->OnMixAnimationEnded();
        }
    });
    engine::Animator& animator = grid.AddComponent<engine::Animator>();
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
                    Vector2 position = rect.AnchoredPosition();
                    (x ? position.x : position.y) = value;
                    rect.SetAnchoredPosition(position);
                };
            }
            return setter;
        });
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
    popup.Init();
    return popup;
}

void GameKeyPopup::Init() {
    shop = FindShop();
    if (shop) {
        shop->Open();
    }
    // The three keys are spent on opening the popup.
    if (Profile::IUserProfileModel* model = ProfileModel()) {
        model->ResetWallet<Profile::KeyCurrency>();
    }
    if (UiManager* screens = UiManager::Instance()) {
        screens->NeedShowCoinBar();
    }
    for (const engine::Ref<GameKeyRewardButton>& chest : rewardButtons) {
        connections +=
            chest->OnRewarded.Subscribe([this](GameKeyRewardButton& pressed) { OnChestRewarded(pressed); });
        chest->SetEnabled(false);
        chest->HideReward(false);
    }
    nextButton->GetGameObject().SetActive(false);
    moreKeysButton->GetGameObject().SetActive(false);
    activeButtons = rewardButtons;
    GenerateRewards();
    Deal(true);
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

void GameKeyPopup::GenerateRewards() {
    allRewards.clear();
    Profile::IUserProfileModel* model = ProfileModel();
    std::vector<std::shared_ptr<Shop::IShopItem>> candidates;
    if (shop) {
        for (const std::shared_ptr<Shop::IShopItem>& item : shop->Goods()) {
            if (item && item->CategoryId() == 2 && !(model && model->HasItem(*item))) {
                candidates.push_back(item);
            }
        }
    }
    if (!candidates.empty()) {
        std::shared_ptr<Shop::IShopItem> skin = candidates[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(candidates.size())))];
        const float r = engine::Random::Value();
        if (r < gameKeyReward.newHumanChance || IsFirstKeyReward()) {
            allRewards.push_back(RewardInfo{true, skin, 0});
        }
    }
    const GameKeyReward& g = gameKeyReward;
    const int steps = g.step > 0.0f ? static_cast<int>((g.endCoinsValue - g.beginCoinsValue) / g.step) : 0;
    while (allRewards.size() < static_cast<std::size_t>(CHEST_COUNT)) {
        const int k = engine::Random::RangeInclusive(0, std::max(steps, 0));
        allRewards.push_back(
            RewardInfo{false, nullptr, static_cast<int>(g.beginCoinsValue + g.step * static_cast<float>(k))});
    }
}

void GameKeyPopup::Deal(bool faceUp) {
    std::vector<engine::Ref<GameKeyRewardButton>> left = rewardButtons;
    for (std::size_t i = 0; i < allRewards.size() && !left.empty(); ++i) {
        const std::size_t pick =
            static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(left.size())));
        engine::Ref<GameKeyRewardButton> chest = left[pick];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
        if (!chest) {
            continue;
        }
        chest->SetReward(allRewards[i]);
        if (faceUp) {
            chest->ShowReward(false);
        } else {
            chest->HideReward(true);
        }
    }
}

void GameKeyPopup::OnMixAnimationEnded() {
    for (const engine::Ref<GameKeyRewardButton>& chest : activeButtons) {
        if (chest) {
            chest->SetEnabled(true);
        }
    }
}

void GameKeyPopup::OnChestRewarded(GameKeyRewardButton& chest) {
    const auto active =
        std::find(activeButtons.begin(), activeButtons.end(), engine::Ref<GameKeyRewardButton>(&chest));
    if (keysCount == 0 || allRewards.empty() || active == activeButtons.end()) {
        return;
    }
    std::size_t index =
        static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(allRewards.size())));
    if (keysCount == 1 && IsFirstKeyReward()) {
        // The first chest popup always gives its skin by the last key of the first set.
        for (std::size_t i = 0; i < allRewards.size(); ++i) {
            if (allRewards[i].isHuman) {
                index = i;
            }
        }
    }
    const RewardInfo prize = allRewards[index];
    chest.SetReward(prize);
    allRewards.erase(allRewards.begin() + static_cast<std::ptrdiff_t>(index));
    if (prize.isHuman && prize.shopItem) {
        // The won skin is owned and worn in one store commit.
        platform::KeyValueTransaction win;
        if (shop) {
            shop->Purchase(prize.shopItem, nullptr);
        }
        LogCharacterBuy(prize.shopItem->Name(), Message::CURRENCY_TYPE_KEY, Message::PLACEMENT_CHEAST_SCREEN);
        if (Profile::IUserProfileModel* model = ProfileModel()) {
            model->SetCurrentSkinId(prize.shopItem->InventoryId());
        }
    } else {
        std::function<void()> done;
        if (keysCount == 1) {
            done = [self = engine::Ref<GameKeyPopup>(this)] {
                if (self) {
                    self->CheckOnAvailable();
                }
            };
        }
        PopupManager::PayCoins(*this, prize.coinsCount, chest.CoinTransform(), nullptr, std::move(done));
    }
    chest.SetEnabled(false);
    chest.ShowReward(true);
    OnChestButton.Raise();
    activeButtons.erase(
        std::find(activeButtons.begin(), activeButtons.end(), engine::Ref<GameKeyRewardButton>(&chest)));
    SetKeyImage(keysCount - 1, false);
    --keysCount;
    if (keysCount == 0 && prize.isHuman) {
        CheckOnAvailable();
    }
}

void GameKeyPopup::CheckOnAvailable() {
    if (keysCount == 0) {
        for (const engine::Ref<GameKeyRewardButton>& chest : activeButtons) {
            if (chest) {
                chest->SetEnabled(false);
            }
        }
        nextButton->GetGameObject().SetActive(true);
        ShowMoreKeysOffer();
        for (const engine::Ref<GameIcon>& key : keysList) {
            key->GetGameObject().SetActive(false);
        }
        OnAllKeySpend.Raise();
        SetIsFirstKeyReward(false);
    } else if (keysCount == KEYS_PER_SET) {
        for (const engine::Ref<GameKeyRewardButton>& chest : activeButtons) {
            if (chest) {
                chest->SetEnabled(true);
            }
        }
        nextButton->GetGameObject().SetActive(false);
        moreKeysButton->GetGameObject().SetActive(false);
        for (int i = 0; i < KEYS_PER_SET; ++i) {
            keysList[static_cast<std::size_t>(i)]->GetGameObject().SetActive(true);
            SetKeyImage(i, true);
        }
    }
}

void GameKeyPopup::ShowMoreKeysOffer() {
    moreKeysButton->GetGameObject().SetActive(!allRewards.empty());
    const int left = ChestsLeft();
    if (left >= FIRST_OFFER_CHESTS) {
        Log(Message::OFFER_EXTRA_3_KEYS_SHOW);
    } else if (left >= 1) {
        Log(Message::OFFER_EXTRA_SECOND_3_KEYS_SHOW);
    }
}

void GameKeyPopup::OnMoreKeysClicked() {
    Shop::IRewardedVideoSource* videos = Shop::IRewardedVideoSource::Current();
    if (!videos || keysCount != 0) {
        return;
    }
    const bool first = ChestsLeft() >= FIRST_OFFER_CHESTS;
    const Shop::RewardedRequester who =
        first ? Shop::RewardedRequester::Of(moreKeysButton.Get()) : Shop::RewardedRequester();
    videos->ShowRewardedVideo(first ? Message::PLACEMENT_KEY : Message::PLACEMENT_KEY_SECOND, who,
                              [self = engine::Ref<GameKeyPopup>(this)](bool success) {
                                  if (!success || !self || self->keysCount != 0) {
                                      return;
                                  }
                                  Log(self->ChestsLeft() > 4 ? Message::OFFER_EXTRA_3_KEYS_DONE
                                                             : Message::OFFER_EXTRA_SECOND_3_KEYS_DONE);
                                  self->keysCount = KEYS_PER_SET;
                                  self->CheckOnAvailable();
                              });
}

void GameKeyPopup::OnNextClicked() {
    if (!IsHideAvailable()) {
        return;
    }
    const int left = ChestsLeft();
    if (left >= FIRST_OFFER_CHESTS) {
        Log(Message::OFFER_EXTRA_3_KEYS_SKIP);
    } else if (left >= 1) {
        Log(Message::OFFER_EXTRA_SECOND_3_KEYS_SKIP);
    }
    Hide();
}

void GameKeyPopup::SetKeyImage(int index, bool full) {
    if (index < 0 || index >= static_cast<int>(keysList.size())) {
        return;
    }
    keyFull[static_cast<std::size_t>(index)] = full;
    if (keysList[static_cast<std::size_t>(index)]) {
        keysList[static_cast<std::size_t>(index)]->SetColor(full ? KEY_FULL : KEY_EMPTY);
    }
}

bool GameKeyPopup::IsKeyFull(int index) const {
    return index >= 0 && index < static_cast<int>(keyFull.size()) && keyFull[static_cast<std::size_t>(index)];
}

void GameKeyPopup::OnDestroy() {
    BasePopup::OnDestroy();
    CloseShop(shop);
}
}
