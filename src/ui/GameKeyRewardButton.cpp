/*
 * Builds one chest out of three stacked faces, closed, coins and skin, and switches between them.
 * `ShowReward` and `HideReward` leave one face active, chosen from the stored `rewardInfo`, so
 * `SetReward` has to come before `ShowReward`. A press only raises `OnRewarded`; the listener sets
 * the prize and turns the chest.
 */
#include "ui/GameKeyRewardButton.h"

#include "common/GameWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "shop/IShopItem.h"
#include "ui/PopupStyle.h"
#include "ui/SkinIcon.h"

#include <fmt/format.h>

namespace Ui {

using engine::Vector2;
using engine::ui::Color;
using engine::ui::UiFactory;

namespace {

const Color COIN_GLOW = Color::Hex(0xffd54a);
const Color SKIN_GLOW = Color::Hex(0x7ee0ff);

}

GameKeyRewardButton& GameKeyRewardButton::Create(engine::GameObject& parent, const std::string& name,
                                                 float size) {
    engine::GameObject& root = UiFactory::Element(parent, name, Vector2(size, size));
    engine::ui::Image& back = UiFactory::Panel(root, "Back", Vector2(size, size), Color::Hex(0x3b4f7a));
    back.SetCornerRadius(size * 0.16f);
    engine::ui::Button& button = root.AddComponent<engine::ui::Button>();
    GameKeyRewardButton& chest = root.AddComponent<GameKeyRewardButton>();
    chest.button = &button;
    chest.size = size;

    engine::GameObject& closed = UiFactory::Element(root, "Closed", Vector2(size, size));
    // Inner sizes are fractions of `size`, so the chest scales as a whole: at 250 this icon is 200
    // and the coin below 125.
    GameWidgets::IconElement(closed, "ChestIcon", GameIconType::Chest, size * 0.8f);
    chest.defaultButtonAppear = &closed;

    engine::GameObject& coins = UiFactory::Element(root, "Coins", Vector2(size, size));
    GameWidgets::IconElement(coins, "CoinIcon", GameIconType::Coin, size * 0.5f)
        .GetTransform()
        .SetLocalPosition(engine::Vector3(0.0f, size * 0.12f, 0.0f));
    engine::ui::Text& count =
        UiFactory::Label(coins, "CoinsCount", "", size * 0.26f, Vector2(size, size * 0.34f));
    count.GetTransform().SetLocalPosition(engine::Vector3(0.0f, -size * 0.3f, 0.0f));
    chest.coinsReward = &coins;
    chest.coinsCountText = &count;

    engine::GameObject& human = UiFactory::Element(root, "Human", Vector2(size, size));
    SkinIcon& icon = SkinIcon::Create(human, "HumanIcon", size * 0.6f);
    icon.GetTransform().SetLocalPosition(engine::Vector3(0.0f, size * 0.1f, 0.0f));
    chest.humanReward = &human;
    chest.humanImage = &icon;

    // The chest passes itself along, so one handler can serve the whole grid and still tell which
    // was pressed.
    chest.connections += button.OnClick.Subscribe([self = &chest] { self->OnRewarded.Raise(*self); });
    // Runs after the faces are assigned, since it skips the missing ones; before it, all three are
    // active at once.
    chest.HideReward(false);
    return chest;
}

void GameKeyRewardButton::ShowReward(bool showEffect) {
    faceUp = true;
    if (defaultButtonAppear) {
        defaultButtonAppear->SetActive(false);
    }
    // Picks the face: a skin prize draws its shop item, and otherwise the coin count is written.
    const bool human = rewardInfo.isHuman;
    if (humanReward) {
        humanReward->SetActive(human);
    }
    if (coinsReward) {
        coinsReward->SetActive(!human);
    }
    if (human && humanImage) {
        humanImage->Draw(rewardInfo.shopItem);
    }
    if (!human && coinsCountText) {
        coinsCountText->SetText(fmt::format("{}", rewardInfo.coinsCount));
    }
    if (showEffect) {
        const Color color = human ? SKIN_GLOW : COIN_GLOW;
        PopupStyle::Burst(GetGameObject(), color, 3.0f, size * 1.1f);
        // `idleEffect` remembers a single glow, so the old one goes first; otherwise a second call
        // would leave it behind with nothing to remove it.
        ClearIdle();
        idleEffect = &PopupStyle::Glow(GetGameObject(), color, size * 0.9f);
    }
}

void GameKeyRewardButton::HideReward(bool withEffect) {
    faceUp = false;
    // The glow belongs to a revealed prize and must not stay on a closed chest.
    ClearIdle();
    if (humanReward) {
        humanReward->SetActive(false);
    }
    if (coinsReward) {
        coinsReward->SetActive(false);
    }
    if (defaultButtonAppear) {
        defaultButtonAppear->SetActive(true);
    }
    if (withEffect) {
        PopupStyle::Burst(GetGameObject(), Color::Hex(0xffd54a), 1.0f, size * 0.9f);
    }
}

bool GameKeyRewardButton::IsEnabled() const {
    // A chest without its button counts as disabled.
    return button && button->Interactable();
}

void GameKeyRewardButton::SetEnabled(bool value) {
    if (button) {
        button->SetInteractable(value);
    }
}

engine::Transform* GameKeyRewardButton::CoinTransform() const {
    // Coins start from the chest itself, whichever face is active.
    return &GetTransform();
}

void GameKeyRewardButton::ClearIdle() {
    if (idleEffect) {
        engine::GameObject::Destroy(*idleEffect);
        // Cleared so that the next call does not destroy the same object again.
        idleEffect = nullptr;
    }
}

void GameKeyRewardButton::OnDestroy() {
    connections.Clear();
}

}
