#pragma once

#include "ads/RewardInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class GameObject;
class Transform;
}
namespace engine::ui {
class Button;
class Text;
}

namespace Ui {

class SkinIcon;

/// One chest of the chest popup: closed, or face up with the prize it shows (coins or a skin). A press
/// raises `OnRewarded`; the popup decides what the chest holds.
class GameKeyRewardButton : public engine::Component {
public:
    /// Builds chest `name` (its button has the same name) of `size` under `parent`.
    static GameKeyRewardButton& Create(engine::GameObject& parent, const std::string& name, float size);

    /// Raised with the chest on every press of its interactive button.
    engine::Event<GameKeyRewardButton&> OnRewarded;

    /// Turns the chest face up with its prize; with `showEffect`, a burst and a looping glow.
    void ShowReward(bool showEffect);
    /// Turns the chest face down; with `withEffect`, a short burst.
    void HideReward(bool withEffect);
    /// The prize the chest shows from now on.
    void SetReward(const RewardInfo& value) { rewardInfo = value; }
    const RewardInfo& GetReward() const { return rewardInfo; }
    /// Whether the chest can be pressed.
    bool IsEnabled() const;
    void SetEnabled(bool value);
    /// Where the coins it pays start.
    engine::Transform* CoinTransform() const;
    /// True while the chest is face up.
    bool IsFaceUp() const { return faceUp; }

protected:
    void OnDestroy() override;

private:
    void ClearIdle();

    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::GameObject> defaultButtonAppear;
    engine::Ref<engine::GameObject> coinsReward;
    engine::Ref<engine::GameObject> humanReward;
    engine::Ref<engine::ui::Text> coinsCountText;
    engine::Ref<SkinIcon> humanImage;
    engine::Ref<engine::GameObject> idleEffect;
    engine::Connections connections;
    RewardInfo rewardInfo;
    float size = 250.0f;
    bool faceUp = false;
};

}
