#pragma once

#include "app/AutoplayRecord.h"

#include <string>

namespace app {

/// The difficulty report of an autoplay run: one self-contained HTML page (inline SVG charts, no
/// scripts, nothing fetched) with the win rate per stage complexity and per stage template, the kicks
/// on each stage played, the coins and keys over the levels, and the templates on which not even the
/// exact aim finds a goal, so no skill level can pass them.
class DifficultyReport {
public:
    /// The page for `record`.
    static std::string Html(const AutoplayRecord& record);
    /// Writes the page to `path`; false (with one error line) when it cannot be written.
    static bool Write(const AutoplayRecord& record, const std::string& path);
};

}
