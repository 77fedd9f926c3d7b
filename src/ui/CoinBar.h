#pragma once

#include "common/AnimationInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class RectTransform;
class Text;
}
class GameIcon;

namespace Ui {

struct UiSettings;

/// The coin counter at the top right: the wallet's coins beside a gold coin, the landing point of
/// flying coins. It slides sideways out of view on `Hide` and back on `Show` (both identified by
/// "show_hide_id", so a new request cancels the running one) and bounces when a coin lands.
class CoinBar : public engine::Component {
public:
    /// Identifier of the show and hide tweens.
    static constexpr const char* showHideId = "show_hide_id";

    /// Builds the bar under `parent` with the values of `settings`.
    static CoinBar& Create(engine::GameObject& parent, const UiSettings& settings);

    /// Slides the panel to its shown position.
    void Show();
    /// Slides the panel `xOffset` away from its shown position.
    void Hide();
    /// One flying coin has landed: the bar bounces to `endScale` and back, and the coin sparkles.
    void CoinCollected();

    /// World position of the coin icon (screen pixels for the UI).
    engine::Vector3 CoinPosition() const;
    /// Coins in the wallet.
    int CoinsCount() const;
    /// The number as shown.
    const engine::ui::Text* CoinText() const { return coinText.Get(); }
    /// The panel that slides.
    engine::ui::RectTransform* AnimationTransform() const { return animationTransform.Get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Refresh();
    void MoveTo(float x);
    void Sparkle();

    engine::Ref<engine::ui::RectTransform> animationTransform;
    engine::Ref<engine::ui::Text> coinText;
    engine::Ref<GameIcon> coinImage;
    engine::Ref<engine::GameObject> coinEffectTransform;
    float xOffset = 700.0f;
    AnimationInfo showHideAnimationInfo;
    float beginScale = 1.0f;
    float endScale = 1.2f;
    AnimationInfo bounceAnimationInfo;
    float beginXPosition = 0.0f;
    bool positionKnown = false;
    engine::Connections connections;
};

}
