/*
 * Runs the reminder scheduling against a recording notification service on a clock set to fixed
 * instants, so ids, texts and delays can be compared exactly. The fixture puts its recorder into
 * the process-wide PlatformServices and puts the earlier services back at the end. A test sets the
 * clock and any changed settings, creates a manager, and starts it directly or through a
 * level-created event. The last test needs no manager and feeds JSON text to the settings parser.
 */
#include "services/NotificationManager.h"

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "platform/PlatformServices.h"
#include "platform/RecordingLocalNotifications.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// 2026-03-01 00:00:00 UTC; local time is UTC in these tests.
const engine::Clock::TimePoint MIDNIGHT{std::chrono::seconds{1772323200}};

// The instant `hour`:`minute` on the test day. It equals local time only while the fixture's zero
// offset holds: At(17, 30) is 63000 s after MIDNIGHT.
engine::Clock::TimePoint At(int hour, int minute) {
    return MIDNIGHT + std::chrono::hours{hour} + std::chrono::minutes{minute};
}

class NotificationManagerTest : public ::testing::Test {
protected:
    NotificationManagerTest() {
        previous = platform::PlatformServices::Current();
        platform::PlatformServices::Current().localNotifications = &notifications;
        engine::Clock::SetLocalOffset(std::chrono::minutes{0});
        // timeX is the local hour of the reminders and timeY the minutes added to it, so 20 and 15
        // mean 20:15.
        settings.timeX = 20.0f;
        settings.timeY = 0.0f;
        settings.notificationColor = {0.1f, 0.2f, 0.3f, 0.4f};
    }
    ~NotificationManagerTest() override {
        // This body runs before the members are destroyed, so the services no longer point at
        // `notifications` when it goes.
        platform::PlatformServices::Current() = previous;
        engine::Clock::Reset();
    }

    // Uses `settings` as they stand at the call, so a test that needs another offset changes them
    // first.
    NotificationManager& Create() {
        return engine::GameObject::Create("Notifications").AddComponent<NotificationManager>(settings);
    }

    engine::Engine engine;
    platform::RecordingLocalNotifications notifications;
    platform::PlatformServices previous;
    NotificationManager::Settings settings;
};

}

TEST_F(NotificationManagerTest, SevenRemindersWithTheirExactTexts) {
    engine::Clock::Set(At(10, 0));
    Create().StartSendNotification(1, false);
    const char* expected[7][2] = {
        {"We miss you...", "Come back and become the best player!"},
        {"\xEF\xB8\x8FIt\xE2\x80\x99s a perfect day for another goal!", "How much can you score?"},
        {"Become a soccer superstar!", "It's perfect time to do it now"},
        {"GOOOOAAALLL!", "Crowd is waiting for your best goals\xEF\xB8\x8F"},
        {"\xEF\xB8\x8FPlay soccer without ball!", "It\xE2\x80\x99s as easy as tapping here "},
        {"What\xE2\x80\x99s up?!", "Let's score another goal now!"},
        {"Having a tough day?", "Complete levels to relax on beach soccer levels"},
    };
    ASSERT_EQ(notifications.Calls().size(), 7u);
    for (int i = 0; i < 7; ++i) {
        const platform::RepeatingNotification& n = notifications.Calls()[static_cast<std::size_t>(i)];
        // Ids run from 1 to 7 in the order of scheduling; the retry test relies on these same ids
        // being used again.
        EXPECT_EQ(n.id, i + 1);
        EXPECT_EQ(n.title, expected[i][0]) << i;
        EXPECT_EQ(n.text, expected[i][1]) << i;
        EXPECT_EQ(n.channel, "default");
        EXPECT_TRUE(n.sound && n.vibration && n.lights);
        EXPECT_TRUE(n.bigIcon.empty());
        EXPECT_TRUE(n.soundName.empty());
        // The colour is the one the fixture put into the settings.
        EXPECT_FLOAT_EQ(n.color.b, 0.3f);
        EXPECT_FLOAT_EQ(n.color.a, 0.4f);
        // The period is 604800 s, one week. With seven reminders a day apart, one falls due every
        // day.
        EXPECT_DOUBLE_EQ(n.periodSeconds, 7 * 24 * 3600.0);
    }
}

// The delay runs from now to 20:00 local time plus the offset, moving to the next day once 18:00
// has passed. At 18:30 that is 24 h + 1 h 30 min = 1530 minutes; at 17:30 with 15 minutes of
// offset it is 150 + 15 = 165.
TEST_F(NotificationManagerTest, FirstShowingIsTheEveningTodayOrTomorrowPlusTheOffset) {
    const struct {
        int hour;
        int minute;
        float offsetMinutes;
        double firstDelayMinutes;
    } cases[] = {
        {17, 30, 0.0f, 150.0},                                  // today at 20:00
        {18, 30, 0.0f, 1530.0},                                 // after the cut-off: tomorrow at 20:00
        {18, 0, 0.0f, 120.0},                                   // exactly at the cut-off is still today
        {17, 30, 15.0f, 165.0},                                 // today at 20:15
        {0, 0, 0.0f, 1200.0},   {23, 59, 30.0f, 1201.0 + 30.0}, // tomorrow at 20:30
    };
    for (const auto& c : cases) {
        // A new recorder for each case keeps the count at exactly seven and the indices starting
        // from 0.
        platform::RecordingLocalNotifications fresh;
        platform::PlatformServices::Current().localNotifications = &fresh;
        settings.timeY = c.offsetMinutes;
        engine::Clock::Set(At(c.hour, c.minute));
        NotificationManager& manager = Create();
        manager.StartSendNotification(1, false);
        ASSERT_EQ(fresh.Calls().size(), 7u);
        // Reminder i comes i days after the first: for 17:30, number 2 is due after 150 + 2 * 1440
        // = 3030 minutes, or 181800 s.
        for (int i = 0; i < 7; ++i) {
            EXPECT_NEAR(fresh.Calls()[static_cast<std::size_t>(i)].firstDelaySeconds,
                        (c.firstDelayMinutes + 1440.0 * i) * 60.0, 1e-6)
                << c.hour << ":" << c.minute << " #" << i;
        }
        // The manager goes before `fresh` leaves its scope, and before the next case creates
        // another one.
        engine::GameObject::DestroyImmediate(manager.GetGameObject());
    }
}

TEST_F(NotificationManagerTest, OnlyTheFirstLevelSchedulesAndARetryReplacesTheSameIds) {
    engine::Event<std::vector<int>, int, bool> onLevelCreated;
    NotificationManager& manager = Create();
    manager.ConnectLevelCreated(onLevelCreated);
    engine::Clock::Set(At(9, 0));
    onLevelCreated.Raise({}, 2, false);
    onLevelCreated.Raise({}, 12, true);
    EXPECT_TRUE(notifications.Calls().empty());

    onLevelCreated.Raise({}, 1, false);
    engine::Clock::Set(At(19, 0));
    onLevelCreated.Raise({}, 1, false);
    // Both raises for level 1 schedule seven reminders, which makes 14 calls, but the second seven
    // reuse the ids and leave only seven current.
    EXPECT_EQ(notifications.Calls().size(), 14u);
    ASSERT_EQ(notifications.Current().size(), 7u);
    EXPECT_EQ(notifications.Current().begin()->first, 1);
    EXPECT_EQ(notifications.Current().rbegin()->first, 7);
    // The values are those of the retry: 19:00 is past the cut-off, so the first showing is 25 h
    // away, which is 1500 minutes. The first attempt at 9:00 would have given 660.
    EXPECT_NEAR(notifications.Current().at(1).firstDelaySeconds, 1500.0 * 60.0, 1e-6);

    engine::GameObject::DestroyImmediate(manager.GetGameObject());
    // The event outlives the manager, so this raise shows that destroying the manager ends its
    // subscription.
    onLevelCreated.Raise({}, 1, false);
    EXPECT_EQ(notifications.Calls().size(), 14u);
}

// Each text breaks one rule: a colour channel of 2, an hour of 23, a negative minute offset, and
// no time at all. The first error must name both the field and the source passed in.
TEST(NotificationSettingsTest, BadValuesAreNamed) {
    const struct {
        const char* json;
        const char* named;
    } cases[] = {
        {R"({"notificationColor": {"r": 1, "g": 1, "b": 2, "a": 1}, "time": {"x": 20, "y": 0}})",
         "notificationColor.b"},
        {R"({"notificationColor": {"r": 1, "g": 1, "b": 1, "a": 1}, "time": {"x": 23, "y": 0}})", "time.x"},
        {R"({"notificationColor": {"r": 1, "g": 1, "b": 1, "a": 1}, "time": {"x": 20, "y": -5}})", "time.y"},
        {R"({"notificationColor": {"r": 1, "g": 1, "b": 1, "a": 1}})", "time"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(NotificationManager::Settings::ParseText(c.json, "notifications.json", errors))
            << c.named;
        ASSERT_FALSE(errors.empty()) << c.named;
        EXPECT_NE(errors[0].find(c.named), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("notifications.json"), std::string::npos) << errors[0];
    }
    EXPECT_TRUE(NotificationManager::Settings::Load());
}
