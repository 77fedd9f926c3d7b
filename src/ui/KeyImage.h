#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class GameObject;
}
class GameIcon;

namespace Ui {

/// One key slot of the key bar: a key icon, gold when the key is held and a dark outline when not,
/// that scales in and out. It starts at scale 0; its tweens are identified by the component.
class KeyImage : public engine::Component {
public:
    /// Builds a slot of `size` units named `name` under `parent`.
    static KeyImage& Create(engine::GameObject& parent, const std::string& name, float size);

    /// Scales the icon to 1 over `time` seconds.
    void Show(float time);
    /// Scales the icon to 0 over `time` seconds.
    void Hide(float time);
    /// The same after `delay` seconds.
    void Hide(float delay, float time);

    /// Shows the held (true) or the empty key.
    void SetFull(bool value);
    bool IsFull() const { return full; }
    /// Easing of the scales.
    void SetScaleAnimationInfo(const engine::AnimationCurve& value) { scaleAnimationInfo = value; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ScaleTo(float scale, float time, float delay);

    engine::Ref<GameIcon> image;
    engine::AnimationCurve scaleAnimationInfo = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    bool full = false;
};

}
