/*
 * Builds the privacy popup and keeps its OK button locked until the player ticks the accept row.
 * Create makes the widgets, hands them to the component, binds the clicks and runs Init, which
 * sets the locked look. From then on isActive decides everything: OnAcceptClicked flips it and
 * restyles OK to match, and OnOkClicked records the consent and hides the popup. OnGDPRPopupOpen
 * is raised with true in Init and with false on destruction.
 */
#include "ui/GDPRPopup.h"

#include "common/GameIcon.h"
#include "common/GameWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "platform/IKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "services/AnalyticsKeys.h"
#include "services/AnalyticsManager.h"
#include "ui/PopupManager.h"
#include "ui/PopupStyle.h"

namespace Ui {

using engine::Vector2;
using engine::ui::Color;
using engine::ui::UiFactory;
using Names = Integration::AnalyticsKeys::ParameterNames;

namespace {

const Color OK_DISABLED = Color::Hex(0xb8c0cc);

}

GDPRPopup& GDPRPopup::Create(engine::Transform& parent) {
    PopupStyle::Parts parts =
        PopupStyle::Frame(parent, "GDPRPopup", "YOUR PRIVACY", Vector2(920.0f, 1150.0f));
    engine::GameObject& panel = *parts.panel;
    GDPRPopup& popup = parts.root->AddComponent<GDPRPopup>();
    PopupStyle::AddAnimations(popup, parts);
    const Color ink = Color::Hex(0x2b3a55);
    const Color none = Color::Hex(0, 0.0f);

    UiFactory::Label(panel, "GdprText",
                     "We use your data to show ads and to make the game better. Please read and accept:",
                     46.0f, Vector2(780.0f, 260.0f), ink, none)
        .GetTransform()
        .SetLocalPosition(engine::Vector3(0.0f, 290.0f, 0.0f));
    engine::ui::Button& privacy =
        GameWidgets::PillButton(panel, PRIVACY_BUTTON, "PRIVACY POLICY", GameWidgets::ButtonStyle::Secondary,
                                Vector2(560.0f, 110.0f));
    privacy.GetTransform().SetLocalPosition(engine::Vector3(0.0f, 110.0f, 0.0f));
    engine::ui::Button& terms = GameWidgets::PillButton(
        panel, TERMS_BUTTON, "TERMS OF USE", GameWidgets::ButtonStyle::Secondary, Vector2(560.0f, 110.0f));
    terms.GetTransform().SetLocalPosition(engine::Vector3(0.0f, -30.0f, 0.0f));

    engine::GameObject& accept = UiFactory::Element(panel, ACCEPT_BUTTON, Vector2(720.0f, 130.0f));
    PopupStyle::Place(accept, Vector2(0.0f, -190.0f), Vector2(720.0f, 130.0f));
    // A fully transparent fill across the whole 720 by 130 row, so that a tap on the text counts
    // as well as one on the box.
    UiFactory::Fill(accept, "Hit", Color::Hex(0xffffff, 0.0f));
    engine::ui::Button& acceptButton = accept.AddComponent<engine::ui::Button>();
    engine::ui::Image& box = UiFactory::Panel(accept, "Box", Vector2(100.0f, 100.0f), Color::Hex(0xffffff));
    box.SetBorder(8.0f, ink);
    box.GetTransform().SetLocalPosition(engine::Vector3(-300.0f, 0.0f, 0.0f));
    // The tick sits inside the box and is shown and hidden as an object of its own, which leaves
    // the box visible.
    GameIcon& tick = GameWidgets::IconElement(box.GetGameObject(), "Tick", GameIconType::StarFull, 80.0f);
    UiFactory::Label(accept, "AcceptText", "I accept both", 50.0f, Vector2(520.0f, 110.0f), ink, none)
        .GetTransform()
        .SetLocalPosition(engine::Vector3(60.0f, 0.0f, 0.0f));

    engine::ui::Button& ok =
        GameWidgets::PillButton(panel, OK_BUTTON, "OK", GameWidgets::ButtonStyle::Primary);
    ok.GetTransform().SetLocalPosition(engine::Vector3(0.0f, -380.0f, 0.0f));

    // These references must be set before Init, which uses okButton and iAcceptButtonImage without
    // a check.
    popup.privacyLink = &privacy;
    popup.termOfUseLink = &terms;
    popup.iAcceptButton = &acceptButton;
    popup.iAcceptButtonImage = &tick;
    popup.okButton = &ok;
    popup.okButtonImage = ok.GetGameObject().GetComponent<engine::ui::Image>();
    // Built inactive (it wakes in its own Show): the label is looked up among inactive ones.
    popup.okButtonText = ok.GetGameObject().GetComponentInChildren<engine::ui::Text>(true);
    popup.Bind(privacy, [] { PopupManager::OpenLink(engine::Settings::LINKS_PRIVACY_POLICY); });
    popup.Bind(terms, [] { PopupManager::OpenLink(engine::Settings::LINKS_TERMS_OF_SERVICE); });
    // The accept and OK handlers keep a plain pointer to the popup, while the two link handlers
    // above need no popup at all.
    popup.Bind(acceptButton, [self = &popup] { self->OnAcceptClicked(); });
    popup.Bind(ok, [self = &popup] { self->OnOkClicked(); });
    popup.Init();
    return popup;
}

// Saves the normal OK colours before overwriting them, because OnAcceptClicked restores them from
// here. It must run once only: a second call would save the disabled grey as okActiveColor, and OK
// would stay grey after accepting.
void GDPRPopup::Init() {
    if (okButtonText) {
        color = okButtonText->GetColor();
        okButtonText->SetColor(color.WithAlpha(0.4f));
    }
    if (okButtonImage) {
        okActiveColor = okButtonImage->GetColor();
        okButtonImage->SetColor(OK_DISABLED);
    }
    okButton->SetInteractable(false);
    iAcceptButtonImage->GetGameObject().SetActive(false);
    // Remembers that the opening was announced, so that OnDestroy announces the closing.
    opened = true;
    OnGDPRPopupOpen.Raise(true);
}

// Works as a toggle: a second press takes the acceptance back and locks OK again. The analytics
// event is logged on each press, in both directions.
void GDPRPopup::OnAcceptClicked() {
    Managers::AnalyticsManager::LogEvent(Names::GDPR_POPUP_ACCEPT, {}, false);
    isActive = !isActive;
    iAcceptButtonImage->GetGameObject().SetActive(isActive);
    if (okButtonImage) {
        okButtonImage->SetColor(isActive ? okActiveColor : OK_DISABLED);
    }
    okButton->SetInteractable(isActive);
    if (okButtonText) {
        // Only the alpha changes, 1 when unlocked and 0.4 when locked; the hue is the one saved in
        // Init.
        okButtonText->SetColor(color.WithAlpha(isActive ? 1.0f : 0.4f));
    }
}

void GDPRPopup::OnOkClicked() {
    // Checked before anything is recorded, so consent is not accepted by a press that comes when
    // the popup cannot hide.
    if (!isActive || !IsHideAvailable()) {
        return;
    }
    if (PopupManager* manager = PopupManager::Instance()) {
        manager->Consent().Accept();
    } else {
        // With no manager to hold the consent, a temporary GdprConsent does the accepting.
        GdprConsent().Accept();
    }
    Hide();
}

void GDPRPopup::OnDestroy() {
    BasePopup::OnDestroy();
    // The closing is announced on destruction, not in OnOkClicked, so it also goes out when the
    // popup is removed without OK. The flag is cleared before the event, which keeps it to one
    // closing for each opening.
    if (opened) {
        opened = false;
        OnGDPRPopupOpen.Raise(false);
    }
}

}
