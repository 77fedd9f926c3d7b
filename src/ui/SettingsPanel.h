#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "services/PlayerSettings.h"

#include <array>

namespace engine {
class GameObject;
}

namespace Ui {

/// The settings panel the menu's gear button opens: a switch for sound effects, music, vibration and
/// the left-handed layout, each stored the moment it is flipped, and buttons that open the privacy
/// policy and the terms of use (the deployment settings' addresses, through the platform's app info).
/// It lays itself out for the hand the player chose, at once when the left-handed switch flips. Sits
/// on the panel's root object and lives as long as it; main thread only.
class SettingsPanel : public engine::Component {
public:
    /// Names of the switch objects, in row order: effects, music, vibration, left-handed.
    static constexpr std::array<const char*, 4> SWITCH_NAMES{"EffectsSwitch", "MusicSwitch",
                                                             "VibrationSwitch", "LeftHandedSwitch"};
    /// Names of the caption objects, in row order.
    static constexpr std::array<const char*, 4> CAPTION_NAMES{"EffectsCaption", "MusicCaption",
                                                              "VibrationCaption", "LeftHandedCaption"};
    static constexpr const char* PRIVACY_BUTTON = "PrivacyButton";
    static constexpr const char* TERMS_BUTTON = "TermsButton";

    /// Builds the panel as a child of `parent` (a canvas or an element of one), its switches showing
    /// the stored choices, laid out for the stored hand.
    static SettingsPanel& Build(engine::GameObject& parent);
    /// Lays the panel out for a left- or right-handed player: the panel stands on the gear's side
    /// and each switch sits on the thumb's side of its caption.
    void Layout(bool leftHanded);
    /// True when laid out for a left-handed player.
    bool IsLeftHanded() const { return leftHanded; }

protected:
    void OnDestroy() override;

private:
    static void OpenLink(const char* settingKey);

    bool leftHanded = false;
    engine::Connections connections;
};

}
