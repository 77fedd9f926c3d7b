#pragma once

#include "ads/AnalyticsEventLog.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class IKeyValueStore;
}

namespace Ui {

/// What the consent popup decides, without drawing it: whether the popup is due when the game scene
/// has loaded or when the player's country arrives, the placement it is shown with, and the stored
/// consent flag "GDPR_Accept" (1 once given; cleared every time the popup opens). The popup manager
/// asks it and opens the popup; the popup's OK button calls `Accept`. Main thread only.
class GdprConsent {
public:
    /// Store key of the consent flag.
    static constexpr const char* GDPR_ACCEPT = "GDPR_Accept";
    /// Placement when the country is not known (the lookup has not answered).
    static constexpr const char* PLACEMENT_NO_INTERNET = "no_internet";
    /// Placement when the country asks for consent.
    static constexpr const char* PLACEMENT_COUNTRY = "country";

    /// Over `store` (not owned); nullptr: the process's store.
    explicit GdprConsent(platform::IKeyValueStore* store = nullptr);

    /// The lower-case country codes whose players are asked for consent: the European Union's and the
    /// United Kingdom's.
    static const std::vector<std::string>& CountryCodes();
    /// True when `countryCode` (lower case) is in `CountryCodes`.
    static bool IsConsentCountry(const std::string& countryCode);

    /// The game scene has loaded and the country is `countryCode` (or `AnalyticsManager`'s "not
    /// available yet"): true when the popup should open (no stored consent, not yet opened this run,
    /// and a consent country or no answer yet).
    bool IsDueOnSceneLoad(const std::string& countryCode) const;
    /// The country lookup answered `countryCode`: true when the popup should open (no stored consent,
    /// not yet opened this run, a consent country).
    bool IsDueOnCountryCode(const std::string& countryCode) const;

    /// The popup opens (due, or reopened from the menu, which may always reopen it): logs its showing
    /// with `placement` (empty: "no_internet" while the country is unknown, else "country"), clears the
    /// stored consent and remembers the opening for the run. Returns the placement used.
    std::string Open(const std::string& placement, const std::string& countryCode);
    /// The popup's OK: logs it and stores the consent.
    void Accept();

    /// True when consent is stored.
    bool IsAccepted() const;
    /// True once the popup has opened in this run.
    bool InGdpr() const { return inGDPR; }

    /// Replaces where the events go (tests record them).
    void SetEventLog(AnalyticsEventLog::Sink sink) { eventLog.SetSink(std::move(sink)); }

private:
    platform::IKeyValueStore* Store() const;

    platform::IKeyValueStore* store;
    AnalyticsEventLog eventLog;
    bool inGDPR = false;
};

}
