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
    engine::ui::Image& palm = hand.AddComponent<engine::ui::Image>();
    palm.SetShape(engine::ui::Image::Shape::RoundedRect);
    palm.SetCornerRadius(60.0f);
    palm.SetColor(Color::Hex(0xffffff));
    palm.SetBorder(8.0f, Color::Hex(0x1d2a3a));
    palm.SetShadow(engine::Vector2(6.0f, -10.0f), 14.0f, Color::Hex(0x000000, 0.3f));
    palm.SetRaycastTarget(false);
    // The pointing finger above the palm, and the touch ring under its tip.
    engine::GameObject& finger =
        engine::ui::UiFactory::Element(hand, "Finger", engine::Vector2(56.0f, 150.0f));
    engine::ui::RectTransform::Of(finger).SetAnchoredPosition(engine::Vector2(-30.0f, 120.0f));
    engine::ui::Image& fingerImage = finger.AddComponent<engine::ui::Image>();
    fingerImage.SetShape(engine::ui::Image::Shape::RoundedRect);
    fingerImage.SetCornerRadius(28.0f);
    fingerImage.SetColor(Color::Hex(0xffffff));
    fingerImage.SetBorder(8.0f, Color::Hex(0x1d2a3a));
    fingerImage.SetRaycastTarget(false);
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
    connections +=
        BezieControll::OnBallDrag.Subscribe([this](bool, const auto&) { BezieControll_OnBallDrag(); });
    SetHandShown(false);
}

void TutorialAnimation::Start() {
    isStarted = true;
    if (tutorialImage) {
        color = tutorialImage->GetColor();
        color.a = 0.0f;
    }
    TryStart();
}

void TutorialAnimation::TryStart() {
    const ILevelProgress* progress = ILevelProgress::Current();
    if (stopped || !engine::Camera::Main() || !progress || !progress->CurrentBall()) {
        return;
    }
    rest = engine::ui::RectTransform::Of(GetGameObject()).AnchoredPosition();
    if (progress->LastCompletedLevel() < LEVELS_WITH_IMMEDIATE_HAND) {
        Cycle();
    } else {
        engine::Tweens::DelayedCall(delayForStart, [self = engine::Ref<TutorialAnimation>(this)] {
            if (self) {
                self->Cycle();
            }
        }).SetId(*this);
    }
    isAnimationStarted = true;
}

void TutorialAnimation::SetHandShown(bool shown) {
    // The hand is the component's own object; its children (the finger) follow it.
    for (engine::ui::Graphic* g : GetGameObject().GetComponentsInChildren<engine::ui::Graphic>(true)) {
        g->SetEnabled(shown);
    }
}

bool TutorialAnimation::IsHandShown() const {
    return tutorialImage && tutorialImage->Enabled();
}

void TutorialAnimation::Cycle() {
    if (stopped || !tutorialImage) {
        return;
    }
    auto& rect = engine::ui::RectTransform::Of(GetGameObject());
    engine::ui::Image& image = *tutorialImage;
    image.SetColor(color);
    SetHandShown(true);
    engine::Transform& t = GetTransform();
    const engine::Vector2 p = rest;
    const float distance = yAnimationDistance;
    engine::Tweens::Sequence()
        .Append(engine::Tweens::Scale(t, downScale, downScaleAnimationInfo.duration)
                    .SetEase(downScaleAnimationInfo.curve))
        .Join(engine::ui::UiTweens::Fade(image, 1.0f, HAND_FADE_SECONDS))
        .Append(engine::Tweens::To<float>([] { return 0.0f; },
                                          [&rect, p, distance](float v) {
                                              rect.SetAnchoredPosition(
                                                  engine::Vector2(p.x, p.y - distance * v));
                                          },
                                          1.0f, distanceAnimationInfo.duration)
                    .SetEase(distanceAnimationInfo.curve))
        .Append(engine::Tweens::Scale(t, endScale, endScaleAnimationInfo.duration)
                    .SetEase(endScaleAnimationInfo.curve))
        .Join(engine::ui::UiTweens::Fade(image, 0.0f, HAND_FADE_SECONDS))
        .AppendCallback([self = engine::Ref<TutorialAnimation>(this), p] {
            if (!self) {
                return;
            }
            self->SetHandShown(false);
            engine::ui::RectTransform::Of(self->GetGameObject()).SetAnchoredPosition(p);
            self->GetTransform().SetLocalScale(engine::Vector3(1.0f));
        })
        .AppendInterval(delayBetweenAnimations)
        .SetId(*this)
        .OnComplete([self = engine::Ref<TutorialAnimation>(this)] {
            if (self) {
                self->Cycle();
            }
        });
}

void TutorialAnimation::BezieControll_OnBallDrag() {
    if (stopped) {
        return;
    }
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
