#pragma once

#include "common/AnimationInfo.h"
#include "engine/core/Component.h"

namespace Ui {

/// Makes a button pulse to draw the eye: after `Delay()` seconds it grows to `EndScale()` on every
/// axis, shrinks back to `BeginScale()`, and starts over, each half over `GetAnimationInfo()`. The
/// pulse runs on game time (it stands still while the time scale is 0) and its tweens are identified
/// by the component. Templates name it "LoopScaleButtonAnimation" with "beginOnStart", "beginScale",
/// "endScale", "animationInfo" {"duration", "curve"} and "delay".
class LoopScaleButtonAnimation : public engine::Component {
public:
    /// Starts the pulse over, beginning with the delay (a running pulse is dropped first).
    void StartAnimation();
    /// Stops the pulse and leaves the scale where it is. Called before the first frame it also
    /// cancels the pulse that `BeginOnStart()` would start, so a scale-in can own the button first.
    void StopAnimation();
    /// True while a pulse (its delay included) is running.
    bool IsAnimating() const;

    /// Whether the pulse starts on the component's first frame.
    bool BeginOnStart() const { return beginOnStart; }
    void SetBeginOnStart(bool value) { beginOnStart = value; }
    /// The resting scale a pulse shrinks back to.
    float BeginScale() const { return beginScale; }
    void SetBeginScale(float value) { beginScale = value; }
    /// The scale at the top of a pulse.
    float EndScale() const { return endScale; }
    void SetEndScale(float value) { endScale = value; }
    /// Duration and easing of each half of a pulse.
    const AnimationInfo& GetAnimationInfo() const { return animationInfo; }
    void SetAnimationInfo(const AnimationInfo& value) { animationInfo = value; }
    /// Seconds before every pulse.
    float Delay() const { return delay; }
    void SetDelay(float value) { delay = value; }

    /// Reads the template fields listed above into `a`.
    static void ReadFields(LoopScaleButtonAnimation& a, engine::FieldReader& r);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool beginOnStart = true;
    float beginScale = 1.0f;
    float endScale = 1.2f;
    AnimationInfo animationInfo;
    float delay = 0.3f;
    bool takenOver = false;
};

}
