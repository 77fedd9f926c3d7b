/*
 * Checks when the consent popup is due, what opening and accepting it leave in the store, and
 * which country codes count. The fixture's consent object reports its events into shown and keeps
 * its answer in an in-memory store. A second GdprConsent on the same store stands for another run:
 * it shares the stored answer but not the memory of having opened the popup.
 */
#include "ads/GdprConsent.h"

#include "platform/MemoryKeyValueStore.h"
#include "services/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ui::GdprConsent;

class GdprConsentTest : public ::testing::Test {
protected:
    GdprConsentTest() {
        consent.SetEventLog(
            [this](const std::string& name, std::vector<Integration::CustomParameter> parameters) {
                // Joins the event name and its first parameter, so opening for gb records
                // gdpr_popup_show:country.
                shown.push_back(name + (parameters.empty() ? "" : ":" + parameters[0].stringValue));
            });
    }
    // Opens the popup the way the popup manager does when it is due.
    void OpenIfDue(bool due, const std::string& code) {
        if (due) {
            // The empty placement leaves the choice to Open: code gb yields country, the
            // not-yet-known code yields no_internet.
            consent.Open({}, code);
        }
    }

    platform::MemoryKeyValueStore store;
    GdprConsent consent{&store};
    std::vector<std::string> shown;
};

TEST_F(GdprConsentTest, APlayerInGbIsAskedOncePerRunWithPlacementCountry) {
    OpenIfDue(consent.IsDueOnSceneLoad("gb"), "gb");
    OpenIfDue(consent.IsDueOnCountryCode("gb"), "gb");
    OpenIfDue(consent.IsDueOnSceneLoad("gb"), "gb");
    EXPECT_EQ(shown, std::vector<std::string>{"gdpr_popup_show:country"});
    // The default of -1 tells a stored 0 from a key that was not written: opening the popup stores
    // 0.
    EXPECT_EQ(store.GetInt(GdprConsent::GDPR_ACCEPT, -1), 0);
    consent.Accept();
    EXPECT_TRUE(consent.IsAccepted());

    // The next run, with consent stored, never opens it by itself.
    GdprConsent nextRun(&store);
    EXPECT_FALSE(nextRun.IsDueOnSceneLoad("gb"));
    EXPECT_FALSE(nextRun.IsDueOnCountryCode("gb"));
}

TEST_F(GdprConsentTest, OfflineStartAsksWithPlacementNoInternetWhateverTheCountry) {
    const std::string unknown = Managers::AnalyticsManager::NOT_AVAILABLE_YET;
    ASSERT_TRUE(consent.IsDueOnSceneLoad(unknown));
    EXPECT_EQ(consent.Open({}, unknown), "no_internet");
    EXPECT_FALSE(consent.IsDueOnCountryCode("de")) << "already opened this run";
    // A fresh object, because consent has already opened its popup and would refuse for that
    // reason alone.
    GdprConsent elsewhere(&store);
    EXPECT_FALSE(elsewhere.IsDueOnCountryCode(unknown)) << "only a real consent country, once it is known";
    EXPECT_FALSE(elsewhere.IsDueOnSceneLoad("us"));
}

TEST_F(GdprConsentTest, ReopeningFromTheMenuClearsConsentUntilOk) {
    consent.Accept();
    EXPECT_EQ(consent.Open("menu", "gb"), "menu");
    EXPECT_FALSE(consent.IsAccepted());
    EXPECT_EQ(shown.back(), "gdpr_popup_show:menu");
    EXPECT_EQ(consent.Open("menu", "gb"), "menu") << "the menu may always reopen it";
    consent.Accept();
    EXPECT_EQ(store.GetInt(GdprConsent::GDPR_ACCEPT), 1);
}

TEST_F(GdprConsentTest, PolandSwedenAndGreeceAreAskedAndTheOldCodesStay) {
    for (const char* code : {"pl", "se", "gr", "po", "sw", "el", "gb", "de"}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(GdprConsent::IsConsentCountry(code));
        EXPECT_TRUE(GdprConsent(&store).IsDueOnCountryCode(code));
    }
    // Matching is case-sensitive, so GB is refused although gb is accepted.
    for (const char* code : {"us", "ch", "no", "GB", ""}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(GdprConsent::IsConsentCountry(code));
    }
    EXPECT_EQ(GdprConsent::CountryCodes().size(), 31u);
}

}
