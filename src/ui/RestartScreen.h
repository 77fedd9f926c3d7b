#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"
#include "ui/BaseScreen.h"

namespace engine::ui {
class Button;
class Text;
}

namespace Ui {

/// The screen of a level lost early: how far the player got and a restart, with no continue offer.
class RestartScreen : public BaseScreen {
public:
    /// Either restart button was pressed.
    static inline engine::StaticEvent<RestartScreen> OnRestartNew;

    const engine::ui::Text* PercentText() const { return percentText.Get(); }
    /// The buttons: "RestartButton" and the text button "RestartText".
    engine::ui::Button* RestartButton() const { return restartButton.Get(); }
    engine::ui::Button* RestartText() const { return restartText.Get(); }

    /// The back key: restart.
    engine::ui::Button* BackButton() const override { return restartButton.Get(); }
    /// The confirm key: restart.
    engine::ui::Button* PrimaryButton() const override { return restartButton.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::ui::Button> restartButton;
    engine::Ref<engine::ui::Button> restartText;
    engine::Ref<engine::ui::Text> percentText;
    bool activated = false;
    engine::Connections connections;
};

}
