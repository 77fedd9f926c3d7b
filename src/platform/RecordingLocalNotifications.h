#pragma once

#include "platform/ILocalNotifications.h"

#include <map>
#include <vector>

namespace platform {

/// The test fake of the local notifications: keeps every call and the current schedule per id.
class RecordingLocalNotifications : public ILocalNotifications {
public:
    bool ScheduleRepeating(const RepeatingNotification& notification) override {
        calls.push_back(notification);
        current[notification.id] = notification;
        return true;
    }
    /// Every scheduling call, in order.
    const std::vector<RepeatingNotification>& Calls() const { return calls; }
    /// The schedule in force per id (later calls replaced earlier ones).
    const std::map<int, RepeatingNotification>& Current() const { return current; }

private:
    std::vector<RepeatingNotification> calls;
    std::map<int, RepeatingNotification> current;
};

}
