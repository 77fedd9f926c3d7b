/*
 * Builds a pointing hand out of rounded rectangles and runs it through a repeating press, downward
 * swipe and lift. `Create` assembles the graphics and copies the settings, `Start` takes the base
 * colour and lets `TryStart` choose between an immediate and a delayed first `Cycle`, and each
 * finished `Cycle` starts the next. The delay and the sequence carry the component as their tween
 * id, so one `Kill` ends whichever is pending. The `stopped` flag, set by the first drag, keeps
 * later calls from starting it again.
 */
#include "ui/TutorialAnimation.h"

#include "ball/BezieControll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tweens.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTweens.h"
#include "levels/Level.h"
#include "ui/ILevelProgress.h"
#include "ui/UiSettings.h"

namespace Ui {

namespace {

// Levels completed before the hand waits for its delay.
constexpr int LEVELS_WITH_IMMEDIATE_HAND = 2;
constexpr float HAND_FADE_SECONDS = 0.3f;

}

TutorialAnimation& TutorialAnimation::Create(engine::GameObject& parent, const UiSettings& settings,
                                             const engine::Vector2& position) {
    using engine::ui::Color;
    engine::GameObject& hand =
        engine::ui::UiFactory::Element(parent, "TutorialHand", engine::Vector2(150.0f, 190.0f));
    engine::ui::RectTransform::Of(hand).SetAnchoredPosition(position);
    // A white hand with a dark outline: the outlines are shapes of their own behind the white ones, not
    // borders, so the whole hand fades evenly (a border keeps its colour while its face fades).
    const auto part = [&hand](const std::string& name, const engine::Vector2& size, const engine::Vector2& at,
                              float radius, Color colour) -> engine::ui::Image& {
        engine::GameObject& element = engine::ui::UiFactory::Element(hand, name, size);
        engine::ui::RectTransform::Of(element).SetAnchoredPosition(at);
        engine::ui::Image& image = element.AddComponent<engine::ui::Image>();
        image.SetShape(engine::ui::Image::Shape::RoundedRect);
        image.SetCornerRadius(radius);
        image.SetColor(colour);
        image.SetRaycastTarget(false);
        return image;
    };
    // Each outline is 16 units larger than its white face both ways (150 by 190 against 134 by
    // 174), which leaves a rim of 8 units; the corner radii differ by the same 8 (60 and 52, 28
    // and 20). Keep these differences when resizing a part, or the rim becomes uneven.
    const Color outline = Color::Hex(0x1d2a3a);
    const engine::Vector2 fingerAt(-30.0f, 120.0f);
    part("PalmOutline", engine::Vector2(150.0f, 190.0f), engine::Vector2(0.0f), 60.0f, outline)
        .SetShadow(engine::Vector2(6.0f, -10.0f), 14.0f, Color::Hex(0x000000, 0.3f));
    // Both outlines are created before either white face, so the palm covers the finger's outline
    // where they overlap and the two read as one hand.
    part("FingerOutline", engine::Vector2(56.0f, 150.0f), fingerAt, 28.0f, outline);
    engine::ui::Image& palm =
        part("Palm", engine::Vector2(134.0f, 174.0f), engine::Vector2(0.0f), 52.0f, Color::Hex(0xffffff));
    // The pointing finger above the palm.
    part("Finger", engine::Vector2(40.0f, 134.0f), fingerAt, 20.0f, Color::Hex(0xffffff));
    // Added after the shapes, so that `SetHandShown` finds every graphic of the hand whenever the
    // component calls it.
    TutorialAnimation& tutorial = hand.AddComponent<TutorialAnimation>();
    tutorial.tutorialImage = &palm;
    tutorial.delayForStart = settings.tutorialDelayForStart;
    tutorial.delayBetweenAnimations = settings.tutorialDelayBetweenAnimations;
    tutorial.downScale = settings.tutorialDownScale;
    tutorial.downScaleAnimationInfo = settings.tutorialDownScaleAnimationInfo;
    tutorial.yAnimationDistance = settings.tutorialYAnimationDistance;
    tutorial.distanceAnimationInfo = settings.tutorialDistanceAnimationInfo;
    tutorial.endScale = settings.tutorialEndScale;
    tutorial.endScaleAnimationInfo = settings.tutorialEndScaleAnimationInfo;
    tutorial.SetHandShown(false);
    return tutorial;
}

void TutorialAnimation::Awake() {
    // Subscribed here and not in `Start`, so a drag that comes before `Start` already sets
    // `stopped` and `TryStart` then does nothing.
    connections +=
        BezieControll::OnBallDrag.Subscribe([this](bool, const auto&) { BezieControll_OnBallDrag(); });
    SetHandShown(false);
}

void TutorialAnimation::Start() {
    isStarted = true;
    if (tutorialImage) {
        color = tutorialImage->GetColor();
        // Each cycle begins from this colour, fully transparent, so the hand fades in from
        // nothing.
        color.a = 0.0f;
    }
    TryStart();
}

void TutorialAnimation::TryStart() {
    const ILevelProgress* progress = ILevelProgress::Current();
    if (stopped || !engine::Camera::Main() || !progress || !progress->CurrentBall()) {
        return;
    }
    // The resting place is read once, before any tween moves the hand; each swipe is measured from
    // it, so repeated cycles do not drift.
    rest = engine::ui::RectTransform::Of(GetGameObject()).AnchoredPosition();
    // With 0 or 1 completed levels the hand starts at once; with 2 or more it waits for
    // `delayForStart`.
    if (progress->LastCompletedLevel() < LEVELS_WITH_IMMEDIATE_HAND) {
        Cycle();
    } else {
        engine::Tweens::DelayedCall(delayForStart, [self = engine::Ref<TutorialAnimation>(this)] {
            if (self) {
                self->Cycle();
            }
        }).SetId(*this);
    }
    // Set as soon as the first cycle has run or been scheduled, so it is already true while the
    // delay is still counting.
    isAnimationStarted = true;
}

void TutorialAnimation::SetHandShown(bool shown) {
    // The hand is the component's own object; its children (the finger) follow it.
    for (engine::ui::Graphic* g : GetGameObject().GetComponentsInChildren<engine::ui::Graphic>(true)) {
        // Only the drawing is switched: the object stays active, so the component goes on working
        // while the hand is hidden.
        g->SetEnabled(shown);
    }
}

engine::Tween TutorialAnimation::FadeHand(float alpha) {
    // The hand image's alpha leads; the outline and the finger take the same value.
    engine::Ref<engine::ui::Image> image = tutorialImage;
    engine::Ref<engine::GameObject> hand(&GetGameObject());
    // The tween reads its start value from the palm image and writes to all the graphics. Both
    // references are checked on use, since the image or the hand may be gone while the tween runs.
    return engine::Tweens::To<float>([image] { return image ? image->Alpha() : 0.0f; },
                                     [hand](float value) {
                                         if (!hand) {
                                             return;
                                         }
                                         for (engine::ui::Graphic* g :
                                              hand->GetComponentsInChildren<engine::ui::Graphic>(true)) {
                                             g->SetAlpha(value);
                                         }
                                     },
                                     alpha, HAND_FADE_SECONDS);
}

bool TutorialAnimation::IsHandShown() const {
    // Tells whether the image is enabled, not how opaque it is: it is already true at the start of
    // a cycle, when alpha is still 0.
    return tutorialImage && tutorialImage->Enabled();
}

void TutorialAnimation::Cycle() {
    if (stopped || !tutorialImage) {
        return;
    }
    auto& rect = engine::ui::RectTransform::Of(GetGameObject());
    tutorialImage->SetColor(color);
    for (engine::ui::Graphic* g : GetGameObject().GetComponentsInChildren<engine::ui::Graphic>(true)) {
        g->SetAlpha(color.a);
    }
    SetHandShown(true);
    engine::Transform& t = GetTransform();
    const engine::Vector2 p = rest;
    const float distance = yAnimationDistance;
    // One cycle: shrink while fading in, swipe down, scale to `endScale` while fading out, reset,
    // then pause. The swipe tweens a plain 0 to 1 progress, so with a rest y of 100 and a distance
    // of 280 the halfway point is y = -40. `rect` is held by plain reference, so the sequence must
    // be killed before the object goes, as `OnDestroy` does.
    engine::Tweens::Sequence()
        .Append(engine::Tweens::Scale(t, downScale, downScaleAnimationInfo.duration)
                    .SetEase(downScaleAnimationInfo.curve))
        .Join(FadeHand(1.0f))
        .Append(engine::Tweens::To<float>([] { return 0.0f; },
                                          [&rect, p, distance](float v) {
                                              rect.SetAnchoredPosition(
                                                  engine::Vector2(p.x, p.y - distance * v));
                                          },
                                          1.0f, distanceAnimationInfo.duration)
                    .SetEase(distanceAnimationInfo.curve))
        .Append(engine::Tweens::Scale(t, endScale, endScaleAnimationInfo.duration)
                    .SetEase(endScaleAnimationInfo.curve))
        .Join(FadeHand(0.0f))
        .AppendCallback([self = engine::Ref<TutorialAnimation>(this), p] {
            if (!self) {
                return;
            }
            // The hand returns to its place and to full size while hidden, so the jump back is not
            // seen and the next press shrinks from 1 whatever `endScale` is.
            self->SetHandShown(false);
            engine::ui::RectTransform::Of(self->GetGameObject()).SetAnchoredPosition(p);
            self->GetTransform().SetLocalScale(engine::Vector3(1.0f));
        })
        .AppendInterval(delayBetweenAnimations)
        .SetId(*this)
        .OnComplete([self = engine::Ref<TutorialAnimation>(this)] {
            // Runs after the pause; a new sequence is built each time, so `Cycle` checks `stopped`
            // again before every repeat.
            if (self) {
                self->Cycle();
            }
        });
}

void TutorialAnimation::BezieControll_OnBallDrag() {
    if (stopped) {
        return;
    }
    // Set before the kill, so nothing can begin another cycle; further drag events return at the
    // check above.
    stopped = true;
    engine::Tweens::Kill(*this);
    SetHandShown(false);
}

void TutorialAnimation::OnDestroy() {
    connections.Clear();
    engine::Tweens::Kill(*this);
    SetHandShown(false);
}

}
