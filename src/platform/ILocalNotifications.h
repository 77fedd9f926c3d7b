#pragma once

#include <cstdint>
#include <string>

namespace platform {

/// An RGBA colour, each channel 0..1.
struct NotificationColor {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

/// A notification shown first after `firstDelaySeconds` and then every `periodSeconds`.
struct RepeatingNotification {
    /// Identifies the schedule; scheduling the same id again replaces it.
    int id = 0;
    std::string channel = "default";
    std::string title;
    std::string text;
    NotificationColor color;
    bool sound = true;
    bool vibration = true;
    bool lights = true;
    /// Name of the big icon; empty for none.
    std::string bigIcon;
    /// Name of the sound; empty for the default.
    std::string soundName;
    double firstDelaySeconds = 0.0;
    double periodSeconds = 0.0;
};

/// The device's local notifications, which outlive the process. Main thread only.
class ILocalNotifications {
public:
    virtual ~ILocalNotifications() = default;
    /// Schedules `notification`, replacing any schedule with its id. False (with an error logged
    /// naming the field) when the delay is negative, the period not positive or the channel empty.
    virtual bool ScheduleRepeating(const RepeatingNotification& notification) = 0;
};

}
