#pragma once

#include "ui/BaseAnimation.h"

#include <vector>

namespace engine::ui {
class Graphic;
}

namespace Ui {

/// Fades the graphics of its own object (image, text, icon) in on show and out on hide. The graphics
/// are collected when the component wakes (or at its first show or hide, if that comes first).
/// Templates name it "FadeAnimation" with the shared fields and "setInBegin", "beginAlpha",
/// "endAlpha" (alphas in 0..1).
class FadeAnimation : public BaseAnimation {
public:
    /// With `SetInBegin()`, jumps every graphic to `BeginAlpha()`; then fades each to `EndAlpha()`.
    void Show() override;
    /// Fades every graphic to `BeginAlpha()`.
    void Hide() override;

    /// Whether the show first jumps to the begin alpha.
    bool SetInBegin() const { return setInBegin; }
    void SetSetInBegin(bool value) { setInBegin = value; }
    /// The hidden alpha.
    float BeginAlpha() const { return beginAlpha; }
    void SetBeginAlpha(float value) { beginAlpha = value; }
    /// The shown alpha.
    float EndAlpha() const { return endAlpha; }
    void SetEndAlpha(float value) { endAlpha = value; }

    /// Reads the template fields listed above into `a`.
    static void ReadFields(FadeAnimation& a, engine::FieldReader& r);

protected:
    void Awake() override;

private:
    void Collect();
    void FadeTo(float alpha, const UiAnimationInfo& info);

    bool setInBegin = false;
    float beginAlpha = 0.0f;
    float endAlpha = 1.0f;
    bool collected = false;
    std::vector<engine::Ref<engine::ui::Graphic>> graphics;
};

}
