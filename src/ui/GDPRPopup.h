#pragma once

#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"
#include "engine/ui/UiTypes.h"
#include "ui/BasePopup.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}
class GameIcon;

namespace Ui {

/// Asks for consent to the privacy policy and the terms of service: the only way out is to tick the
/// box and press OK, which stores the consent. Opened by the popup manager.
class GDPRPopup : public BasePopup {
public:
    /// Names of the buttons.
    static constexpr const char* PRIVACY_BUTTON = "GdprPrivacyButton";
    static constexpr const char* TERMS_BUTTON = "GdprTermsButton";
    static constexpr const char* ACCEPT_BUTTON = "GdprAcceptButton";
    static constexpr const char* OK_BUTTON = "GdprOkButton";

    /// Raised with true when a consent popup is created and false when it is destroyed.
    static inline engine::StaticEvent<GDPRPopup, bool> OnGDPRPopupOpen;

    /// Builds the popup under `parent`, inactive until shown.
    static GDPRPopup& Create(engine::Transform& parent);

    /// The accept box: logs the press and flips the tick; OK can be pressed only while ticked.
    void OnAcceptClicked();
    /// OK: logs, stores the consent and hides.
    void OnOkClicked();
    /// True while the box is ticked.
    bool IsActive() const { return isActive; }

    // Consent is an explicit choice, so the back key does not dismiss it.
    engine::ui::Button* PrimaryButton() const override { return okButton.Get(); }

protected:
    void OnDestroy() override;

private:
    void Init();

    engine::Ref<engine::ui::Button> privacyLink;
    engine::Ref<engine::ui::Button> termOfUseLink;
    engine::Ref<engine::ui::Button> iAcceptButton;
    engine::Ref<engine::ui::Button> okButton;
    engine::Ref<GameIcon> iAcceptButtonImage;
    engine::Ref<engine::ui::Image> okButtonImage;
    engine::Ref<engine::ui::Text> okButtonText;
    engine::ui::Color color;
    engine::ui::Color okActiveColor;
    bool isActive = false;
    bool opened = false;
};

}
