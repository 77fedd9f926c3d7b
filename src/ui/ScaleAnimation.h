#pragma once

#include "engine/core/Object.h"
#include "ui/BaseAnimation.h"

namespace Ui {

class LoopScaleButtonAnimation;

/// Scales its element in on show and out on hide, on every axis. A pulse
/// (`LoopScaleButtonAnimation`) on the same object is held still while the element scales in, starts
/// when the scale-in completes, and stops again on hide. Templates name it "ScaleAnimation" with the
/// shared fields and "setInBegin", "beginScale", "endScale".
class ScaleAnimation : public BaseAnimation {
public:
    /// Stops the pulse; with `SetInBegin()`, jumps to `BeginScale()`; then scales to `EndScale()` and,
    /// when that completes, starts the pulse.
    void Show() override;
    /// Stops the pulse; scales to `BeginScale()`.
    void Hide() override;

    /// Whether the show first jumps to the begin scale.
    bool SetInBegin() const { return setInBegin; }
    void SetSetInBegin(bool value) { setInBegin = value; }
    /// The hidden scale.
    float BeginScale() const { return beginScale; }
    void SetBeginScale(float value) { beginScale = value; }
    /// The shown scale.
    float EndScale() const { return endScale; }
    void SetEndScale(float value) { endScale = value; }

    /// Reads the template fields listed above into `a`.
    static void ReadFields(ScaleAnimation& a, engine::FieldReader& r);

protected:
    void Awake() override;

private:
    void StopPulse();

    bool setInBegin = false;
    float beginScale = 0.0f;
    float endScale = 1.0f;
    engine::Ref<LoopScaleButtonAnimation> pulse;
};

}
