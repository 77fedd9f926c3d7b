#pragma once

#include <string>

namespace Ui {

/// What the screens open of the popups: the consent popup from the menu's privacy button and any
/// popup from the debug screen. The popup manager registers itself as `Current` while it exists;
/// without one the calls do nothing. Main thread only.
class IPopupOpener {
public:
    /// Store key of the consent answer (1 once given); written by the consent popup.
    static constexpr const char* GDPR_ACCEPT = "GDPR_Accept";

    virtual ~IPopupOpener() = default;

    /// Opens the consent popup, reporting `placement` as where it was opened from.
    virtual void ShowGdpr(const std::string& placement) = 0;
    /// Opens the popup of type value `popupType` for testing.
    virtual void SHOW_TEST_POPUP(int popupType) = 0;

    /// The registered opener, or nullptr.
    static IPopupOpener* Current() { return current; }
    /// Registers `opener` (nullptr to clear).
    static void SetCurrent(IPopupOpener* opener) { current = opener; }

private:
    static inline IPopupOpener* current = nullptr;
};

}
