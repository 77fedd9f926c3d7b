#pragma once

#include <string>

/// One reminder: its title and its text.
struct NotificationMessage {
    std::string title;
    /// The notification's text.
    std::string subtitle;
};
