/*
 * Builds the failed-level screen and turns its two buttons into one restart event. Awake creates
 * the elements, registers their animations and keeps references to the buttons and the percent
 * text. OnEnable then fills in the progress once, and Start subscribes both buttons to
 * OnRestartNew, so listeners cannot tell which was pressed. The subscriptions live in
 * `connections` until OnDestroy clears them.
 */
#include "ui/RestartScreen.h"

#include "common/GameWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "ui/ILevelProgress.h"
#include "ui/LoopScaleButtonAnimation.h"
#include "ui/ScreenStyle.h"
#include "ui/UiSettings.h"

#include <string>

namespace Ui {

void RestartScreen::Awake() {
    using engine::ui::Color;
    using engine::ui::UiFactory;
    engine::GameObject& root = GetGameObject();
    const float show = GetUiSettings().screenShowDuration;
    engine::ui::Image& dim = UiFactory::Fill(root, "Dim", Color::Hex(0x0b1730, 0.5f));
    // Ends at 0.5, the alpha the fill was made with, because FadeIn would otherwise use its
    // default of 1.
    ScreenStyle::FadeIn(*this, dim.GetGameObject(), show, 0.5f);
    engine::GameObject& ribbon = UiFactory::Ribbon(root, "TitleRibbon", "LEVEL FAILED",
                                                   engine::Vector2(820.0f, 150.0f), Color::Hex(0xff5a5f));
    engine::ui::RectTransform::Of(ribbon).SetAnchoredPosition(engine::Vector2(0.0f, 420.0f));
    ScreenStyle::PopIn(*this, ribbon, show);
    engine::ui::Text& percent = ScreenStyle::Caption(root, "PercentText", "0% COMPLETED", 72.0f, 180.0f);
    percent.SetColor(Color::Hex(0xffd84a));
    ScreenStyle::FadeIn(*this, percent.GetGameObject(), show);

    engine::ui::Button& restart = GameWidgets::PillButton(
        root, "RestartButton", "RESTART", GameWidgets::ButtonStyle::Primary, engine::Vector2(560.0f, 180.0f));
    engine::ui::RectTransform::Of(restart.GetGameObject())
        .SetAnchoredPosition(engine::Vector2(0.0f, -250.0f));
    restart.GetGameObject().AddComponent<LoopScaleButtonAnimation>().SetEndScale(1.08f);
    // The pop and the pulse added above scale the same object. ScaleAnimation holds the pulse
    // until the pop completes, so the two do not fight over the scale.
    ScreenStyle::PopIn(*this, restart.GetGameObject(), show, 0.15f);

    // The whole lower part of the screen restarts too, for a thumb that taps anywhere.
    engine::ui::Button& again =
        GameWidgets::PillButton(root, "RestartText", "TAP TO TRY AGAIN", GameWidgets::ButtonStyle::Secondary,
                                engine::Vector2(700.0f, 120.0f));
    engine::ui::RectTransform::Of(again.GetGameObject()).SetAnchoredPosition(engine::Vector2(0.0f, -520.0f));
    // Face, edge and shadow all go to zero alpha, which leaves the caption as the visible part of
    // a button that still takes presses. This needs the Image to sit on the button's own object.
    engine::ui::Image& face = *again.GetGameObject().GetComponent<engine::ui::Image>();
    face.SetColor(Color::Hex(0xffffff, 0.0f));
    face.SetBottomEdge(0.0f, Color::Hex(0x000000, 0.0f));
    face.SetShadow(engine::Vector2(0.0f), 0.0f, Color::Hex(0x000000, 0.0f));
    // The shine is a separate child, so clearing the face's colours does not hide it.
    if (engine::Transform* shine = again.GetTransform().Find("Shine")) {
        engine::GameObject::DestroyImmediate(shine->Owner());
    }

    restartButton = &restart;
    restartText = &again;
    percentText = &percent;
}

void RestartScreen::OnEnable() {
    // Later enables return here, so the text keeps the percentage of the first one. With no
    // current progress it reads "0% COMPLETED".
    if (activated) {
        return;
    }
    activated = true;
    const ILevelProgress* progress = ILevelProgress::Current();
    if (percentText) {
        percentText->SetText(std::to_string(progress ? progress->CalcProgressPercent() : 0) + "% COMPLETED");
    }
}

void RestartScreen::Start() {
    for (engine::ui::Button* b : {restartButton.Get(), restartText.Get()}) {
        if (b) {
            connections += b->OnClick.Subscribe([] { OnRestartNew.Raise(); });
        }
    }
}

void RestartScreen::OnDestroy() {
    connections.Clear();
    BaseScreen::OnDestroy();
}

}
