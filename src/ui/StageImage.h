#pragma once

#include "common/AnimationInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace Ui {

/// One circle of the stage bar: an inner disc that grows to half size for the stage being played and
/// to full size for a stage passed. Its tweens are identified by the component.
class StageImage : public engine::Component {
public:
    /// Builds a circle of `diameter` units named `name` under `parent`.
    static StageImage& Create(engine::GameObject& parent, const std::string& name, float diameter);

    /// Grows the disc to `FilledScale()`.
    void Fill();
    /// Grows the disc to `HalfFilledScale()`.
    void HalfFill();
    /// Empties the disc at once.
    void Reset();

    /// The inner disc.
    engine::GameObject* FilledImage() const { return filledImage.Get(); }
    void SetFilledImage(engine::GameObject* value) { filledImage = value; }
    /// Disc scales of a current and of a passed stage.
    float HalfFilledScale() const { return halfFilledScale; }
    float FilledScale() const { return filledScale; }
    void SetScales(float half, float full) {
        halfFilledScale = half;
        filledScale = full;
    }
    /// Duration and easing of the two fills.
    void SetAnimationInfos(const AnimationInfo& half, const AnimationInfo& full) {
        halfFilledScaleAnimationInfo = half;
        filledScaleAnimationInfo = full;
    }
    /// The disc's scale now.
    float DiscScale() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ScaleTo(float scale, const AnimationInfo& info);

    engine::Ref<engine::GameObject> filledImage;
    float halfFilledScale = 0.5f;
    float filledScale = 1.0f;
    AnimationInfo halfFilledScaleAnimationInfo;
    AnimationInfo filledScaleAnimationInfo;
};

}
