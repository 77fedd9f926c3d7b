/*
 * Drives the UI show, hide and pulse animations by ticking an engine in fixed steps and comparing
 * alpha, position and scale with values worked out by hand. The fixture owns the engine and a
 * canvas, and tests hang elements under that canvas, configure the components, start a motion and
 * run for some seconds. Time scale and console logging are global, so the fixture puts them back
 * afterwards. Further tests feed the same components from template text, check the messages for
 * refused settings, and follow the tint of a video button as availability events arrive.
 */
#include "ui/BaseAnimation.h"

#include "ads/AdvertisingManager.h"

#include "engine/core/AnimationCurve.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/EventTestHook.h"
#include "ui/AdsButton.h"
#include "ui/FadeAnimation.h"
#include "ui/LocalMoveAnimation.h"
#include "ui/LoopScaleButtonAnimation.h"
#include "ui/ScaleAnimation.h"
#include "ui/UiAnimationComponentTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Vector2;
using Ui::UiAnimationInfo;

namespace {

// Frames of 1/16 s add up exactly, so tween ends land on frame boundaries.
constexpr float DT = 0.0625f;

// Shortens the setup of a delay and a duration in seconds; the curve keeps its default.
UiAnimationInfo Info(float delay, float duration) {
    UiAnimationInfo info;
    info.delay = delay;
    info.duration = duration;
    return info;
}

// Base for the tests here. The engine member is built before the constructor body runs, so the
// canvas can be created in it.
class UiAnimationTest : public ::testing::Test {
protected:
    UiAnimationTest() {
        engine::Log::SetConsole(false);
        canvas = &engine::ui::Canvas::Create("Canvas");
    }
    ~UiAnimationTest() override {
        // Some tests stop the time scale; without this reset the next test would start with frozen
        // scaled time.
        engine::Time::SetTimeScale(1.0f);
        engine::Log::SetConsole(true);
    }

    // Makes a 200 by 100 element under the canvas. The position matters to the move tests, because
    // the place where the element is laid out is the end of its slide.
    GameObject& Element(const std::string& name, const Vector2& position = Vector2(0.0f)) {
        GameObject& go = GameObject::Create(name);
        go.GetTransform().SetParent(&canvas->GetGameObject().GetTransform(), false);
        auto& rect = engine::ui::RectTransform::Of(go);
        rect.SetSizeDelta(Vector2(200.0f, 100.0f));
        rect.SetAnchoredPosition(position);
        return go;
    }

    // Ticks whole frames until the given time is covered, so Run(0.25f) makes 4 ticks and
    // Run(0.5f) makes 8. The small margin keeps a rounding error from adding one more tick; a time
    // that is not a multiple of DT is rounded up to the next frame.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += DT) {
            eng.Tick(DT);
        }
    }

    // Reads x alone, as the scale tests mostly need one axis.
    static float ScaleOf(const GameObject& go) { return go.GetTransform().LocalScale().x; }

    // The canvas below is a plain pointer to an object created in this engine; the fixture does
    // not delete it.
    engine::Engine eng;
    engine::ui::Canvas* canvas = nullptr;
};

TEST_F(UiAnimationTest, OwnerWaitTimesFollowTheSwitches) {
    struct Case {
        bool useShow;
        bool useHide;
        bool useAsShow;
        float showTime;
        float hideTime;
    };
    // Show takes 0.25 + 0.25 = 0.5 s and hide 0.5 + 0.25 = 0.75 s, delays included. A switch that
    // is off gives zero for its side, and useAsShow makes the hide report the show's 0.5 s, unless
    // both switches are off.
    const std::vector<Case> cases = {
        {true, true, false, 0.5f, 0.75f}, {false, true, false, 0.0f, 0.75f}, {true, false, false, 0.5f, 0.0f},
        {true, true, true, 0.5f, 0.5f},   {false, false, true, 0.0f, 0.0f},
    };
    auto& anim = Element("Panel").AddComponent<Ui::FadeAnimation>();
    anim.SetShowUiAnimationInfo(Info(0.25f, 0.25f));
    anim.SetHideUiAnimationInfo(Info(0.5f, 0.25f));
    for (const Case& c : cases) {
        anim.SetUseShow(c.useShow);
        anim.SetUseHide(c.useHide);
        anim.SetUseAsShow(c.useAsShow);
        EXPECT_FLOAT_EQ(anim.ShowTime(), c.showTime) << c.useShow << c.useHide << c.useAsShow;
        EXPECT_FLOAT_EQ(anim.HideTime(), c.hideTime) << c.useShow << c.useHide << c.useAsShow;
    }
    // Fresh settings, taken without adding the component to an object, since the times depend on
    // the settings alone.
    Ui::FadeAnimation defaults;
    EXPECT_FLOAT_EQ(defaults.ShowTime(), 0.2f);
    EXPECT_FLOAT_EQ(defaults.HideTime(), 0.2f);
}

TEST_F(UiAnimationTest, FadeWaitsItsDelayThenFadesInAndOutOnUnscaledTime) {
    GameObject& go = Element("Label");
    auto& image = go.AddComponent<engine::ui::Image>();
    auto& fade = go.AddComponent<Ui::FadeAnimation>();
    fade.SetSetInBegin(true);
    fade.SetBeginAlpha(0.2f);
    fade.SetEndAlpha(1.0f);
    fade.SetShowUiAnimationInfo(Info(0.125f, 0.25f));
    fade.SetHideUiAnimationInfo(Info(0.0f, 0.25f));
    // Scaled time stands still from here on, so any progress below proves that the fade runs on
    // unscaled time.
    engine::Time::SetTimeScale(0.0f);

    fade.Show();
    // With setInBegin the begin alpha is applied by Show() itself, before any tick and before the
    // delay.
    EXPECT_FLOAT_EQ(image.Alpha(), 0.2f);
    Run(0.125f);
    EXPECT_FLOAT_EQ(image.Alpha(), 0.2f);
    // The first 0.125 s went into the delay; this second one is half of the 0.25 s fade, giving
    // 0.2 + 0.8 * 0.5 = 0.6.
    Run(0.125f);
    EXPECT_NEAR(image.Alpha(), 0.6f, 1e-4f);
    Run(0.125f);
    EXPECT_FLOAT_EQ(image.Alpha(), 1.0f);
    EXPECT_EQ(engine::Tweens::Count(fade), 0);

    fade.Hide();
    Run(0.25f);
    // Hide runs the same range backwards and ends at the begin alpha, not at zero.
    EXPECT_FLOAT_EQ(image.Alpha(), 0.2f);
}

TEST_F(UiAnimationTest, MoveSlidesInFromItsOffsetAndBackOutThere) {
    GameObject& go = Element("Panel", Vector2(40.0f, 100.0f));
    auto& move = go.AddComponent<Ui::LocalMoveAnimation>();
    move.SetSetInBegin(true);
    move.SetOffset(Vector2(0.0f, -300.0f));
    move.SetShowUiAnimationInfo(Info(0.0f, 0.25f));
    auto& rect = engine::ui::RectTransform::Of(go);

    move.Show();
    // The begin is the laid out position plus the offset: 100 - 300 = -200. Halfway through, the
    // element is at -200 + 150 = -50.
    EXPECT_NEAR(rect.AnchoredPosition().y, -200.0f, 1e-3f);
    Run(0.125f);
    EXPECT_NEAR(rect.AnchoredPosition().y, -50.0f, 1e-3f);
    Run(0.125f);
    EXPECT_NEAR(rect.AnchoredPosition().x, 40.0f, 1e-3f);
    EXPECT_NEAR(rect.AnchoredPosition().y, 100.0f, 1e-3f);

    move.Hide();
    Run(0.25f);
    EXPECT_NEAR(rect.AnchoredPosition().y, -200.0f, 1e-3f);
    // The end position must remain the laid out one after a hide, or a later show would slide to
    // the wrong place.
    EXPECT_EQ(move.EndPosition(), Vector2(40.0f, 100.0f));
}

TEST_F(UiAnimationTest, AShowWithoutWaitingStillPlaysItsMotion) {
    GameObject& go = Element("Panel");
    auto& scale = go.AddComponent<Ui::ScaleAnimation>();
    // useShow governs only the time reported to the owner. The motion itself still plays, from
    // scale 0 to 1 in 0.25 s.
    scale.SetUseShow(false);
    scale.SetSetInBegin(true);
    scale.SetShowUiAnimationInfo(Info(0.0f, 0.25f));
    EXPECT_FLOAT_EQ(scale.ShowTime(), 0.0f);
    scale.Show();
    EXPECT_FLOAT_EQ(ScaleOf(go), 0.0f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(ScaleOf(go), 1.0f);
    EXPECT_FLOAT_EQ(go.GetTransform().LocalScale().z, 1.0f);
}

TEST_F(UiAnimationTest, HideDuringShowCutsTheShowAndUsesTheShowSettingsWhenAsked) {
    GameObject& go = Element("Panel");
    auto& move = go.AddComponent<Ui::LocalMoveAnimation>();
    move.SetSetInBegin(true);
    move.SetOffset(Vector2(0.0f, -400.0f));
    move.SetShowUiAnimationInfo(Info(0.0f, 0.5f));
    // The hide's own 5 s are there to be ignored: with useAsShow the hide must finish in 0.5 s,
    // and at 5 s it would still be far from the begin.
    move.SetHideUiAnimationInfo(Info(0.0f, 5.0f));
    move.SetUseAsShow(true);
    auto& rect = engine::ui::RectTransform::Of(go);

    move.Show();
    Run(0.25f);
    EXPECT_NEAR(rect.AnchoredPosition().y, -200.0f, 1e-3f);
    move.Hide();
    // Only the hide moves it now: straight back down, reaching the begin in the show's 0.5 s.
    float last = rect.AnchoredPosition().y;
    // Eight ticks make up the 0.5 s. A show tween left running would push the panel up again, so
    // no frame may rise by more than the tolerance.
    for (int i = 0; i < 8; ++i) {
        eng.Tick(DT);
        EXPECT_LE(rect.AnchoredPosition().y, last + 1e-3f);
        last = rect.AnchoredPosition().y;
    }
    EXPECT_NEAR(rect.AnchoredPosition().y, -400.0f, 1e-3f);
    EXPECT_EQ(engine::Tweens::Count(move), 0);
}

TEST_F(UiAnimationTest, DestroyingTheComponentMidMotionKillsItsTweens) {
    GameObject& go = Element("Panel");
    go.AddComponent<engine::ui::Image>();
    auto& fade = go.AddComponent<Ui::FadeAnimation>();
    auto& scale = go.AddComponent<Ui::ScaleAnimation>();
    fade.SetShowUiAnimationInfo(Info(0.0f, 1.0f));
    scale.SetEndScale(2.0f);
    // The delay of 0.5 s keeps the scale from starting within the 0.25 s run, yet its waiting
    // tween already counts as active. One tween is thus killed in motion and the other in its
    // delay.
    scale.SetShowUiAnimationInfo(Info(0.5f, 1.0f));
    fade.Show();
    scale.Show();
    Run(0.25f);
    EXPECT_EQ(engine::Tweens::ActiveCount(), 2);

    // The element lives on; only the animations go, and with them their motion.
    GameObject::Destroy(scale);
    GameObject::Destroy(fade);
    eng.Tick(DT);
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
    // Alpha is read after the tick that removes the components, then compared 1.5 s later, longer
    // than the rest of either motion. Scale is still 1 because its tween never got past the delay.
    const float alpha = go.GetComponent<engine::ui::Image>()->Alpha();
    Run(1.5f);
    EXPECT_FLOAT_EQ(go.GetComponent<engine::ui::Image>()->Alpha(), alpha);
    EXPECT_FLOAT_EQ(ScaleOf(go), 1.0f);
}

TEST_F(UiAnimationTest, DefaultPulseWaitsThenGrowsAndShrinksOverAndOver) {
    GameObject& go = Element("Button");
    auto& pulse = go.AddComponent<Ui::LoopScaleButtonAnimation>();
    // The duration covers one direction only, so a full cycle is the delay plus twice the
    // duration.
    const float half = pulse.GetAnimationInfo().duration;
    const float cycle = pulse.Delay() + 2.0f * half;
    EXPECT_FLOAT_EQ(pulse.Delay(), 0.3f);

    const float step = 1.0f / 100.0f;
    std::vector<float> scales;
    // The extra 0.1 s over two cycles makes sure that the second peak and its way back are
    // recorded.
    for (float t = 0.0f; t < 2.0f * cycle + 0.1f; t += step) {
        eng.Tick(step);
        scales.push_back(ScaleOf(go));
    }
    // Turns a time into an index, with one sample per 0.01 s. Samples are stored after their tick,
    // so entry 0 is the scale at 0.01 s; the tolerances used below absorb that shift.
    const auto at = [&](float seconds) { return scales[static_cast<std::size_t>(seconds / step)]; };
    EXPECT_FLOAT_EQ(at(0.28f), 1.0f);
    EXPECT_NEAR(at(pulse.Delay() + half), 1.2f, 0.01f);
    EXPECT_NEAR(at(cycle - 0.005f), 1.0f, 0.01f);
    // The second pulse waits its delay again, then peaks again.
    EXPECT_NEAR(at(cycle + 0.25f), 1.0f, 1e-4f);
    // The search starts at the end of the first cycle, so the first peak cannot satisfy the check.
    const auto second = std::max_element(scales.begin() + static_cast<long>(cycle / step), scales.end());
    EXPECT_NEAR(*second, 1.2f, 0.01f);
    EXPECT_GE(*std::min_element(scales.begin(), scales.end()), 1.0f - 1e-4f);
    // One tween after two cycles shows that repeats do not pile up.
    EXPECT_EQ(engine::Tweens::Count(pulse), 1);

    pulse.StopAnimation();
    // Stopping freezes the scale where it is, which need not be 1, so the value is read instead of
    // assumed.
    const float stopped = ScaleOf(go);
    Run(1.0f);
    EXPECT_FLOAT_EQ(ScaleOf(go), stopped);
    EXPECT_FALSE(pulse.IsAnimating());
}

TEST_F(UiAnimationTest, PulseStandsStillAtTimeScaleZero) {
    GameObject& go = Element("Button");
    auto& pulse = go.AddComponent<Ui::LoopScaleButtonAnimation>();
    engine::Time::SetTimeScale(0.0f);
    // Unlike the fade, the pulse follows scaled time: it counts as animating but makes no
    // progress, even in 2 s.
    Run(2.0f);
    EXPECT_TRUE(pulse.IsAnimating());
    EXPECT_FLOAT_EQ(ScaleOf(go), 1.0f);
    engine::Time::SetTimeScale(1.0f);
    // Half a second outlasts the 0.3 s delay, so the button has been growing for about 0.2 s.
    Run(0.5f);
    EXPECT_GT(ScaleOf(go), 1.0f);
}

// The parameter picks which component is added first: true for the pulse, false for the scale.
class ScaleWithPulseTest : public UiAnimationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ScaleWithPulseTest, PulseHeldWhileScalingInStartedOnceAfterAndStoppedByHide) {
    GameObject& go = Element("Button");
    Ui::ScaleAnimation* scale = nullptr;
    Ui::LoopScaleButtonAnimation* pulse = nullptr;
    // Either order of the two components on the object behaves the same.
    if (GetParam()) {
        pulse = &go.AddComponent<Ui::LoopScaleButtonAnimation>();
        scale = &go.AddComponent<Ui::ScaleAnimation>();
    } else {
        scale = &go.AddComponent<Ui::ScaleAnimation>();
        pulse = &go.AddComponent<Ui::LoopScaleButtonAnimation>();
    }
    scale->SetSetInBegin(true);
    scale->SetShowUiAnimationInfo(Info(0.0f, 0.5f));
    scale->SetHideUiAnimationInfo(Info(0.0f, 0.25f));
    scale->Show();
    float peak = 0.0f;
    // Eight ticks are exactly the 0.5 s show. The peak must stay at 1, as a pulse running at the
    // same time would lift it above. The eighth frame is left out of the check for the held pulse,
    // because the show ends in it; one more tick and the pulse must be on.
    for (int i = 0; i < 8; ++i) {
        eng.Tick(DT);
        peak = std::max(peak, ScaleOf(go));
        if (i < 7) {
            EXPECT_FALSE(pulse->IsAnimating()) << i;
        }
    }
    EXPECT_FLOAT_EQ(peak, 1.0f);
    eng.Tick(DT);
    EXPECT_TRUE(pulse->IsAnimating());
    EXPECT_EQ(engine::Tweens::Count(*pulse), 1);
    Run(0.5f);
    EXPECT_GT(ScaleOf(go), 1.0f);

    scale->Hide();
    // Checked before any tick: Hide() stops the pulse at once, so the two do not both write the
    // scale.
    EXPECT_FALSE(pulse->IsAnimating());
    Run(0.25f);
    EXPECT_FLOAT_EQ(ScaleOf(go), 0.0f);
    // A full second is longer than the pulse's 0.3 s delay, so a pulse started again by the
    // finished hide would show up here.
    Run(1.0f);
    EXPECT_FLOAT_EQ(ScaleOf(go), 0.0f);

    // Two shows in a row complete twice but leave one pulse running.
    scale->Show();
    eng.Tick(DT);
    scale->Show();
    // Ten ticks: the second show's 0.5 s and two frames more for the pulse to start.
    Run(0.625f);
    EXPECT_TRUE(pulse->IsAnimating());
    EXPECT_EQ(engine::Tweens::Count(*pulse), 1);
}

INSTANTIATE_TEST_SUITE_P(ComponentOrder, ScaleWithPulseTest, ::testing::Bool());

// Registers the animation types so that the template parser can resolve their names.
class UiAnimationTemplateTest : public UiAnimationTest {
protected:
    UiAnimationTemplateTest() { Ui::UiAnimationComponentTypes::Register(); }

    // Wraps the given component list in a one-object template. Problems are added to errors, and
    // the file name passed here is expected to turn up in their text.
    std::shared_ptr<const engine::Template> Parse(const std::string& components,
                                                  std::vector<std::string>& errors) {
        return engine::Template::ParseText(R"({"name": "Button", "components": [)" + components + "]}",
                                           "button.prefab", errors);
    }
};

TEST_F(UiAnimationTemplateTest, TemplatesCarryTheSettings) {
    std::vector<std::string> errors;
    auto prefab = Parse(R"(
        {"type": "LoopScaleButtonAnimation", "beginOnStart": false, "endScale": 1.1, "delay": 0.5,
         "animationInfo": {"duration": 0.4, "curve": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}},
        {"type": "ScaleAnimation", "setInBegin": true, "beginScale": 0.5,
         "showUiAnimationInfo": {"delay": 0.1, "duration": 0.3}, "useAsShow": true},
        {"type": "LocalMoveAnimation", "offset": [0, -300], "useHide": false},
        {"type": "FadeAnimation", "useShow": false, "beginAlpha": 0.25,
         "hideUiAnimationInfo": {"duration": 0.35}})",
                        errors);
    // errors.front() is evaluated only when the assertion fails, so the empty list of a successful
    // parse is not touched.
    ASSERT_NE(prefab, nullptr) << errors.front();
    GameObject& go = prefab->Instantiate(canvas->GetGameObject().GetTransform());
    auto* pulse = go.GetComponent<Ui::LoopScaleButtonAnimation>();
    auto* scale = go.GetComponent<Ui::ScaleAnimation>();
    auto* move = go.GetComponent<Ui::LocalMoveAnimation>();
    auto* fade = go.GetComponent<Ui::FadeAnimation>();
    ASSERT_TRUE(pulse && scale && move && fade);
    EXPECT_FALSE(pulse->BeginOnStart());
    EXPECT_FLOAT_EQ(pulse->EndScale(), 1.1f);
    EXPECT_FLOAT_EQ(pulse->Delay(), 0.5f);
    EXPECT_FLOAT_EQ(pulse->GetAnimationInfo().duration, 0.4f);
    EXPECT_TRUE(scale->SetInBegin());
    EXPECT_FLOAT_EQ(scale->BeginScale(), 0.5f);
    // 0.1 + 0.3 = 0.4 s; useAsShow gives the hide the same time. The fade below sets only a hide
    // duration, and its 0.35 s shows that the delay left out counts as 0.
    EXPECT_FLOAT_EQ(scale->ShowTime(), 0.4f);
    EXPECT_FLOAT_EQ(scale->HideTime(), 0.4f);
    EXPECT_EQ(move->Offset(), Vector2(0.0f, -300.0f));
    EXPECT_FLOAT_EQ(move->HideTime(), 0.0f);
    EXPECT_FLOAT_EQ(fade->ShowTime(), 0.0f);
    EXPECT_FLOAT_EQ(fade->HideTime(), 0.35f);
    EXPECT_FLOAT_EQ(fade->BeginAlpha(), 0.25f);
}

TEST_F(UiAnimationTemplateTest, BadSettingsAreRefusedNamingTheField) {
    // Each expected text starts with the field's dotted path and its closing quote, so a message
    // that names only the outer block would not match.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"type": "FadeAnimation", "showUiAnimationInfo": {"duration": -0.2}})",
         "showUiAnimationInfo.duration\": expected seconds of 0 or more, got -0.2"},
        {R"({"type": "ScaleAnimation", "hideUiAnimationInfo": {"delay": -1}})",
         "hideUiAnimationInfo.delay\": expected seconds of 0 or more, got -1"},
        {R"({"type": "FadeAnimation", "endAlpha": 2})", "endAlpha\": expected an alpha in 0..1, got 2"},
        {R"({"type": "LoopScaleButtonAnimation", "animationInfo": {"curve": [{"time": 0, "value": 1}]}})",
         "animationInfo.curve\": an easing curve needs at least two keys, got 1"},
        {R"({"type": "LoopScaleButtonAnimation", "delay": -0.3})",
         "delay\": expected seconds of 0 or more, got -0.3"},
    };
    for (const auto& [components, message] : cases) {
        std::vector<std::string> errors;
        EXPECT_EQ(Parse(components, errors), nullptr) << components;
        // One bad value must give exactly one message, with no errors following from it.
        ASSERT_EQ(errors.size(), 1u) << components;
        EXPECT_NE(errors.front().find("button.prefab"), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find(message), std::string::npos) << errors.front();
    }
}

}

TEST_F(UiAnimationTest, AVideoButtonIsGreyedWhileNoVideoCanBeShownAndStaysPressable) {
    GameObject& go = Element("VideoButton");
    auto& image = go.AddComponent<engine::ui::Image>();
    auto& button = go.AddComponent<engine::ui::Button>();
    GameObject& caption = Element("Caption");
    caption.GetTransform().SetParent(&go.GetTransform(), false);
    auto& text = caption.AddComponent<engine::ui::Text>();
    auto& ads = go.AddComponent<Ui::AdsButton>();
    ads.SetTextOnButton(&text);
    const engine::ui::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    // The channels are 193, 192 and 192 out of 255, at full alpha.
    const engine::ui::Color grey{0.75686276f, 0.7529412f, 0.7529412f, 1.0f};
    // No advertising manager, so no video when the button first shows.
    Run(DT);
    EXPECT_EQ(image.Tint(), grey);
    EXPECT_EQ(text.Tint(), grey);
    EXPECT_TRUE(button.IsInteractable());
    // The order covers both changes, grey to white and back to grey. The button must stay
    // interactable either way, since only the tint tells the player that no video is ready.
    for (const bool available : {true, false, true}) {
        engine::EventTestHook::Raise(Managers::AdvertisingManager::OnRewardedAvailable, available);
        EXPECT_EQ(image.Tint(), available ? white : grey);
        EXPECT_EQ(text.Tint(), available ? white : grey);
        EXPECT_TRUE(button.IsInteractable());
    }
    GameObject::Destroy(go);
    Run(DT);
    // The event is static and outlives the button, so a listener left behind would be called for a
    // destroyed object.
    EXPECT_FALSE(Managers::AdvertisingManager::OnRewardedAvailable.HasListeners());
}
