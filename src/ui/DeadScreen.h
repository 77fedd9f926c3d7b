#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/StaticEvent.h"
#include "ui/BaseScreen.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}

namespace Ui {

/// The screen of a level lost late: a five-second countdown ring offering a continue for a rewarded
/// video, and, after a moment, a restart choice. The countdown runs on game time (it stands still
/// while a video plays), stops while the video is asked for and goes on from where it was when the
/// video fails; when it runs out the screen restarts the level by itself.
class DeadScreen : public BaseScreen {
public:
    /// Restart pressed, or the countdown ran out.
    static inline engine::StaticEvent<DeadScreen> OnRestart;
    /// The continue video was watched to the end.
    static inline engine::StaticEvent<DeadScreen> OnReborn;
    /// The countdown shows a new number of seconds (5 down to 0), once per number: going on after a
    /// failed video does not raise the number already showing again.
    static inline engine::StaticEvent<DeadScreen, int> OnCountdownSecond;

    /// Seconds of the countdown.
    static constexpr float timerTime = 5.0f;

    /// Seconds left.
    float TimerTimeTMP() const { return timerTimeTMP; }
    const engine::ui::Text* TimerText() const { return timerText.Get(); }
    const engine::ui::Text* PercentText() const { return percentText.Get(); }
    /// The ring whose fill shows the time left.
    const engine::ui::Image* TimerImage() const { return timerImage.Get(); }
    /// The buttons: "RestartButton", "ContinueButton", "ContinueCircleButton".
    engine::ui::Button* RestartButton() const { return restartButton.Get(); }
    engine::ui::Button* ContinueButton() const { return continueButton.Get(); }
    engine::ui::Button* ContinueCircleButton() const { return continueCircleButton.Get(); }

    /// The back key: restart.
    engine::ui::Button* BackButton() const override { return restartButton.Get(); }
    /// The confirm key: continue.
    engine::ui::Button* PrimaryButton() const override { return continueButton.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    void StartCountdown();
    engine::Routine Countdown();
    void Continue();

    float timerTimeTMP = timerTime;
    // The seconds the ring shows, -1 before the countdown's first frame.
    int shownSecond = -1;
    engine::RoutineHandle countdown;
    bool counting = false;
    bool activated = false;
    engine::Ref<engine::ui::Button> restartButton;
    engine::Ref<engine::ui::Text> restartText;
    engine::Ref<engine::ui::Button> continueButton;
    engine::Ref<engine::ui::Button> continueCircleButton;
    engine::Ref<engine::ui::Text> percentText;
    engine::Ref<engine::ui::Text> timerText;
    engine::Ref<engine::ui::Image> timerImage;
    engine::Connections connections;
};

}
