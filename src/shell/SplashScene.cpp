/*
 * Builds the loading screen in code and returns the Splashstrap that is to run it. The backdrop,
 * title, ball and progress bar all hang under one canvas root, placed mostly by screen fractions
 * so they follow the screen's size. The canvas, its group and the slider are then handed to the
 * strap, which lives on an object of its own, together with the options the caller gave. The
 * ball's motion is left to endless tweens and needs nothing from the strap.
 */
#include "shell/SplashScene.h"

#include "common/GameIcon.h"
#include "common/GameWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTweens.h"
#include "shell/Splashstrap.h"

#include <string>

using engine::GameObject;
using engine::Vector2;
using engine::ui::Color;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::UiFactory;

namespace {

// Drawn above everything the game scene shows while it starts underneath.
constexpr int SPLASH_SORT_ORDER = 1000;
// Where the sky meets the pitch, as a fraction of the screen's height.
constexpr float HORIZON = 0.45f;

RectTransform& Rect(GameObject& go) {
    return RectTransform::Of(go);
}

// A full-width band between two heights of the screen (fractions), grown by `pad` pixels each way.
void Band(GameObject& root, const std::string& name, const Color& color, float from, float to,
          float pad = 0.0f) {
    Image& image = UiFactory::Fill(root, name, color);
    RectTransform& rect = Rect(image.GetGameObject());
    // The anchors set the height as a share of the screen and the offsets below add the pixels, so
    // a band with equal anchors is still 2 * pad high.
    rect.SetAnchors(Vector2(0.0f, from), Vector2(1.0f, to));
    rect.SetOffsetMin(Vector2(0.0f, -pad));
    rect.SetOffsetMax(Vector2(0.0f, pad));
}

// Nests track, fill area and fill, then puts a slider on the track to drive the fill. The slider
// is returned so that progress can be set from outside.
engine::ui::Slider& ProgressBar(GameObject& parent) {
    GameObject& bar = UiFactory::Element(parent, "ProgressBar", Vector2(760.0f, 56.0f));
    Rect(bar).SetAnchors(Vector2(0.5f, 0.16f), Vector2(0.5f, 0.16f));
    Image& track = bar.AddComponent<Image>();
    track.SetShape(Image::Shape::RoundedRect);
    track.SetCornerRadius(28.0f);
    track.SetColor(Color::Hex(0x0b2d4a, 0.55f));
    track.SetBorder(4.0f, Color::Hex(0xffffff, 0.85f));

    GameObject& area = UiFactory::Element(bar, "FillArea", Vector2(0.0f));
    Rect(area).SetAnchors(Vector2(0.0f), Vector2(1.0f));
    // The 8 pixel inset keeps the fill inside the track's border. The fill's corner radius follows
    // from it: 28 - 8 = 20 keeps both curves parallel, so change these numbers together.
    Rect(area).Stretch(8.0f, 8.0f, 8.0f, 8.0f);
    GameObject& fill = UiFactory::Element(area, "Fill", Vector2(0.0f));
    // Both anchors sit on the left edge, so the fill spans the area's height but starts with no
    // width.
    Rect(fill).SetAnchors(Vector2(0.0f), Vector2(0.0f, 1.0f));
    Rect(fill).Stretch();
    Image& fillImage = fill.AddComponent<Image>();
    fillImage.SetShape(Image::Shape::RoundedRect);
    fillImage.SetCornerRadius(20.0f);
    fillImage.SetColor(Color::Hex(0x7ed957));
    fillImage.SetBottomEdge(8.0f, Color::Hex(0x3f9b2f));

    auto& slider = bar.AddComponent<engine::ui::Slider>();
    // The bar only shows progress; the player must not be able to drag it.
    slider.SetInteractable(false);
    slider.SetFillRect(&Rect(fill));
    slider.SetValue(0.0f, false);
    return slider;
}

}

Splashstrap& SplashScene::Build(const Options& options) {
    engine::ui::Canvas& canvas = engine::ui::Canvas::Create("SplashCanvas", SPLASH_SORT_ORDER);
    // The backdrop below fills the screen, so until the fade nothing of the game scene shows.
    canvas.SetCoversScreen(true);
    GameObject& root = canvas.GetGameObject();
    // Sits on the root, so one group covers every element added below and the strap can treat the
    // splash as a whole.
    auto& group = root.AddComponent<engine::ui::CanvasGroup>();

    // A sky-to-pitch backdrop: stacked bands read as a gradient and a pitch at a glance.
    constexpr int SKY_STEPS = 10;
    const Color skyTop = Color::Hex(0x2a86d6);
    const Color skyHorizon = Color::Hex(0x7fd0fa);
    for (int i = 0; i < SKY_STEPS; ++i) {
        // Divided by SKY_STEPS - 1 so that both end colours are reached: band 0 gets exactly the
        // horizon colour and band 9 exactly the top colour.
        const float t = static_cast<float>(i) / (SKY_STEPS - 1);
        const Color c{skyHorizon.r + (skyTop.r - skyHorizon.r) * t,
                      skyHorizon.g + (skyTop.g - skyHorizon.g) * t,
                      skyHorizon.b + (skyTop.b - skyHorizon.b) * t, 1.0f};
        // Here the division is by SKY_STEPS, as ten bands share the 0.55 above the horizon: band 0
        // spans 0.45 to 0.505 and band 9 ends at 1. The 1 pixel pad makes neighbours overlap, so
        // rounding leaves no gaps.
        const float from = HORIZON + (1.0f - HORIZON) * i / SKY_STEPS;
        Band(root, "Sky" + std::to_string(i), c, from, from + (1.0f - HORIZON) / SKY_STEPS, 1.0f);
    }
    constexpr int PITCH_STRIPES = 5;
    for (int i = 0; i < PITCH_STRIPES; ++i) {
        // The float factor comes first, so the division is not an integer one. Each stripe is 0.09
        // high and the fifth ends at 0.45, where the sky begins.
        const float from = HORIZON * i / PITCH_STRIPES;
        Band(root, "Pitch" + std::to_string(i), Color::Hex(i % 2 ? 0x4cb955 : 0x3fae49), from,
             from + HORIZON / PITCH_STRIPES, 1.0f);
    }
    // From and to are equal, so the pad alone gives the height: a 10 pixel line centred on the
    // seam between sky and pitch.
    Band(root, "Line", Color::Hex(0xffffff, 0.9f), HORIZON, HORIZON, 5.0f);

    auto& title = UiFactory::Label(root, "Title", "SWERVE", 210.0f, Vector2(1000.0f, 280.0f));
    Rect(title.GetGameObject()).SetAnchors(Vector2(0.5f, 0.68f), Vector2(0.5f, 0.68f));
    title.SetOutline(10.0f, Color::Hex(0x0b2d4a));
    title.SetShadow(Vector2(0.0f, -14.0f), Color::Hex(0x0b2d4a, 0.45f));

    auto& ball = GameWidgets::IconElement(root, "Ball", GameIconType::BallFull, 230.0f);
    GameObject& ballObject = ball.GetGameObject();
    Rect(ballObject).SetAnchors(Vector2(0.5f, HORIZON), Vector2(0.5f, HORIZON));
    // The bob starts from here and rises to 210, so it covers 60 pixels; at 0.55 s each way, a
    // full cycle takes 1.1 s.
    Rect(ballObject).SetAnchoredPosition(Vector2(0.0f, 150.0f));
    // The ball bobs and spins while the game loads: enough motion to show life, no more.
    engine::ui::UiTweens::AnchorPosY(Rect(ballObject), 210.0f, 0.55f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetId(ballObject);
    auto& ballRect = Rect(ballObject);
    // The lambdas refer to the ball's transform itself, not to a local of Build, so they stay
    // valid while the ball exists; the ball is also the tween's target and id. A full turn at
    // constant speed ends at the angle it began with, so the restart does not show.
    engine::Tweens::To([&ballRect] { return ballRect.LocalRotation(); },
                       [&ballRect](float degrees) { ballRect.SetLocalRotation(degrees); }, -360.0f, 2.2f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart)
        .SetTarget(ballObject)
        .SetId(ballObject);

    auto& loading = UiFactory::Label(root, "Loading", "Loading...", 64.0f, Vector2(800.0f, 90.0f));
    Rect(loading.GetGameObject()).SetAnchors(Vector2(0.5f, 0.16f), Vector2(0.5f, 0.16f));
    // Shares the progress bar's anchor and is lifted 90 pixels to stand above it.
    Rect(loading.GetGameObject()).SetAnchoredPosition(Vector2(0.0f, 90.0f));

    engine::ui::Slider& slider = ProgressBar(root);

    // Created apart from the canvas root, so the strap is not one of the elements it is given to
    // control.
    GameObject& host = GameObject::Create("Splashstrap");
    auto& strap = host.AddComponent<Splashstrap>();
    // An option left empty is not passed on, so the strap keeps whatever it uses by default; the
    // same goes for the scene loader below.
    if (options.remoteConfig) {
        strap.UseRemoteConfigClient(options.remoteConfig);
    }
    strap.SetCanvas(&canvas);
    strap.SetGroup(&group);
    strap.SetSlider(&slider);
    strap.SetRemoteConfigTimeout(options.remoteConfigTimeout);
    if (options.sceneLoader) {
        strap.SetSceneLoader(options.sceneLoader);
    }
    return strap;
}
