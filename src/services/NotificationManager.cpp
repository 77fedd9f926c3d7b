/*
 * Schedules a weekly cycle of local reminder messages, one per day, in the evening. Settings are
 * parsed from JSON with range checks and are rejected as a whole on any error. When level 1
 * starts, StartSendNotification takes the local time, lets DelayMinutes find the wait until the
 * next evening showing and schedules message after message, a day apart.
 */
#include "services/NotificationManager.h"

#include "engine/core/Clock.h"
#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "platform/PlatformServices.h"

#include <nlohmann/json.hpp>

namespace {

constexpr double SECONDS_PER_MINUTE = 60.0;
// Matches the seven messages in BuildMessages, so that a message returns just after the last one
// was shown. Changing the number of messages means changing this too.
constexpr double REPEAT_DAYS = 7.0;

// Channels of a colour must lie in 0..1.
void ReadChannel(engine::DataReader& reader, const nlohmann::json& node, const std::string& name, float& out,
                 std::vector<std::string>& errors, const std::string& file) {
    // Reading into a copy keeps out unchanged when the channel is too large: 1.5 adds an error and
    // the earlier colour value stays.
    float value = out;
    reader.Number(node, "notificationColor", name, value, true, 0.0f);
    if (value > 1.0f) {
        errors.push_back(file + ": notificationColor." + name + " must be at most 1, found " +
                         nlohmann::json(value).dump());
        return;
    }
    out = value;
}

}

std::optional<NotificationManager::Settings>
NotificationManager::Settings::Parse(const nlohmann::json& root, const std::string& file,
                                     std::vector<std::string>& errors) {
    // Errors are gathered in a separate list because the caller's may already hold entries from
    // elsewhere; success depends only on what this call found.
    std::vector<std::string> found;
    engine::DataReader reader(file, found);
    Settings settings;
    if (reader.Object(root, "", {"notificationColor", "time"})) {
        if (const nlohmann::json* color = reader.Field(root, "", "notificationColor", true)) {
            if (reader.Object(*color, "notificationColor", {"r", "g", "b", "a"})) {
                ReadChannel(reader, *color, "r", settings.notificationColor.r, found, file);
                ReadChannel(reader, *color, "g", settings.notificationColor.g, found, file);
                ReadChannel(reader, *color, "b", settings.notificationColor.b, found, file);
                ReadChannel(reader, *color, "a", settings.notificationColor.a, found, file);
            }
        }
        if (const nlohmann::json* time = reader.Field(root, "", "time", true)) {
            if (reader.Object(*time, "time", {"x", "y"})) {
                reader.Number(*time, "time", "x", settings.timeX, true, 0.0f);
                reader.Number(*time, "time", "y", settings.timeY, true, 0.0f);
                // DelayMinutes subtracts two hours from this value, so 22 makes 20:00, or minute
                // 1200, the last moment that still counts for the same evening.
                if (settings.timeX > 22.0f) {
                    found.push_back(file +
                                    ": time.x must be at most 22 (the evening showing would be in the "
                                    "past), found " +
                                    nlohmann::json(settings.timeX).dump());
                }
                if (settings.timeY >= 1440.0f) {
                    found.push_back(file + ": time.y must be below 1440 minutes, found " +
                                    nlohmann::json(settings.timeY).dump());
                }
            }
        }
    }
    // Checked only at the end, so one run reports the problems of both sections instead of
    // stopping at the first.
    if (!found.empty()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return settings;
}

std::optional<NotificationManager::Settings>
NotificationManager::Settings::ParseText(std::string_view text, const std::string& file,
                                         std::vector<std::string>& errors) {
    std::optional<nlohmann::json> root = engine::DataReader(file, errors).ParseText(text);
    // Text that is not valid JSON ends here with no settings, without reaching the range checks.
    return root ? Parse(*root, file, errors) : std::nullopt;
}

std::optional<NotificationManager::Settings> NotificationManager::Settings::Load(const std::string& path) {
    return engine::DataReader::LoadSection<Settings>(path, "");
}

NotificationManager::NotificationManager(const Settings& tuning) : settings(tuning) {}

void NotificationManager::OnDestroy() {
    connections.Clear();
}

// The position in the table sets both the notification id and the day: the first entry gets id 1
// and the earliest showing, the next one follows a day later.
std::array<NotificationMessage, NotificationManager::MESSAGE_COUNT> NotificationManager::BuildMessages() {
    // Some titles and texts carry an emoji presentation selector (U+FE0F) and typographic
    // apostrophes (U+2019); they are spelled out as UTF-8 bytes.
    return {{
        {"We miss you...", "Come back and become the best player!"},
        {"\xEF\xB8\x8FIt\xE2\x80\x99s a perfect day for another goal!", "How much can you score?"},
        {"Become a soccer superstar!", "It's perfect time to do it now"},
        {"GOOOOAAALLL!", "Crowd is waiting for your best goals\xEF\xB8\x8F"},
        {"\xEF\xB8\x8FPlay soccer without ball!", "It\xE2\x80\x99s as easy as tapping here "},
        {"What\xE2\x80\x99s up?!", "Let's score another goal now!"},
        {"Having a tough day?", "Complete levels to relax on beach soccer levels"},
    }};
}

// Minutes from now until the evening showing, today's or tomorrow's. With a cut-off hour of 22 the
// limit is (22 - 2) * 60 = 1200: at 10:00 (600) the result is EVENING_MINUTES - 600, and at 21:00
// (1260) it is the 180 minutes left of the day plus EVENING_MINUTES. Exactly 1200 still counts as
// today.
double NotificationManager::DelayMinutes(double minutesSinceMidnight, float cutOffHour) {
    if (minutesSinceMidnight > (static_cast<double>(cutOffHour) - 2.0) * 60.0) {
        return MINUTES_PER_DAY - minutesSinceMidnight + EVENING_MINUTES;
    }
    return EVENING_MINUTES - minutesSinceMidnight;
}

void NotificationManager::StartSendNotification(int levelNumber, bool /*isBonusLevel*/) {
    // Only the first level triggers scheduling; the bonus flag has no influence.
    if (levelNumber != 1) {
        return;
    }
    const std::array<NotificationMessage, MESSAGE_COUNT> messages = BuildMessages();
    notificationMessages.assign(messages.begin(), messages.end());

    const engine::LocalDateTime now = engine::Clock::LocalNow();
    // Time of day as fractional minutes: 18:30:30 gives 1080 + 30 + 0.5 = 1110.5.
    const double minutes = now.hour * 60.0 + now.minute + now.second / SECONDS_PER_MINUTE;
    delay = DelayMinutes(minutes, settings.timeX);

    platform::ILocalNotifications* notifications = platform::PlatformServices::Current().localNotifications;
    // The messages and the delay are already stored at this point, so they are set even where the
    // platform has no local notifications.
    if (!notifications) {
        return;
    }
    for (int i = 0; i < MESSAGE_COUNT; ++i) {
        platform::RepeatingNotification notification;
        // Ids run from 1 and are the same on every call, so a message keeps its id.
        notification.id = i + 1;
        notification.channel = CHANNEL;
        notification.title = notificationMessages[static_cast<std::size_t>(i)].title;
        notification.text = notificationMessages[static_cast<std::size_t>(i)].subtitle;
        notification.color = settings.notificationColor;
        notification.sound = true;
        notification.vibration = true;
        notification.lights = true;
        notification.bigIcon.clear();
        notification.soundName.clear();
        // The sum is in minutes and converted at the end. With a delay of 100, timeY of 15 and i =
        // 2 it is (100 + 15 + 2880) * 60 = 179700 seconds.
        notification.firstDelaySeconds =
            (delay + static_cast<double>(settings.timeY) + MINUTES_PER_DAY * i) * SECONDS_PER_MINUTE;
        // Seven days in seconds, 7 * 1440 * 60 = 604800, so a message keeps its weekday.
        notification.periodSeconds = REPEAT_DAYS * MINUTES_PER_DAY * SECONDS_PER_MINUTE;
        notifications->ScheduleRepeating(notification);
    }
}
