#pragma once

#include "common/AnimationInfo.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "ui/BaseAnnouncer.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class CanvasGroup;
class Text;
}

namespace Ui {

/// A coin amount ("+15") that fades in over a point of the world, rises and fades out, then removes
/// itself. Its tweens are identified by the component.
class BonusGoalAnnouncer : public BaseAnnouncer {
public:
    /// Builds a caption under `parent`.
    static BonusGoalAnnouncer& Create(engine::GameObject& parent);

    /// The text becomes "+" and `count`.
    void SetCoinsCount(int count);
    /// Base placement at `screenPosition` + `beginOffset`, then fully transparent.
    void Initialize(const engine::Vector2& screenPosition) override;
    /// Fades in, rises after `delayForMove`, hides by itself after `delayForHide`.
    void Show(bool isImmediately) override;
    /// Stops its tweens, fades out and removes itself (the fade completed at once when
    /// `isImmediately`).
    void Hide(bool isImmediately) override;

    const engine::ui::Text* CoinsText() const { return coinsText.Get(); }

protected:
    void OnDestroy() override;

private:
    engine::Vector2 beginOffset{0.0f, 60.0f};
    AnimationInfo unfadeAnimationInfo;
    AnimationInfo fadeAnimationInfo;
    AnimationInfo moveAnimationInfo;
    float delayForHide = 1.2f;
    float delayForMove = 0.2f;
    float yOffset = 160.0f;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Text> coinsText;
};

}
