/*
 * Creates screen roots and captions and equips elements with their entrance animations. SlideIn,
 * PopIn and FadeIn follow one path: add an animation component, set its start state and its timing
 * through Info, then hand it to the screen with AddAnimation. SlideIn and PopIn also move the
 * element to its hidden state at once, so call them after the element has its final layout.
 */
#include "ui/ScreenStyle.h"

#include "common/UiAnimationInfo.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "ui/BaseScreen.h"
#include "ui/FadeAnimation.h"
#include "ui/LocalMoveAnimation.h"
#include "ui/ScaleAnimation.h"

#include <vector>

namespace Ui {

namespace {

UiAnimationInfo Info(float duration, float delay, const engine::AnimationCurve& curve) {
    UiAnimationInfo info;
    info.delay = delay;
    info.duration = duration;
    info.curve = curve;
    return info;
}

}

engine::AnimationCurve ScreenStyle::EaseOut() {
    return engine::AnimationCurve(
        std::vector<engine::Keyframe>{{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
}

engine::AnimationCurve ScreenStyle::Overshoot() {
    // The middle key puts the peak of 1.08 at 0.7 of the time: a pop of 0.5 s from scale 0 to 1 is
    // largest at 0.35 s, then settles back to 1.
    return engine::AnimationCurve(std::vector<engine::Keyframe>{
        {0.0f, 0.0f, 3.0f, 3.0f}, {0.7f, 1.08f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
}

engine::GameObject& ScreenStyle::Root(engine::GameObject& parent, const std::string& name) {
    engine::GameObject& root =
        engine::ui::UiFactory::Element(parent, name, engine::Vector2(1080.0f, 1920.0f));
    engine::ui::RectTransform::Of(root).Stretch();
    return root;
}

engine::ui::Text& ScreenStyle::Caption(engine::GameObject& parent, const std::string& name,
                                       const std::string& text, float size, float y, float width) {
    // Box, auto-size value and shadow all follow the font size: a size of 72 gives a box 108 high,
    // an auto-size value of 36 and a shadow 5.76 units down.
    engine::ui::Text& label =
        engine::ui::UiFactory::Label(parent, name, text, size, engine::Vector2(width, size * 1.5f));
    engine::ui::RectTransform::Of(label.GetGameObject()).SetAnchoredPosition(engine::Vector2(0.0f, y));
    label.SetAutoSize(true, size * 0.5f);
    label.SetShadow(engine::Vector2(0.0f, -size * 0.08f), engine::ui::Color::Hex(0x000000, 0.35f));
    return label;
}

void ScreenStyle::SlideIn(BaseScreen& screen, engine::GameObject& element, const engine::Vector2& offset,
                          float duration, float delay) {
    auto& move = element.AddComponent<LocalMoveAnimation>();
    move.SetOffset(offset);
    move.SetSetInBegin(true);
    move.SetUseAsShow(true);
    move.SetShowUiAnimationInfo(Info(duration, delay, EaseOut()));
    // Placed out of view at once, so the first drawn frame does not flash the shown layout.
    auto& rect = engine::ui::RectTransform::Of(element);
    // Read before the element moves: one laid out at (0, 420) with an offset of (0, 600) waits at
    // (0, 1020). Setting the anchored position after this call would undo that.
    const engine::Vector2 shown = rect.AnchoredPosition();
    rect.SetAnchoredPosition(shown + offset);
    screen.AddAnimation(move);
}

void ScreenStyle::PopIn(BaseScreen& screen, engine::GameObject& element, float duration, float delay) {
    auto& scale = element.AddComponent<ScaleAnimation>();
    scale.SetSetInBegin(true);
    scale.SetBeginScale(0.0f);
    scale.SetEndScale(1.0f);
    scale.SetShowUiAnimationInfo(Info(duration, delay, Overshoot()));
    // Leaves faster than it came, with no delay and no overshoot: a pop of 0.5 s hides in 0.35 s.
    scale.SetHideUiAnimationInfo(Info(duration * 0.7f, 0.0f, EaseOut()));
    // SetInBegin acts only once Show runs. Until then this zero scale keeps the element from being
    // drawn at full size.
    element.GetTransform().SetLocalScale(engine::Vector3(0.0f));
    screen.AddAnimation(scale);
}

void ScreenStyle::FadeIn(BaseScreen& screen, engine::GameObject& element, float duration, float alpha) {
    auto& fade = element.AddComponent<FadeAnimation>();
    fade.SetSetInBegin(true);
    fade.SetBeginAlpha(0.0f);
    fade.SetEndAlpha(alpha);
    fade.SetUseAsShow(true);
    fade.SetShowUiAnimationInfo(Info(duration, 0.0f, EaseOut()));
    screen.AddAnimation(fade);
}

}
