/*
 * Decides when the consent popup is due and stores the player's answer. The two due checks need
 * consent to be missing and no popup to be marked as open. `Open` logs the showing, clears the
 * stored consent and sets that mark, and `Accept` logs and stores the consent.
 */
#include "ads/GdprConsent.h"

#include "engine/core/Log.h"
#include "platform/IKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "services/AnalyticsKeys.h"
#include "services/AnalyticsManager.h"

#include <algorithm>

namespace Ui {

namespace {

using Keys = Integration::AnalyticsKeys;

}

GdprConsent::GdprConsent(platform::IKeyValueStore* keyValueStore) : store(keyValueStore) {}

const std::vector<std::string>& GdprConsent::CountryCodes() {
    // "po", "sw" and "el" are not the codes of Poland, Sweden and Greece, whose players would never be
    // asked: their real codes follow at the end. The three old entries stay, as they always were.
    static const std::vector<std::string> codes{
        "at", "be", "bg", "hr", "cy", "cz", "dk", "ee", "fi", "fr", "de", "el", "hu", "ie", "it", "lv",
        "lt", "lu", "mt", "nl", "po", "pt", "ro", "sk", "si", "es", "sw", "gb", "pl", "se", "gr"};
    return codes;
}

// The match is exact and case-sensitive, so "de" is found but "DE" is not.
bool GdprConsent::IsConsentCountry(const std::string& countryCode) {
    const auto& codes = CountryCodes();
    return std::find(codes.begin(), codes.end(), countryCode) != codes.end();
}

platform::IKeyValueStore* GdprConsent::Store() const {
    return store ? store : platform::PlatformServices::Current().store;
}

// Without a store, consent counts as not given, so the popup can still come due.
bool GdprConsent::IsAccepted() const {
    const platform::IKeyValueStore* s = Store();
    return s && s->GetInt(GDPR_ACCEPT, 0) == 1;
}

// A country not known yet also counts as due here, so a player is asked rather than passed over;
// `IsDueOnCountryCode` accepts listed countries only.
bool GdprConsent::IsDueOnSceneLoad(const std::string& countryCode) const {
    return !IsAccepted() && !inGDPR &&
           (IsConsentCountry(countryCode) || countryCode == Managers::AnalyticsManager::NOT_AVAILABLE_YET);
}

bool GdprConsent::IsDueOnCountryCode(const std::string& countryCode) const {
    return !IsAccepted() && !inGDPR && IsConsentCountry(countryCode);
}

std::string GdprConsent::Open(const std::string& placement, const std::string& countryCode) {
    std::string used = placement;
    // A placement given by the caller wins; the country code only picks the default, and the one
    // used is returned.
    if (used.empty()) {
        used = countryCode == Managers::AnalyticsManager::NOT_AVAILABLE_YET ? PLACEMENT_NO_INTERNET
                                                                            : PLACEMENT_COUNTRY;
    }
    eventLog.Log(Keys::ParameterNames::GDPR_POPUP_SHOW,
                 {Integration::CustomParameter(Keys::KeyNames::PLACEMENT, used)});
    if (platform::IKeyValueStore* s = Store()) {
        // Opening withdraws earlier consent, so it counts again only after `Accept`.
        s->SetInt(GDPR_ACCEPT, 0);
    } else {
        engine::Log::Error("No key-value store: the consent flag \"{}\" is not cleared", GDPR_ACCEPT);
    }
    // Set even when no store exists; while it holds, both due checks answer false, which prevents
    // a second popup over the first.
    inGDPR = true;
    return used;
}

void GdprConsent::Accept() {
    eventLog.Log(Keys::ParameterNames::GDPR_POPUP_OK, {});
    if (platform::IKeyValueStore* s = Store()) {
        s->SetInt(GDPR_ACCEPT, 1);
    } else {
        engine::Log::Error("No key-value store: the consent flag \"{}\" is not stored", GDPR_ACCEPT);
    }
}

}
