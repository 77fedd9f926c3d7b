/*
 * Ticks the engine with a stopped game clock and checks the smoothed frame time and the rate
 * written to the label.
 */
#include "shell/showFPS.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(showFPSTest, ShowsTheRoundedUpRateOfTheSmoothedRealFrameTime) {
    engine::Engine eng;
    engine::ui::Canvas& canvas = engine::ui::Canvas::Create("Canvas");
    engine::GameObject& label = engine::GameObject::Create("Fps");
    label.GetTransform().SetParent(&canvas.GetTransform(), false);
    auto& text = label.AddComponent<engine::ui::Text>();
    auto& fps = label.AddComponent<showFPS>();
    fps.SetFpsText(&text);
    // The game clock stopped (a video playing) does not stop the count.
    engine::Time::SetTimeScale(0.0f);
    eng.Tick(0.5f);
    // Each tick moves the average a tenth of the way to the real frame time: 0.5 * 0.1 = 0.05,
    // shown as 20, then 0.05 + 0.45 * 0.1 = 0.095, whose rate of 10.53 is shown as 11.
    EXPECT_NEAR(fps.DeltaTime(), 0.05f, 1e-6f);
    EXPECT_EQ(text.GetText(), "20");
    eng.Tick(0.5f);
    EXPECT_NEAR(fps.DeltaTime(), 0.095f, 1e-6f);
    EXPECT_EQ(text.GetText(), "11");
    engine::Time::SetTimeScale(1.0f);
}

}
