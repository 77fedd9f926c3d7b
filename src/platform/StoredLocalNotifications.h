#pragma once

#include "platform/IKeyValueStore.h"
#include "platform/ILocalNotifications.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// The desktop local notifications: a desktop shows none, so the schedules are kept in the store
/// (one JSON entry per id plus the list of ids) where the app's listing command reads them.
class StoredLocalNotifications : public ILocalNotifications {
public:
    static constexpr const char* IDS_KEY = "local_notification_ids";
    static constexpr const char* ENTRY_KEY_PREFIX = "local_notification_";

    /// One kept schedule with the time (Unix milliseconds) it was made and first fires.
    struct Entry {
        RepeatingNotification notification;
        std::int64_t scheduledAtMs = 0;
        std::int64_t firstFireMs = 0;
        /// The first fire time at or after `nowMs`.
        std::int64_t NextFireMs(std::int64_t nowMs) const;
    };

    /// `store` must outlive this object; `nowMs` answers the current Unix time in milliseconds (the
    /// system clock by default).
    explicit StoredLocalNotifications(IKeyValueStore& store, std::function<std::int64_t()> nowMs = {});

    bool ScheduleRepeating(const RepeatingNotification& notification) override;
    /// Every kept schedule, by id; entries that cannot be read are logged and left out.
    std::vector<Entry> List() const;
    /// The listing printed by the app's command: one line per schedule with its next showing in local
    /// time, or a line saying there is none.
    std::string FormatList() const;

private:
    std::vector<int> Ids() const;
    std::optional<Entry> Read(int id) const;

    IKeyValueStore& store;
    std::function<std::int64_t()> now;
};

}
