#pragma once

#include "common/UiAnimationInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Tween.h"

#include <vector>

namespace engine {
class FieldReader;
}

namespace Ui {

/// Base of the show and hide motions of screens and popups. The owner starts every animation's
/// `Show()` or `Hide()` and waits for the longest `ShowTime()` or `HideTime()` before it gives input
/// back or destroys itself. Every tween of the family runs on unscaled time (it plays on while the
/// game's time scale is 0) and is identified by the component, which kills them when destroyed.
class BaseAnimation : public engine::Component {
public:
    /// Seconds the owner waits after `Show()`: delay plus duration of the show settings, or 0 when
    /// `UseShow()` is off (the motion still plays).
    float ShowTime() const;
    /// Seconds the owner waits after `Hide()`: delay plus duration of `HideUiAnimationInfo()`, or 0
    /// when `UseHide()` is off (the motion still plays).
    float HideTime() const;

    /// Starts every live animation's show; returns the longest `ShowTime()` (0 for none).
    static float ShowAll(const std::vector<engine::Ref<BaseAnimation>>& animations);
    /// Starts every live animation's hide; returns the longest `HideTime()` (0 for none).
    static float HideAll(const std::vector<engine::Ref<BaseAnimation>>& animations);

    /// Starts the show motion (the base does nothing).
    virtual void Show();
    /// Starts the hide motion. The base kills the component's tweens when `UseHide()` is on (cutting a
    /// show still running); each member then starts its hide tween whatever `UseHide()` says.
    virtual void Hide();

    /// Whether the owner waits for the show.
    bool UseShow() const { return useShow; }
    void SetUseShow(bool value) { useShow = value; }
    /// Whether the owner waits for the hide, and whether a hide cuts a running show.
    bool UseHide() const { return useHide; }
    void SetUseHide(bool value) { useHide = value; }
    /// When on, the hide uses the show settings.
    bool UseAsShow() const { return useAsShow; }
    void SetUseAsShow(bool value) { useAsShow = value; }
    /// Delay, easing and duration of the show.
    void SetShowUiAnimationInfo(const UiAnimationInfo& value) { showUiAnimationInfo = value; }
    /// Delay, easing and duration of the hide (unused while `UseAsShow()` is on).
    void SetHideUiAnimationInfo(const UiAnimationInfo& value) { hideUiAnimationInfo = value; }

protected:
    BaseAnimation() = default;

    /// The settings of the show.
    const UiAnimationInfo& ShowUiAnimationInfo() const { return showUiAnimationInfo; }
    /// The settings of the hide: the show settings when `UseAsShow()`, else its own.
    const UiAnimationInfo& HideUiAnimationInfo() const;
    /// Applies the delay, the easing and the component's identifier of `info` to `tween`, and puts it
    /// on unscaled time. Returns the tween for chaining.
    engine::Tween SetInfo(const engine::Tween& tween, const UiAnimationInfo& info) const;

    /// Kills the component's tweens.
    void OnDestroy() override;

    /// Reads the fields every member shares ("useShow", "showUiAnimationInfo", "useHide", "useAsShow",
    /// "hideUiAnimationInfo") for the members' template readers.
    static void ReadBaseFields(BaseAnimation& animation, engine::FieldReader& reader);

private:
    bool useShow = true;
    UiAnimationInfo showUiAnimationInfo;
    bool useHide = true;
    bool useAsShow = false;
    UiAnimationInfo hideUiAnimationInfo;
};

}
