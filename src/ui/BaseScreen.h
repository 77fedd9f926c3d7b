#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "ui/ScreenType.h"

#include <any>
#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {
class Button;
}

namespace Ui {

class BaseAnimation;
struct UiSettings;

/// Base of every full-screen view. A screen is built for one showing and destroyed when hidden: its
/// object starts inactive, `Show` activates it (the concrete screen's creation step runs then, before
/// the payload is stored), plays its show animations and blocks touch input until the longest has
/// finished; `Hide` plays the hide animations, then gives input back, destroys the screen and calls
/// back. Every delayed step is a tween identified by the screen, so a new `Hide` or the screen's
/// destruction cancels the pending ones.
class BaseScreen : public engine::Component {
public:
    /// The type this screen answers to.
    ScreenType GetScreenType() const { return screenType; }
    void SetScreenType(ScreenType value) { screenType = value; }

    /// Blocks input, activates the screen, stores `screenInfo`, starts every show animation and gives
    /// input back when the longest has played (at once when all are of zero length).
    virtual void Show(std::any screenInfo);
    /// Cancels pending steps, blocks input, starts every hide animation and, when the longest has
    /// played (at once when all are of zero length), gives input back, destroys the screen and calls
    /// `onComplete` (may be empty).
    virtual void Hide(std::function<void()> onComplete);

    /// The button the back key (Escape, a phone's back) presses on this screen, or nullptr.
    virtual engine::ui::Button* BackButton() const { return nullptr; }
    /// The button the confirm key (Enter) presses on this screen, or nullptr.
    virtual engine::ui::Button* PrimaryButton() const { return nullptr; }

    /// Adds `animation` to the ones played on show and hide, in the order added.
    void AddAnimation(BaseAnimation& animation);
    /// The animations played on show and hide.
    const std::vector<engine::Ref<BaseAnimation>>& Animations() const { return animations; }
    /// Editing aid: the animations become every animation found on the screen and its children.
    void FILL_ANIMATION_DEBUG();

    /// The designers' values the screen builds itself with (the defaults until set); set before `Show`.
    void SetUiSettings(std::shared_ptr<const UiSettings> value) { uiSettings = std::move(value); }
    const UiSettings& GetUiSettings() const;

    /// Whether `Show` blocks input while its animations play (default true).
    void SetIsNeedDisableTouchOnShow(bool value) { isNeedDisableTouchOnShow = value; }
    /// Whether `Hide` blocks input while its animations play (default true).
    void SetIsNeedDisableTouchOnHide(bool value) { isNeedDisableTouchOnHide = value; }

protected:
    /// Kills every tween identified by the screen.
    void OnDestroy() override;
    /// Gives back the input hold of this screen.
    void ReleaseInput() const;

    std::any currentScreenInfo;

private:
    ScreenType screenType = ScreenType::None;
    std::shared_ptr<const UiSettings> uiSettings;
    std::vector<engine::Ref<BaseAnimation>> animations;
    bool isNeedDisableTouchOnShow = true;
    bool isNeedDisableTouchOnHide = true;
};

}
