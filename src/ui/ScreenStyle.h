#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/MathUtil.h"

#include <string>

namespace engine {
class GameObject;
}
namespace engine::ui {
class Text;
}

namespace Ui {

class BaseScreen;

/// The screens' shared look and motion: a full-screen root, big captions, and the show and hide
/// animations every element joins (slide, pop, fade), registered with the screen so it waits for them.
class ScreenStyle {
public:
    /// A full-screen element named `name` under `parent`, for a screen's root.
    static engine::GameObject& Root(engine::GameObject& parent, const std::string& name);
    /// A big caption centred `y` units above the middle of `parent`.
    static engine::ui::Text& Caption(engine::GameObject& parent, const std::string& name,
                                     const std::string& text, float size, float y, float width = 980.0f);
    /// Slides `element` in from `offset` away and back out there, over `duration` after `delay`.
    static void SlideIn(BaseScreen& screen, engine::GameObject& element, const engine::Vector2& offset,
                        float duration, float delay = 0.0f);
    /// Scales `element` in from 0 with a small overshoot and back out, over `duration` after `delay`.
    static void PopIn(BaseScreen& screen, engine::GameObject& element, float duration, float delay = 0.0f);
    /// Fades the graphics of `element` in from 0 to `alpha` and back out.
    static void FadeIn(BaseScreen& screen, engine::GameObject& element, float duration, float alpha = 1.0f);
    /// A smooth ease-out from 0 to 1.
    static engine::AnimationCurve EaseOut();
    /// An ease-out that overshoots a little before settling at 1 (pops).
    static engine::AnimationCurve Overshoot();
};

}
