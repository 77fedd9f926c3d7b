/*
 * Asks the player to continue after a failure, while a countdown runs towards a restart. Awake
 * builds the widgets and stores the references the other methods rely on, OnEnable starts the
 * countdown once, and Start connects the buttons. The flag counting says whether a continue press
 * is accepted: Continue stops the routine and clears the flag, and a failed video starts the
 * routine again with the time that was left. The outcome leaves the screen as an event, OnReborn
 * or OnRestart, so listeners decide what follows.
 */
#include "ui/DeadScreen.h"

#include "common/GameWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTweens.h"
#include "services/AnalyticsKeys.h"
#include "shop/IRewardedVideoSource.h"
#include "shop/RewardedRequester.h"
#include "ui/AdsButton.h"
#include "ui/ILevelProgress.h"
#include "ui/LoopScaleButtonAnimation.h"
#include "ui/ScreenStyle.h"
#include "ui/UiSettings.h"

#include <cmath>
#include <string>

namespace Ui {

namespace {

// Below this many seconds left the countdown is over.
constexpr float TIMER_END = 0.01f;
constexpr float RESTART_APPEARS_AFTER = 1.6f;
constexpr float RESTART_TEXT_FADE = 0.8f;
// Fully opaque: the way out is a choice the player must be able to read, never a hidden one.
constexpr float RESTART_TEXT_ALPHA = 1.0f;
constexpr float RING = 420.0f;

}

void DeadScreen::Awake() {
    using engine::ui::Color;
    using engine::ui::UiFactory;
    engine::GameObject& root = GetGameObject();
    const float show = GetUiSettings().screenShowDuration;
    engine::ui::Image& dim = UiFactory::Fill(root, "Dim", Color::Hex(0x0b1730, 0.55f));
    ScreenStyle::FadeIn(*this, dim.GetGameObject(), show, 0.55f);

    engine::ui::Text& title = ScreenStyle::Caption(root, "Title", "CONTINUE?", 120.0f, 560.0f);
    ScreenStyle::SlideIn(*this, title.GetGameObject(), engine::Vector2(0.0f, 600.0f), show);
    engine::ui::Text& percent = ScreenStyle::Caption(root, "PercentText", "0% COMPLETED", 60.0f, 430.0f);
    percent.SetColor(Color::Hex(0xffd84a));
    ScreenStyle::SlideIn(*this, percent.GetGameObject(), engine::Vector2(0.0f, 600.0f), show);

    // The ring: a dark disc, the purple time left sweeping round it, and the seconds in the middle.
    engine::ui::Button& circle = GameWidgets::IconButton(root, "ContinueCircleButton", GameIconType::Play,
                                                         GameWidgets::ButtonStyle::Video, RING);
    engine::ui::Image& face = *circle.GetGameObject().GetComponent<engine::ui::Image>();
    face.SetShape(engine::ui::Image::Shape::Circle);
    face.SetColor(Color::Hex(0x1d2a3a, 0.9f));
    // The circle button gets its own flat look here, so the bottom edge that suits the usual
    // button shape is set to zero.
    face.SetBottomEdge(0.0f, Color::Hex(0x000000));
    engine::ui::RectTransform::Of(circle.GetGameObject()).SetAnchoredPosition(engine::Vector2(0.0f, 80.0f));
    // The play icon is removed to make room for the timer. The lookup goes by child name, so it
    // depends on what IconButton calls its icon.
    if (engine::Transform* icon = circle.GetTransform().Find("Icon")) {
        engine::GameObject::DestroyImmediate(icon->Owner());
    }
    engine::GameObject& ringObject =
        UiFactory::Element(circle.GetGameObject(), "TimerImage", engine::Vector2(RING - 30.0f));
    engine::ui::Image& ring = ringObject.AddComponent<engine::ui::Image>();
    ring.SetShape(engine::ui::Image::Shape::Circle);
    ring.SetColor(GameWidgets::StyleColor(GameWidgets::ButtonStyle::Video));
    // The radial fill lets Countdown shrink the disc as a sector by setting the fill amount from 1
    // towards 0.
    ring.SetFillMethod(engine::ui::Image::FillMethod::Radial);
    ring.SetRaycastTarget(false);
    // Drawn over the timer disc, this smaller one turns it into a ring. With RING at 420 the disc
    // is 390 wide and the hole 310, which leaves a band 40 wide. Both ignore presses, so they do
    // not block the button below them.
    engine::ui::Image& hole = UiFactory::Panel(circle.GetGameObject(), "RingHole",
                                               engine::Vector2(RING - 110.0f), Color::Hex(0x1d2a3a));
    hole.SetShape(engine::ui::Image::Shape::Circle);
    hole.SetRaycastTarget(false);
    // The "5" is a placeholder that Countdown replaces with the time left.
    engine::ui::Text& seconds =
        UiFactory::Label(circle.GetGameObject(), "TimerText", "5", 200.0f, engine::Vector2(RING - 120.0f));
    ScreenStyle::PopIn(*this, circle.GetGameObject(), show, 0.1f);

    engine::ui::Button& cont = GameWidgets::PillButton(
        root, "ContinueButton", "CONTINUE", GameWidgets::ButtonStyle::Video, engine::Vector2(600.0f, 170.0f));
    engine::ui::RectTransform::Of(cont.GetGameObject()).SetAnchoredPosition(engine::Vector2(0.0f, -330.0f));
    cont.GetGameObject().AddComponent<LoopScaleButtonAnimation>().SetEndScale(1.08f);
    cont.GetGameObject().AddComponent<AdsButton>();
    ScreenStyle::PopIn(*this, cont.GetGameObject(), show, 0.2f);

    engine::ui::Button& restart = GameWidgets::PillButton(
        root, "RestartButton", "", GameWidgets::ButtonStyle::Secondary, engine::Vector2(440.0f, 120.0f));
    engine::ui::RectTransform::Of(restart.GetGameObject())
        .SetAnchoredPosition(engine::Vector2(0.0f, -560.0f));
    engine::ui::Image& restartFace = *restart.GetGameObject().GetComponent<engine::ui::Image>();
    // Face, edge and shadow all get zero alpha, and the shine is removed below, so the button
    // shows as plain text and draws less attention than the continue button.
    restartFace.SetColor(Color::Hex(0xffffff, 0.0f));
    restartFace.SetBottomEdge(0.0f, Color::Hex(0x000000, 0.0f));
    restartFace.SetShadow(engine::Vector2(0.0f), 0.0f, Color::Hex(0x000000, 0.0f));
    if (engine::Transform* shine = restart.GetTransform().Find("Shine")) {
        engine::GameObject::DestroyImmediate(shine->Owner());
    }
    engine::ui::Text& restartLabel = UiFactory::Label(restart.GetGameObject(), "RestartText", "NO, THANKS",
                                                      56.0f, engine::Vector2(420.0f, 100.0f));
    // The button starts inactive and its text transparent. OnEnable wakes the button after 1.6 s
    // and then fades the text in over 0.8 s, so it is fully readable at about 2.4 s.
    restartLabel.SetAlpha(0.0f);
    restart.GetGameObject().SetActive(false);

    restartButton = &restart;
    restartText = &restartLabel;
    continueButton = &cont;
    continueCircleButton = &circle;
    percentText = &percent;
    timerText = &seconds;
    timerImage = &ring;
}

void DeadScreen::OnEnable() {
    // The screen becomes active once, when it is shown.
    if (activated) {
        return;
    }
    activated = true;
    // The full time is set here and not in StartCountdown, because StartCountdown is also used to
    // resume with the time that was left.
    timerTimeTMP = timerTime;
    StartCountdown();
    const ILevelProgress* progress = ILevelProgress::Current();
    if (percentText) {
        // Without a level progress object the text falls back to 0%.
        percentText->SetText(std::to_string(progress ? progress->CalcProgressPercent() : 0) + "% COMPLETED");
    }
    // This delay runs apart from the countdown, so the restart button still appears while the
    // countdown is stopped for a video.
    engine::Tweens::DelayedCall(RESTART_APPEARS_AFTER, [self = engine::Ref<DeadScreen>(this)] {
        if (!self || !self->restartButton || !self->restartText) {
            return;
        }
        self->restartButton->GetGameObject().SetActive(true);
        engine::ui::UiTweens::Fade(*self->restartText, RESTART_TEXT_ALPHA, RESTART_TEXT_FADE).SetId(*self);
    }).SetId(*this);
}

void DeadScreen::Start() {
    if (restartButton) {
        connections += restartButton->OnClick.Subscribe([] { OnRestart.Raise(); });
    }
    // The large circle and the pill button do the same thing, so either press goes through
    // Continue and its guard.
    for (engine::ui::Button* b : {continueButton.Get(), continueCircleButton.Get()}) {
        if (b) {
            connections += b->OnClick.Subscribe([this] { Continue(); });
        }
    }
}

void DeadScreen::StartCountdown() {
    // The flag is set before the routine starts, so if the routine runs straight to its end, its
    // own reset to false is not overwritten.
    counting = true;
    countdown = StartRoutine(Countdown());
}

// Runs once per frame until the time is used up, then asks for a restart. If it is started with
// less than TIMER_END left, the loop is skipped and the restart follows directly.
engine::Routine DeadScreen::Countdown() {
    while (timerTimeTMP >= TIMER_END) {
        timerTimeTMP -= engine::Time::DeltaTime();
        if (timerImage) {
            timerImage->SetFillAmount(timerTimeTMP / timerTime);
        }
        // Rounded to the nearest second, halves to even (the default rounding mode).
        const int second = int(std::nearbyint(std::max(0.0f, timerTimeTMP)));
        if (timerText) {
            timerText->SetText(std::to_string(second));
        }
        // Many frames share the same number, so the event is raised only when it changes. As
        // shownSecond survives a stop, resuming within the same second does not raise it again.
        if (second != shownSecond) {
            shownSecond = second;
            OnCountdownSecond.Raise(second);
        }
        co_await engine::NextFrame();
    }
    // The flag is cleared before the event, so a continue press can no longer start a video once
    // the restart has been announced.
    counting = false;
    OnRestart.Raise();
}

void DeadScreen::Continue() {
    // A second press while the video is being asked for does nothing.
    if (!counting) {
        return;
    }
    // Stopping the routine freezes timerTimeTMP. If the press comes with 2.3 s left and the video
    // fails, the countdown goes on from 2.3 s. The flag must be cleared before the video is
    // requested, since an answer given at once may set it again.
    StopRoutine(countdown);
    counting = false;
    // The answer may arrive after the screen is gone, so the Ref is tested first. On success
    // counting stays false, and further presses do nothing.
    auto done = [self = engine::Ref<DeadScreen>(this)](bool success) {
        if (!self) {
            return;
        }
        if (success) {
            OnReborn.Raise();
        } else {
            self->StartCountdown();
        }
    };
    Shop::IRewardedVideoSource* videos = Shop::IRewardedVideoSource::Current();
    if (!videos) {
        engine::Log::Info("No rewarded video source: the continue video is not shown");
        // Going through the same callback as a failed video resumes the countdown at once, so the
        // player is not left with a stopped timer.
        done(false);
        return;
    }
    // The pill button is named as the requester even when the circle was pressed.
    videos->ShowRewardedVideo(Integration::AnalyticsKeys::Message::PLACEMENT_REBORN,
                              Shop::RewardedRequester::Of(continueButton.Get()), done);
}

void DeadScreen::OnDestroy() {
    // The button handlers capture a bare this, so they are disconnected before the base class
    // tears down.
    connections.Clear();
    BaseScreen::OnDestroy();
}
}
