#pragma once

#include "common/AnimationInfo.h"
#include "engine/core/Object.h"
#include "ui/BaseAnnouncer.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}
namespace engine::ui {
class CanvasGroup;
class Text;
}

namespace Ui {

/// A praise caption after a goal: one of its texts, popped in big, held for `delayForHide` seconds,
/// then faded out and removed. Its tweens are identified by the component.
class WinAnnouncer : public BaseAnnouncer {
public:
    /// Builds a caption drawing from `texts` under `parent`, fading over `fade` and staying
    /// `delayForHide` seconds.
    static WinAnnouncer& Create(engine::GameObject& parent, std::vector<std::string> texts,
                                const AnimationInfo& fade, float delayForHide);

    /// Base placement, then fully transparent.
    void Initialize(const engine::Vector2& screenPosition) override;
    /// Fades in with one of the texts and pops; hides by itself after `delayForHide` seconds.
    void Show(bool isImmediately) override;
    /// Stops its tweens, fades out and removes itself (at once when `isImmediately`).
    void Hide(bool isImmediately) override;

    /// The text shown.
    const engine::ui::Text* GetText() const { return text.Get(); }
    /// The group whose alpha fades.
    const engine::ui::CanvasGroup* GetCanvasGroup() const { return canvasGroup.Get(); }

protected:
    void OnDestroy() override;

private:
    std::vector<std::string> texts;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Text> text;
    AnimationInfo fadeAnimationInfo;
    float delayForHide = 2.0f;
};

}
