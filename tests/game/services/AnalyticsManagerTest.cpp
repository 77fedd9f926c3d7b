/*
 * Checks what an analytics event carries and when it reaches the social, metrics, engine and cloud
 * services. LogEvent puts the caller's parameters first and adds a standard set drawn from the
 * device, the profile and the session. The advertising identifier and the country arrive some
 * frames after launch, so events sent earlier carry a placeholder. The social service receives
 * events only once it is ready, and earlier ones wait in a queue. Settings and canned answers have
 * to be in place before Launch, because the manager uses them as it starts.
 */
#include "services/AnalyticsManager.h"

#include "game/services/AnalyticsScene.h"
#include "services/AnalyticsKeys.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using Integration::AnalyticsKeys;
using Integration::CustomParameter;
using Managers::AnalyticsManager;
using platform::AnalyticsValue;
using testing_analytics::AnalyticsScene;
using testing_analytics::Find;
using testing_analytics::Keys;

namespace {

// The order is part of the check, since whole lists are compared. The secs_in_game entry must stay
// last, because a test below finds it at the back of the array. Adding a standard parameter means
// adding its key here.
const std::vector<std::string> STANDARD_KEYS{
    "app_version",     "device_model", "device_os", "device_IDFA", "country", "open_day",    "open_timestamp",
    "event_timestamp", "level_number", "character", "session_id",  "coins",   "secs_in_game"};

class AnalyticsManagerTest : public ::testing::Test {
protected:
    // Runs before each test body, so the keys are set before any test creates the manager, which
    // passes them to the services at its start.
    void SetUp() override {
        scene.settings.Override(engine::Settings::ANALYTICS_METRICS_API_KEY,
                                "0f8fad5b-d9cb-469f-a165-70867728950e");
        scene.settings.Override(engine::Settings::ANALYTICS_ATTRIBUTION_DEV_KEY, "abcdefghijABCDEFGHIJ12");
        scene.settings.Override(engine::Settings::APP_STORE_ID, "id1234567");
    }
    AnalyticsScene scene;
};

TEST_F(AnalyticsManagerTest, LevelStartCarriesOnlyTheStandardParametersToAllFourServices) {
    // The event reports the level being played, one after the last completed: 4 gives level_number
    // 5.
    scene.store.SetInt("LastCompletedLevel", 4);
    scene.Launch(false);
    scene.analytics.CompleteSocialInitialization();
    // At this point the advertising identifier has arrived but the country has not, and the
    // expectations below rely on both. Running more frames here would let the country answer in.
    scene.engine.RunFrames(1);
    scene.analytics.Clear();
    engine::Clock::Advance(2.5);

    AnalyticsManager::LogEvent(AnalyticsKeys::ParameterNames::LEVEL_START, {}, false);

    for (const char* service : {"social", "metrics", "engine", "cloud"}) {
        const auto calls = scene.Events(service, "LEVEL_START");
        ASSERT_EQ(calls.size(), 1u) << service;
        EXPECT_EQ(Keys(calls[0].parameters), STANDARD_KEYS) << service;
    }
    const auto p = scene.Events("cloud", "LEVEL_START")[0].parameters;
    EXPECT_EQ(Find(p, "app_version"), AnalyticsValue(std::string("0.1.0")));
    EXPECT_EQ(Find(p, "device_model"), AnalyticsValue(std::string("Test Device")));
    EXPECT_EQ(Find(p, "device_os"), AnalyticsValue(std::string("Test OS 1.0")));
    EXPECT_EQ(Find(p, "device_IDFA"), AnalyticsValue(std::string("00000000-0000-4000-8000-000000000000")));
    EXPECT_EQ(Find(p, "country"), AnalyticsValue(std::string("notAvailableYet"))) << "before the answer";
    // The opening time below is 23:30 in UTC, which is 00:30 local time, so a date taken from UTC
    // would be one day earlier.
    EXPECT_EQ(Find(p, "open_day"), AnalyticsValue(std::string("2026-03-02"))) << "local date, UTC + 1 h";
    EXPECT_EQ(Find(p, "open_timestamp"), AnalyticsValue(1772407800000.0));
    // Timestamps are in milliseconds: the 2.5 seconds advanced above add 2500 to the opening time.
    EXPECT_EQ(Find(p, "event_timestamp"), AnalyticsValue(1772407802500.0));
    EXPECT_EQ(Find(p, "level_number"), AnalyticsValue(5.0));
}

// One more than the largest 32-bit value would wrap to a negative level, so the number stays at
// 2147483647.
TEST_F(AnalyticsManagerTest, LevelNumberOfTheLastPossibleLevelDoesNotWrap) {
    scene.store.SetInt("LastCompletedLevel", std::numeric_limits<std::int32_t>::max());
    scene.Launch();
    scene.analytics.Clear();
    AnalyticsManager::LogEvent(AnalyticsKeys::ParameterNames::LEVEL_START, {}, false);
    const auto calls = scene.Events("cloud", "LEVEL_START");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Find(calls[0].parameters, "level_number"), AnalyticsValue(2147483647.0));
}

// The cloud service gets an array that can hold a key twice, and the other three get a map that
// cannot. With two caller parameters and 13 standard ones, the array has 15 entries and the map
// 14.
TEST_F(AnalyticsManagerTest, CallerKeyThatRepeatsAStandardKeyWinsInTheMapAndBothReachTheTypedArray) {
    scene.Launch();
    scene.analytics.CompleteSocialInitialization();
    scene.analytics.Clear();
    engine::Clock::Advance(30.0);

    AnalyticsManager::LogEvent("custom",
                               {CustomParameter("secs_in_game", 7), CustomParameter("star", "five")}, false);

    // The first two entries are the caller's, in the order given, and the standard ones follow.
    const auto typed = scene.Events("cloud", "custom")[0].parameters;
    ASSERT_EQ(typed.size(), 2 + STANDARD_KEYS.size());
    EXPECT_EQ(typed[0].value, AnalyticsValue(7.0));
    EXPECT_EQ(typed[1].value, AnalyticsValue(std::string("five")));
    EXPECT_EQ(typed.back().key, "secs_in_game");
    EXPECT_EQ(typed.back().value, AnalyticsValue(30.0)) << "the standard one, from the running session";
    for (const char* service : {"social", "metrics", "engine"}) {
        const auto map = scene.Events(service, "custom")[0].parameters;
        EXPECT_EQ(map.size(), typed.size() - 1) << service;
        // In the map the caller's 7 has to survive, not the 30 seconds of the running session.
        EXPECT_EQ(Find(map, "secs_in_game"), AnalyticsValue(7.0)) << service;
    }

    // The last argument true says that the caller brings its own secs_in_game, and the standard
    // one is left out. One own entry and 12 standard ones give 13 again.
    AnalyticsManager::LogEvent("own_time", {CustomParameter("secs_in_game", 9)}, true);
    const auto own = scene.Events("cloud", "own_time")[0].parameters;
    EXPECT_EQ(own.size(), STANDARD_KEYS.size()) << "no standard secs_in_game when the caller gives its own";
    EXPECT_EQ(Find(own, "secs_in_game"), AnalyticsValue(9.0));
}

TEST_F(AnalyticsManagerTest, PlayerFactsComeFromTheProfileTheCatalogueAndTheStatistics) {
    struct Case {
        const char* skin;
        const char* character;
    };
    // A skin listed in the catalogue is reported by its display name, the default skin included.
    // An id the catalogue does not know, such as "ghost", is reported as it is.
    const Case cases[] = {{"ninja", "Ninja"}, {"default_skin_id", "Striker"}, {"ghost", "ghost"}};
    scene.store.SetInt("player_coins_count", 35);
    scene.store.SetInt("SessionId", 4);
    for (const Case& c : cases) {
        scene.store.SetString("current_skin", c.skin);
        scene.Launch();
        // Session time starts at zero with each launch. If it ran on, the second and third rounds
        // would report 24 and 36 instead of 12.
        engine::Clock::Advance(12.0);
        AnalyticsManager::LogEvent("probe", {}, false);
        // Calls pile up over the three launches, so the last one belongs to the current round.
        const auto p = scene.Events("cloud", "probe").back().parameters;
        EXPECT_EQ(Find(p, "character"), AnalyticsValue(std::string(c.character))) << c.skin;
        EXPECT_EQ(Find(p, "coins"), AnalyticsValue(35.0)) << c.skin;
        EXPECT_EQ(Find(p, "secs_in_game"), AnalyticsValue(12.0)) << c.skin;
        scene.Quit();
    }
    // The first launch has no earlier session to close and keeps the seeded 4. The next two raise
    // it to 5 and then 6.
    const auto p = scene.Events("cloud", "probe").back().parameters;
    EXPECT_EQ(Find(p, "session_id"), AnalyticsValue(6.0))
        << "the second and third launch each ended a session";
}

// Becoming ready does not empty the queue: the next event does, and it goes out itself before the
// waiting ones. Hence "fourth" precedes "first", and "fifth" comes after the queue has drained.
TEST_F(AnalyticsManagerTest, EventsBeforeTheSocialServiceIsReadyFollowTheFirstEventAfterIt) {
    scene.Launch(false);
    for (const char* name : {"first", "second", "third"}) {
        AnalyticsManager::LogEvent(name, {CustomParameter("n", name)}, false);
    }
    // The other services do not wait for the social one. The exact count also means that nothing
    // else, such as a session start, was logged at this launch.
    EXPECT_EQ(scene.analytics.CallsTo("metrics").size(), 4u) << "activation and three events, at once";
    scene.analytics.CompleteSocialInitialization();
    AnalyticsManager::LogEvent("fourth", {}, false);
    AnalyticsManager::LogEvent("fifth", {}, false);

    std::vector<std::string> social;
    for (const auto& call : scene.analytics.CallsTo("social")) {
        social.push_back(call.name);
    }
    EXPECT_EQ(social, (std::vector<std::string>{"initialize", "activate_app", "fourth", "first", "second",
                                                "third", "fifth"}));
    // A queued event keeps the parameters it was logged with, not those of the event that released
    // it.
    const auto queued = scene.Events("social", "second");
    EXPECT_EQ(Find(queued[0].parameters, "n"), AnalyticsValue(std::string("second")));
}

TEST_F(AnalyticsManagerTest, StartsTheServicesWithTheDeploymentKeys) {
    // The object's name matters: the attribution service is given it as its callback receiver, and
    // the check below expects the same text.
    scene.root = &engine::GameObject::Create("AnalyticsReceiver");
    scene.analyticsManager = &scene.root->AddComponent<AnalyticsManager>();
    EXPECT_EQ(scene.analytics.MetricsKey(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(scene.analytics.DeveloperKey(), "abcdefghijABCDEFGHIJ12");
    EXPECT_EQ(scene.analytics.AppId(), "id1234567");
    const auto attribution = scene.analytics.CallsTo("attribution");
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(Find(attribution[0].parameters, "callback_receiver"),
              AnalyticsValue(std::string("AnalyticsReceiver")));
    EXPECT_EQ(scene.appInfo.advertisingIdRequests, 1);
    EXPECT_EQ(scene.geolocation.Lookups(), 1);
    // The developer key goes to the service but must not appear in the info log, so each captured
    // line is searched for it.
    for (const auto& line : scene.infos) {
        EXPECT_EQ(line.find("abcdefghijABCDEFGHIJ12"), std::string::npos) << line;
    }
}

TEST_F(AnalyticsManagerTest, AdvertisingIdentifierArrivesLaterAndAnEmptyOneKeepsThePlaceholder) {
    // The identifier needs two frames. The event logged before any frame has run gets the
    // placeholder, and the one after three frames gets the real value.
    scene.appInfo.advertisingIdFrames = 2;
    scene.Launch(false);
    AnalyticsManager::LogEvent("early", {}, false);
    scene.engine.RunFrames(3);
    AnalyticsManager::LogEvent("late", {}, false);
    EXPECT_EQ(Find(scene.Events("cloud", "early")[0].parameters, "device_IDFA"),
              AnalyticsValue(std::string("notAvailableYet")));
    EXPECT_EQ(Find(scene.Events("cloud", "late")[0].parameters, "device_IDFA"),
              AnalyticsValue(std::string("00000000-0000-4000-8000-000000000000")));
    scene.Quit();

    // An answer with an empty identifier must not replace the placeholder. It is set before the
    // second launch because the manager asks for the identifier at its start.
    scene.appInfo.advertisingId = {"", false, "tracking limited"};
    scene.Launch(false);
    scene.engine.RunFrames(3);
    AnalyticsManager::LogEvent("limited", {}, false);
    EXPECT_EQ(Find(scene.Events("cloud", "limited")[0].parameters, "device_IDFA"),
              AnalyticsValue(std::string("notAvailableYet")));
}

TEST_F(AnalyticsManagerTest, UnconfiguredKeysLeaveMetricsAndAttributionOff) {
    // Nothing uses this object by name, yet it is needed: the test relies on its construction
    // alone to put the keys from SetUp out of effect. Removing it would switch both services back
    // on.
    engine::Settings bare;
    scene.Launch(false);
    EXPECT_EQ(scene.Events("metrics", "activate").size(), 0u);
    EXPECT_TRUE(scene.analytics.CallsTo("attribution").empty());
}

TEST_F(AnalyticsManagerTest, CountryArrivesInLowerCaseOnceAndLaterEventsCarryIt) {
    std::vector<std::string> codes;
    // Subscribes before the launch so that no answer can be missed.
    auto c =
        AnalyticsManager::OnGetCountryCode.Subscribe([&](const std::string& code) { codes.push_back(code); });
    scene.Launch(false);
    EXPECT_EQ(scene.analyticsManager->CountryCode(), "notAvailableYet");
    scene.engine.RunFrames(3);
    // Comparing the whole list checks the code and also that the event was raised just once in
    // three frames.
    EXPECT_EQ(codes, (std::vector<std::string>{"de"}));
    EXPECT_EQ(scene.analyticsManager->CountryCode(), "de");
    AnalyticsManager::LogEvent("after", {}, false);
    // Events carry the country's name, while CountryCode and the signal give the two-letter code.
    // Both are in lower case.
    EXPECT_EQ(Find(scene.Events("cloud", "after")[0].parameters, "country"),
              AnalyticsValue(std::string("germany")));
}

TEST_F(AnalyticsManagerTest, FailedOrIncompleteCountryAnswerKeepsTheCountryUnknown) {
    struct Case {
        platform::GeoResult answer;
        const char* error;
    };
    // The first answer is a failed request, the second lacks the code and the third lacks the
    // name. Half an answer counts as none: "Germany" without a code still leaves the country
    // unknown in events.
    const Case cases[] = {
        {{false, "", "", "HTTP 503 from the geolocation service"}, "HTTP 503"},
        {{true, "Germany", "", {}}, "countryCode"},
        {{true, "", "DE", {}}, "\"country\""},
    };
    for (const Case& c : cases) {
        // Errors from the round before would otherwise let HasError pass without a new one.
        scene.errors.clear();
        scene.geolocation.SetAnswer(c.answer, 0);
        int raised = 0;
        auto connection = AnalyticsManager::OnGetCountryCode.Subscribe([&](const std::string&) { ++raised; });
        scene.Launch(false);
        scene.engine.RunFrames(3);
        AnalyticsManager::LogEvent("probe", {}, false);
        EXPECT_EQ(raised, 0) << c.error;
        EXPECT_EQ(scene.analyticsManager->CountryCode(), "notAvailableYet") << c.error;
        EXPECT_EQ(Find(scene.Events("cloud", "probe").back().parameters, "country"),
                  AnalyticsValue(std::string("notAvailableYet")))
            << c.error;
        EXPECT_TRUE(scene.HasError(c.error)) << c.error;
        scene.Quit();
    }
}

TEST_F(AnalyticsManagerTest, AnswersAfterTheManagerIsGoneAndEventsWithoutOneAreDropped) {
    int raised = 0;
    auto c = AnalyticsManager::OnGetCountryCode.Subscribe([&](const std::string&) { ++raised; });
    scene.Launch(false);
    // The manager goes away while the country request is still open. The frames run next give the
    // answer time to arrive, and it must not raise the signal.
    scene.Quit();
    scene.engine.RunFrames(3);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(AnalyticsManager::Instance(), nullptr);

    scene.analytics.Clear();
    // LogEvent is static and can be called with no manager alive. It then logs an error naming the
    // event and sends nothing to any service.
    AnalyticsManager::LogEvent("orphan", {}, false);
    EXPECT_TRUE(scene.analytics.Calls().empty());
    EXPECT_TRUE(scene.HasError("\"orphan\" dropped"));
}

// These texts cannot be worked out from the constants' names: LEVEL_END, for instance, is sent as
// "LEVEL_FAILED". The table pins them, so that tidying a constant does not change what the
// dashboards receive.
TEST(AnalyticsKeysTest, NamesThatDifferFromTheirConstantKeepTheirDashboardText) {
    const std::pair<const char*, const char*> cases[] = {
        {AnalyticsKeys::ParameterNames::LEVEL_END, "LEVEL_FAILED"},
        {AnalyticsKeys::ParameterNames::INTERSTITIAL_FINISHED, "INTERSTITIAL_SHOW"},
        {AnalyticsKeys::ParameterNames::GDPR_POPUP_SHOW, "gdpr_popup_show"},
        {AnalyticsKeys::KeyNames::LAST_LEVEL_REVIVES_COUNT, "level_revives_count"},
        {AnalyticsKeys::KeyNames::LAST_LEVEL_ATTEMPTS_COUNT, "level_attempts_count"},
        {AnalyticsKeys::KeyNames::DEVICE_IDFA, "device_IDFA"},
        {AnalyticsKeys::KeyNames::OPEN_TIMESTAP, "open_timestamp"},
        {AnalyticsKeys::KeyNames::EVENT_TIMESTAP, "event_timestamp"},
        {AnalyticsKeys::Message::PLACEMENT_REBORN, "revive"},
        {AnalyticsKeys::Message::PLACEMENT_GIFT, "gift_open"},
        {AnalyticsKeys::Message::PLACEMENT_BONUS_MULTIPLIER, "bonus_level_x5_reward"},
        {AnalyticsKeys::Message::INTERNET_ERROR, "no internet"},
        {AnalyticsKeys::Message::CURRENCY_TYPE_COINS, "coin"},
        {AnalyticsKeys::Message::CURRENCY_TYPE_GFT, "gift"},
        {AnalyticsKeys::Message::PLACEMENT_CHEAST_SCREEN, "chest_screen"},
    };
    for (const auto& [constant, text] : cases) {
        // Compares the characters. EXPECT_EQ on two C strings would compare their addresses
        // instead.
        EXPECT_STREQ(constant, text);
    }
}

}
