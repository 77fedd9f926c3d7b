#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Paths.h"
#include "platform/ILocalNotifications.h"
#include "services/NotificationMessage.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Schedules a week of daily reminders, each repeating weekly, for a player still on the first level.
/// The schedules go to the platform's local notifications and outlive the process. A scene component;
/// main thread only.
class NotificationManager : public engine::Component {
public:
    static constexpr int MESSAGE_COUNT = 7;
    static constexpr const char* CHANNEL = "default";
    /// Minutes from midnight to the evening showing (20:00).
    static constexpr double EVENING_MINUTES = 1200.0;
    static constexpr double MINUTES_PER_DAY = 1440.0;

    /// The tuned values, read from content/tuning/notifications.json:
    ///   {"notificationColor": {"r": f, "g": f, "b": f, "a": f}, "time": {"x": f, "y": f}}
    struct Settings {
        static std::string DefaultFile() { return engine::Paths::ContentFile("tuning/notifications.json"); }

        /// Background of the notification, each channel 0..1.
        platform::NotificationColor notificationColor;
        /// `x`: hour of the evening cut-off (0..22, so the evening showing is never in the past);
        /// `y`: minutes added to every fire time (0..1439).
        float timeX = 20.0f;
        float timeY = 0.0f;

        /// Reads settings from a parsed document; on any problem returns nothing and appends one line
        /// per problem to `errors`, each naming `file`, the field and the value.
        static std::optional<Settings> Parse(const nlohmann::json& root, const std::string& file,
                                             std::vector<std::string>& errors);
        /// Reads settings from JSON text.
        static std::optional<Settings> ParseText(std::string_view text, const std::string& file,
                                                 std::vector<std::string>& errors);
        /// Reads the file at `path`; every problem is logged as an error line.
        static std::optional<Settings> Load(const std::string& path = DefaultFile());
    };

    explicit NotificationManager(const Settings& tuning);

    /// Handles a created level: only for the shown level number 1, (re)builds the seven messages and
    /// schedules notification i + 1 first after `delay` + `time.y` + 1440·i minutes, then every 7 days.
    void StartSendNotification(int levelNumber, bool isBonusLevel);

    /// Subscribes `StartSendNotification` to the level manager's level-created event
    /// (stages, shown level number, bonus flag); the subscription ends when this manager is destroyed.
    /// Takes an `Event` or a `StaticEvent`.
    template <typename LevelCreatedEvent>
    void ConnectLevelCreated(LevelCreatedEvent& onLevelCreated) {
        connections += onLevelCreated.Subscribe([this](const auto&, int levelNumber, bool isBonusLevel) {
            StartSendNotification(levelNumber, isBonusLevel);
        });
    }

    /// The seven reminders, in order of their ids 1 to 7.
    static std::array<NotificationMessage, MESSAGE_COUNT> BuildMessages();
    /// Minutes from `minutesSinceMidnight` to the first evening showing: today at 20:00, or tomorrow
    /// when it is later than two hours before `cutOffHour`.
    static double DelayMinutes(double minutesSinceMidnight, float cutOffHour);

    /// The messages of the last scheduling (empty before).
    const std::vector<NotificationMessage>& NotificationMessages() const { return notificationMessages; }
    /// Minutes from the last scheduling to the first notification, before `time.y`.
    double Delay() const { return delay; }

protected:
    void OnDestroy() override;

private:
    Settings settings;
    std::vector<NotificationMessage> notificationMessages;
    double delay = 0.0;
    engine::Connections connections;
};
