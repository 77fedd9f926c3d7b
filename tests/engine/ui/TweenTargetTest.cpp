/*
 * Starts tweens of position, scale, opacity, colour and local offset side by side on a panel and
 * its label, then checks that they stop at their targets. A last tween is cut short by destroying
 * its panel, which has to remove it from the active ones.
 */
#include "UiFixture.h"

#include "engine/core/Tweens.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

using namespace engine;
using namespace engine::ui;

namespace {

class TweenTargetTest : public UiFixture {};

TEST_F(TweenTargetTest, UiPropertiesReachTheirEndsAndDieWithTheElement) {
    GameObject& panel = Element("Panel", {200, 200}, {0, 0});
    auto& group = panel.AddComponent<CanvasGroup>();
    GameObject& label = Element("Label", {200, 50}, {0, 0}, &panel, false);
    auto& text = label.AddComponent<Text>();
    UiTweens::AnchorPos(Rt(panel), {100, -300}, 0.3f);
    UiTweens::Scale(Rt(panel), 1.2f, 0.3f);
    UiTweens::Fade(group, 0.0f, 0.3f);
    UiTweens::Fade(text, 0.25f, 0.3f);
    UiTweens::ColorTo(*panel.GetComponent<Image>(), Color::Hex(0xff0000), 0.3f);
    UiTweens::LocalMove(Rt(label), {0, 40}, 0.3f);
    eng.RunFrames(30);
    EXPECT_NEAR(Rt(panel).AnchoredPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(Rt(panel).AnchoredPosition().y, -300.0f, 1e-3f);
    EXPECT_NEAR(Rt(panel).LocalScale().x, 1.2f, 1e-4f);
    EXPECT_NEAR(group.Alpha(), 0.0f, 1e-4f);
    EXPECT_NEAR(text.Alpha(), 0.25f, 1e-4f);
    EXPECT_EQ(panel.GetComponent<Image>()->GetColor(), Color::Hex(0xff0000));
    EXPECT_NEAR(Rt(label).LocalPosition().y, 40.0f, 1e-3f);
    Canvas::UpdateAll();
    // The screen is 1080 wide, so its centre lies at 540 and an anchored x of 100 gives 640.
    EXPECT_NEAR(Rt(panel).ScreenPosition().x, 640.0f, 1e-3f);

    // A tween whose element is destroyed stops touching it.
    UiTweens::AnchorPosY(Rt(panel), 500.0f, 1.0f);
    eng.RunFrames(5);
    // The count of one also shows that the finished 0.3 s tweens have left the list.
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    GameObject::Destroy(panel);
    eng.RunFrames(5);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}
