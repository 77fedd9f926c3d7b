#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"
#include "ui/BaseScreen.h"
#include "ui/CoinAnimationInfo.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Text;
}

namespace Ui {

/// The screen of a won level: "LEVEL n" with the cup, the coins won, and the next-level button. The
/// button pays the coins out: they fly into the coin bar one by one while the number on screen
/// counts down, and when the last has landed `OnNextLevel` moves the game on.
class EndScreen : public BaseScreen {
public:
    /// The payout's last coin has landed and its after-delay has passed.
    static inline engine::StaticEvent<EndScreen> OnNextLevel;

    /// Base show; an `EndScreenInfo` payload sets the coins to pay.
    void Show(std::any screenInfo) override;

    /// The coins to pay.
    int RewardedCoinsCount() const { return rewardedCoinsCount; }
    /// The number on screen during the payout.
    int ScreenReward() const { return screenReward; }
    const engine::ui::Text* LevelText() const { return levelText.Get(); }
    const engine::ui::Text* CoinsRewardText() const { return coinsRewardText.Get(); }
    /// The next-level button ("NextLevelButton").
    engine::ui::Button* NextLevelButton() const { return nextLevelButton.Get(); }
    /// The payout's settings (the coins start at the reward's coin icon).
    const CoinAnimationInfo& GetCoinAnimationInfo() const { return coinAnimationInfo; }

    /// The confirm key: next level.
    engine::ui::Button* PrimaryButton() const override { return nextLevelButton.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Builds the shared layout; a bonus screen gives its own title.
    void BuildLayout(const std::string& title);
    /// The payout of `rewardedCoinsCount`.
    void StartCoinAnimation();
    /// Shows `value` as the reward.
    void ShowReward(int value);
    /// Next-level pressed.
    virtual void NextLevelClicked();

    int rewardedCoinsCount = 0;
    int screenReward = 0;
    CoinAnimationInfo coinAnimationInfo;
    engine::Ref<engine::ui::Text> levelText;
    engine::Ref<engine::ui::Text> coinsRewardText;
    engine::Ref<engine::ui::Button> nextLevelButton;
    engine::Ref<engine::GameObject> cup;
    engine::Connections connections;
    /// True once the payout has started (a level is paid once).
    bool paying = false;

private:
    void StartIdleEffects();

    engine::Ref<engine::GameObject> idleEffectTransform;
    engine::Ref<engine::GameObject> coinIdleEffectTransform;
};

}
