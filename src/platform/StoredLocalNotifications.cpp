/*
 * Keeps repeating notification schedules as JSON text in the key-value store and works out when
 * each would next fire. Scheduling checks the request, writes the entry under a key built from its
 * id, then adds the id to a comma-separated list. Listing runs the other way, from the list to the
 * ids to their entries, so an entry whose id is not in the list is not shown. Times are Unix
 * milliseconds from one replaceable clock and become local time when printed.
 */
#include "platform/StoredLocalNotifications.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <sstream>

namespace platform {

namespace {

std::int64_t SystemNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Drops the milliseconds and formats to the minute, 16 characters for a four-digit year, which
// fits the buffer with its terminator.
std::string LocalTime(std::int64_t ms) {
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

// Picks days, then hours, when they divide the time exactly: 172800 s is shown as 2 days, but 5400
// s leaves 1800 over an hour and stays in seconds.
std::string Duration(double seconds) {
    if (std::fmod(seconds, 86400.0) == 0.0) {
        return fmt::format("{}d", seconds / 86400.0);
    }
    if (std::fmod(seconds, 3600.0) == 0.0) {
        return fmt::format("{}h", seconds / 3600.0);
    }
    return fmt::format("{}s", seconds);
}

}

std::int64_t StoredLocalNotifications::Entry::NextFireMs(std::int64_t nowMs) const {
    if (nowMs <= firstFireMs) {
        return firstFireMs;
    }
    const auto period = static_cast<std::int64_t>(notification.periodSeconds * 1000.0);
    // The cast truncates, so a period under one millisecond becomes 0; returning here keeps it out
    // of the division below.
    if (period <= 0) {
        return firstFireMs;
    }
    // Rounds the elapsed periods up. With a first fire at 1000 and a period of 500, 1600 gives
    // (600 + 499) / 500 = 2 and so 2000, while 1500 gives 1 and so 1500 itself.
    const std::int64_t periods = (nowMs - firstFireMs + period - 1) / period;
    return firstFireMs + periods * period;
}

StoredLocalNotifications::StoredLocalNotifications(IKeyValueStore& kvStore,
                                                   std::function<std::int64_t()> nowMs)
    : store(kvStore), now(nowMs ? std::move(nowMs) : &SystemNowMs) {}

// A missing list reads as no ids. A part that is not a number is logged and skipped, and it
// disappears from the store when the list is next rewritten.
std::vector<int> StoredLocalNotifications::Ids() const {
    std::vector<int> ids;
    std::stringstream in(store.GetString(IDS_KEY));
    std::string part;
    while (std::getline(in, part, ',')) {
        try {
            ids.push_back(std::stoi(part));
        } catch (const std::exception&) {
            engine::Log::Error("Stored notification id list '{}' holds '{}', which is not a number", IDS_KEY,
                               part);
        }
    }
    return ids;
}

bool StoredLocalNotifications::ScheduleRepeating(const RepeatingNotification& n) {
    std::string problem;
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // rejected too. The period check below does the same.
    if (!(n.firstDelaySeconds >= 0.0)) {
        problem = fmt::format("first delay {} s is negative", n.firstDelaySeconds);
    } else if (!(n.periodSeconds > 0.0)) {
        problem = fmt::format("period {} s is not positive", n.periodSeconds);
    } else if (n.channel.empty()) {
        problem = "channel is empty";
    }
    if (!problem.empty()) {
        engine::Log::Error("Notification {} not scheduled: {}", n.id, problem);
        return false;
    }
    // Read once, so both stored times start from the same instant: at 1000 with a delay of 1.5 s,
    // the first fire is 2500.
    const std::int64_t at = now();
    const nlohmann::json entry = {
        {"id", n.id},
        {"channel", n.channel},
        {"title", n.title},
        {"text", n.text},
        {"color", {n.color.r, n.color.g, n.color.b, n.color.a}},
        {"sound", n.sound},
        {"vibration", n.vibration},
        {"lights", n.lights},
        {"big_icon", n.bigIcon},
        {"sound_name", n.soundName},
        {"first_delay_seconds", n.firstDelaySeconds},
        {"period_seconds", n.periodSeconds},
        {"scheduled_at_ms", at},
        {"first_fire_ms", at + static_cast<std::int64_t>(std::llround(n.firstDelaySeconds * 1000.0))},
    };
    // The entry goes first; if this write fails, the id list is left untouched.
    if (!store.SetString(ENTRY_KEY_PREFIX + std::to_string(n.id), entry.dump())) {
        return false;
    }
    std::vector<int> ids = Ids();
    // Scheduling a known id again replaces its entry and needs no list change. A new id is sorted
    // in as a number, so 2 comes before 10, and this gives `List` its order.
    if (std::find(ids.begin(), ids.end(), n.id) == ids.end()) {
        ids.push_back(n.id);
        std::sort(ids.begin(), ids.end());
        std::string text;
        for (int id : ids) {
            text += (text.empty() ? "" : ",") + std::to_string(id);
        }
        return store.SetString(IDS_KEY, text);
    }
    return true;
}

std::optional<StoredLocalNotifications::Entry> StoredLocalNotifications::Read(int id) const {
    const std::string key = ENTRY_KEY_PREFIX + std::to_string(id);
    std::string error;
    // Text that does not parse becomes a discarded value, on which the first `at` throws, so
    // broken JSON, a missing field and a wrong type all end in the handler below. There are no
    // defaults: a field added here makes older entries unreadable unless its absence is handled.
    const auto j = engine::DataReader::Parse(store.GetString(key), key, error)
                       .value_or(nlohmann::json::value_t::discarded);
    try {
        Entry e;
        RepeatingNotification& n = e.notification;
        n.id = j.at("id").get<int>();
        n.channel = j.at("channel").get<std::string>();
        n.title = j.at("title").get<std::string>();
        n.text = j.at("text").get<std::string>();
        const auto& c = j.at("color");
        n.color = {c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(), c.at(3).get<float>()};
        n.sound = j.at("sound").get<bool>();
        n.vibration = j.at("vibration").get<bool>();
        n.lights = j.at("lights").get<bool>();
        n.bigIcon = j.at("big_icon").get<std::string>();
        n.soundName = j.at("sound_name").get<std::string>();
        n.firstDelaySeconds = j.at("first_delay_seconds").get<double>();
        n.periodSeconds = j.at("period_seconds").get<double>();
        e.scheduledAtMs = j.at("scheduled_at_ms").get<std::int64_t>();
        e.firstFireMs = j.at("first_fire_ms").get<std::int64_t>();
        return e;
    } catch (const nlohmann::json::exception& ex) {
        engine::Log::Error("Stored notification '{}' cannot be read: {}", key, ex.what());
        return std::nullopt;
    }
}

std::vector<StoredLocalNotifications::Entry> StoredLocalNotifications::List() const {
    std::vector<Entry> entries;
    for (int id : Ids()) {
        if (auto e = Read(id)) {
            entries.push_back(std::move(*e));
        }
    }
    return entries;
}

std::string StoredLocalNotifications::FormatList() const {
    const auto entries = List();
    if (entries.empty()) {
        return "No notifications are scheduled.\n";
    }
    // One clock reading serves every row, so all next times are measured from the same moment.
    const std::int64_t at = now();
    std::string out;
    for (const Entry& e : entries) {
        const RepeatingNotification& n = e.notification;
        out += fmt::format("{} [{}] next {} (first {}, every {}): {} | {}\n", n.id, n.channel,
                           LocalTime(e.NextFireMs(at)), LocalTime(e.firstFireMs), Duration(n.periodSeconds),
                           n.title, n.text);
    }
    return out;
}

}
