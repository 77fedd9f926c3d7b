#pragma once

#include "common/AnimationInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Tween.h"
#include "engine/ui/UiTypes.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
class RectTransform;
}

namespace Ui {

struct UiSettings;

/// The tutorial hand: presses, swipes down and lifts, again and again, until the player first drags.
/// On the first two levels it starts at once, later only after `delayForStart` seconds. Every tween
/// and pending cycle is identified by the component; after the first drag it never returns.
class TutorialAnimation : public engine::Component {
public:
    /// Builds the hand, resting at `position` from the centre of `parent`, with the values of
    /// `settings`.
    static TutorialAnimation& Create(engine::GameObject& parent, const UiSettings& settings,
                                     const engine::Vector2& position);

    /// Any drag of the kick input: stops the hand for good.
    void BezieControll_OnBallDrag();

    /// True once the hand has been started (at once or after its delay).
    bool IsAnimationStarted() const { return isAnimationStarted; }
    /// True while the hand image is shown.
    bool IsHandShown() const;
    /// The hand image.
    engine::ui::Image* TutorialImage() const { return tutorialImage.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void TryStart();
    void Cycle();
    void SetHandShown(bool shown);
    engine::Tween FadeHand(float alpha);

    engine::Ref<engine::ui::Image> tutorialImage;
    float delayForStart = 4.0f;
    float delayBetweenAnimations = 0.6f;
    float downScale = 0.85f;
    AnimationInfo downScaleAnimationInfo;
    float yAnimationDistance = 280.0f;
    AnimationInfo distanceAnimationInfo;
    float endScale = 1.0f;
    AnimationInfo endScaleAnimationInfo;
    engine::ui::Color color;
    engine::Vector2 rest{0.0f};
    bool isAnimationStarted = false;
    bool isStarted = false;
    bool stopped = false;
    engine::Connections connections;
};

}
