#include "platform/MemoryKeyValueStore.h"
#include "platform/RecordingLocalNotifications.h"
#include "platform/StoredLocalNotifications.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace platform::test {
namespace {

constexpr double DAY = 86400.0;

RepeatingNotification Reminder(int id, const std::string& title, double delay) {
    RepeatingNotification n;
    n.id = id;
    n.title = title;
    n.text = "Come back and become the best player!";
    n.color = {0.2f, 0.4f, 0.6f, 1.0f};
    n.firstDelaySeconds = delay;
    n.periodSeconds = 7 * DAY;
    return n;
}

TEST(StoredLocalNotifications, KeepsSchedulesByIdAndReplacesTheSameId) {
    MemoryKeyValueStore store;
    std::int64_t nowMs = 1'000'000'000'000;
    StoredLocalNotifications notifications(store, [&] { return nowMs; });
    for (int id = 7; id >= 1; --id) {
        ASSERT_TRUE(
            notifications.ScheduleRepeating(Reminder(id, "title " + std::to_string(id), 3600.0 * id)));
    }
    nowMs += 60'000;
    ASSERT_TRUE(notifications.ScheduleRepeating(Reminder(3, "replaced", 60.0)));

    StoredLocalNotifications reopened(store, [&] { return nowMs; });
    const auto list = reopened.List();
    ASSERT_EQ(list.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(list[i].notification.id, i + 1);
    }
    EXPECT_EQ(list[2].notification.title, "replaced");
    EXPECT_EQ(list[2].firstFireMs, nowMs + 60'000);
    EXPECT_EQ(list[0].firstFireMs, 1'000'000'000'000 + 3'600'000);
    EXPECT_EQ(list[0].notification.channel, "default");
    EXPECT_FLOAT_EQ(list[0].notification.color.b, 0.6f);
    EXPECT_TRUE(list[0].notification.sound && list[0].notification.vibration && list[0].notification.lights);
    // A week and a bit later, the next showing is a period after the first.
    EXPECT_EQ(list[0].NextFireMs(list[0].firstFireMs + 1), list[0].firstFireMs + 7 * 86'400'000LL);
    const std::string text = reopened.FormatList();
    EXPECT_NE(text.find("3 [default]"), std::string::npos) << text;
    EXPECT_NE(text.find("every 7d"), std::string::npos) << text;
}

TEST(StoredLocalNotifications, RefusesBadSchedulesAndListsNothingWhenEmpty) {
    MemoryKeyValueStore store;
    StoredLocalNotifications notifications(store);
    EXPECT_EQ(notifications.FormatList(), "No notifications are scheduled.\n");
    engine::Log::SetConsole(false);
    auto bad = Reminder(1, "t", -1.0);
    EXPECT_FALSE(notifications.ScheduleRepeating(bad));
    bad = Reminder(1, "t", 0.0);
    bad.periodSeconds = 0.0;
    EXPECT_FALSE(notifications.ScheduleRepeating(bad));
    store.SetString(std::string(StoredLocalNotifications::ENTRY_KEY_PREFIX) + "5", "{broken");
    store.SetString(StoredLocalNotifications::IDS_KEY, "5");
    EXPECT_TRUE(notifications.List().empty());
    engine::Log::SetConsole(true);
}

TEST(RecordingLocalNotifications, KeepsCallsAndTheCurrentSchedule) {
    RecordingLocalNotifications fake;
    fake.ScheduleRepeating(Reminder(1, "a", 10));
    fake.ScheduleRepeating(Reminder(1, "b", 10));
    EXPECT_EQ(fake.Calls().size(), 2u);
    EXPECT_EQ(fake.Current().at(1).title, "b");
}

}
}
