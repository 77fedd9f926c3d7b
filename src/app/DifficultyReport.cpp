/*
 * Turns the record of a bot's run into one HTML page. Html walks the levels and their stages once,
 * adding each played stage to a tally of its template and, outside bonus levels, to one of its
 * complexity, while it collects kicks and wallets in order of play. The tallies then become bars
 * and two lists of templates, and the chart helpers return SVG text that goes straight into the
 * page. Write stores the finished page in a file.
 */
#include "app/DifficultyReport.h"

#include "common/StageComplexityType.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <vector>

namespace app {
namespace {

constexpr int WIDTH = 900;
// Distance from one row to the next; the bar itself is drawn 6 pixels lower than that, 16 high,
// which leaves the gap between rows.
constexpr int BAR_HEIGHT = 22;

// Makes text fit to stand between tags or in a double-quoted attribute. Each input character is
// looked at once, so the ampersands it writes are not escaped again, and the bytes of multi-byte
// UTF-8 characters pass unchanged. Text must go through it exactly once.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Sums over the stages that share a template or a complexity. The exact-aim counts are filled only
// in the tallies by template.
struct Tally {
    int reached = 0;
    int passed = 0;
    int kicks = 0;
    int losses = 0;
    // Stages of the template on which the exact aim was checked, and how many of them it scored on:
    // moving keepers and obstacles stand elsewhere at each check, so one miss alone says little.
    int exactChecks = 0;
    int exactGoals = 0;
    // Share of the stages reached that were passed, from 0 to 1: 3 of 4 gives 0.75. It is 0 when
    // none was reached, which avoids a division by zero.
    double Rate() const { return reached > 0 ? double(passed) / reached : 0.0; }
};

// One row of a chart: value sets the length of the bar, while text is printed beside it as given
// and is not derived from value.
struct Bar {
    std::string label;
    double value = 0.0;
    std::string text;
};

// Horizontal bars, one a row, scaled to `maxValue`; the label on the left, the figure on the right.
std::string BarChart(const std::vector<Bar>& bars, double maxValue, const char* color) {
    const int labelWidth = 220;
    // A full bar is 900 - 220 - 90 = 590 pixels long; the 90 are kept for the figure to its right.
    const int chartWidth = WIDTH - labelWidth - 90;
    const int height = static_cast<int>(bars.size()) * BAR_HEIGHT + 10;
    std::string svg =
        fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{}" height="{}">)", WIDTH, height);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const int y = static_cast<int>(i) * BAR_HEIGHT + 5;
        // A maximum of 0 gives empty bars instead of a division by zero, and the clamp keeps each
        // bar inside the chart. A value of 0.5 with maximum 1 draws 295 pixels, and its figure
        // starts at 220 + 295 + 6 = 521.
        const double share = maxValue > 0.0 ? std::clamp(bars[i].value / maxValue, 0.0, 1.0) : 0.0;
        svg += fmt::format(R"(<text x="{}" y="{}" text-anchor="end" font-size="13">{}</text>)",
                           labelWidth - 8, y + 15, Escape(bars[i].label));
        svg += fmt::format(R"(<rect x="{}" y="{}" width="{:.1f}" height="{}" fill="{}"/>)", labelWidth, y,
                           share * chartWidth, BAR_HEIGHT - 6, color);
        svg += fmt::format(R"(<text x="{:.1f}" y="{}" font-size="12">{}</text>)",
                           labelWidth + share * chartWidth + 6, y + 14, Escape(bars[i].text));
    }
    return svg + "</svg>";
}

// Columns in order of play, one per value, with the axis maximum written at the top.
std::string ColumnChart(const std::vector<int>& values, const std::vector<bool>& passed) {
    const int height = 200;
    const int top = 20;
    // At least 1, so that a run of stages without a kick does not divide by zero below.
    const int maxValue = std::max(1, values.empty() ? 1 : *std::max_element(values.begin(), values.end()));
    // The columns share 840 pixels: 120 stages get 7 each, less one for the gap.
    const double step = values.empty() ? 0.0 : double(WIDTH - 60) / values.size();
    std::string svg = fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{}" height="{}">)", WIDTH,
                                  height + top + 20);
    svg += fmt::format(R"(<text x="0" y="14" font-size="12">{} kicks</text>)", maxValue);
    svg += fmt::format(R"(<line x1="50" y1="{}" x2="{}" y2="{}" stroke="#888"/>)", top + height, WIDTH,
                       top + height);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double h = double(values[i]) / maxValue * height;
        // SVG measures y downwards, so a column starts its height above the axis. The width never
        // falls below 1 pixel: with 1000 stages the step is 0.84 and neighbouring columns overlap,
        // but each is still drawn.
        svg += fmt::format(R"(<rect x="{:.1f}" y="{:.1f}" width="{:.1f}" height="{:.1f}" fill="{}"/>)",
                           50 + i * step, top + height - h, std::max(step - 1.0, 1.0), h,
                           passed[i] ? "#3a9d4a" : "#d0473a");
    }
    return svg + "</svg>";
}

// Two lines over the same x axis, each scaled to its own maximum (written at its end).
std::string LineChart(const std::vector<int>& first, const char* firstName, const std::vector<int>& second,
                      const char* secondName) {
    const int height = 200;
    const int top = 20;
    std::string svg = fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{}" height="{}">)", WIDTH,
                                  height + top + 30);
    svg += fmt::format(R"(<line x1="50" y1="{}" x2="{}" y2="{}" stroke="#888"/>)", top + height, WIDTH - 100,
                       top + height);
    // Appends one line and its legend to svg. The maximum is taken per line, so the heights of the
    // two lines cannot be compared with each other, only with the maximum in each legend.
    auto line = [&](const std::vector<int>& values, const char* name, const char* color, int legendY) {
        const int maxValue =
            std::max(1, values.empty() ? 1 : *std::max_element(values.begin(), values.end()));
        // Between n points lie n - 1 gaps: four values stand at x 50, 300, 550 and 800, the last
        // at the end of the axis. A single value gets step 0, as there is no gap to divide by.
        const double step = values.size() > 1 ? double(WIDTH - 150) / (values.size() - 1) : 0.0;
        std::string points;
        for (std::size_t i = 0; i < values.size(); ++i) {
            points += fmt::format("{:.1f},{:.1f} ", 50 + i * step,
                                  top + height - double(values[i]) / maxValue * height);
        }
        svg +=
            fmt::format(R"(<polyline fill="none" stroke="{}" stroke-width="2" points="{}"/>)", color, points);
        svg += fmt::format(R"(<text x="{}" y="{}" font-size="12" fill="{}">{} (max {})</text>)", WIDTH - 95,
                           legendY, color, name, maxValue);
    };
    line(first, firstName, "#c49000", top + 10);
    line(second, secondName, "#2f6fd0", top + 30);
    return svg + "</svg>";
}

}

std::string DifficultyReport::Html(const AutoplayRecord& record) {
    // Ordered maps, so the charts list complexities in the order of the enum and templates by
    // name, whatever the order of play.
    std::map<StageComplexityType, Tally> byComplexity;
    std::map<std::string, Tally> byTemplate;
    std::vector<int> stageKicks;
    std::vector<bool> stagePassed;
    std::vector<int> coins;
    std::vector<int> keys;
    for (const AutoplayLevel& level : record.levels) {
        for (const AutoplayStage& stage : level.stages) {
            // A stage with no kick that was not passed would lower the win rate without having
            // been tried, so it is left out everywhere. One passed without a kick still counts.
            if (stage.kicks == 0 && !stage.passed) {
                continue;
            }
            stageKicks.push_back(stage.kicks);
            stagePassed.push_back(stage.passed);
            Tally& t = byTemplate[stage.name];
            // Stages of bonus levels count for their template only. The null pointer stands in for
            // the complexity tally, and because the map is then not indexed, no empty complexity
            // row appears.
            for (Tally* tally : {&t, level.bonus ? nullptr : &byComplexity[stage.complexity]}) {
                if (!tally) {
                    continue;
                }
                ++tally->reached;
                tally->passed += stage.passed ? 1 : 0;
                tally->kicks += stage.kicks;
                tally->losses += stage.losses;
            }
            if (stage.exactChecked) {
                ++t.exactChecks;
                t.exactGoals += stage.exactScores ? 1 : 0;
            }
        }
        // Both wallets are taken from closed levels only and always together, so the two series
        // have the same length and the lines share their x positions.
        if (level.closed) {
            coins.push_back(level.coinsAfter);
            keys.push_back(level.keysAfter);
        }
    }

    std::vector<Bar> complexityBars;
    for (const auto& [complexity, t] : byComplexity) {
        complexityBars.push_back({StageComplexityTypeName(complexity), t.Rate(),
                                  fmt::format("{:.0f}% of {} stages", t.Rate() * 100.0, t.reached)});
    }
    std::vector<Bar> templateBars;
    std::vector<Bar> kickBars;
    std::vector<std::string> impassable;
    std::vector<std::string> mispredicted;
    double maxKicks = 0.0;
    for (const auto& [name, t] : byTemplate) {
        templateBars.push_back({name, t.Rate(), fmt::format("{:.0f}% of {}", t.Rate() * 100.0, t.reached)});
        // Average over the stages reached, passed or not: 9 kicks on 4 stages give 2.25. The
        // largest average becomes the full length in the kick chart.
        const double perStage = t.reached > 0 ? double(t.kicks) / t.reached : 0.0;
        maxKicks = std::max(maxKicks, perStage);
        kickBars.push_back({name, perStage, fmt::format("{:.2f}", perStage)});
        // Not even the exact aim finds a goal on any check; or the exact bot itself never got through.
        if (t.passed == 0 && ((t.exactChecks > 0 && t.exactGoals == 0) || record.skill == "exact")) {
            impassable.push_back(t.exactChecks > 0
                                     ? fmt::format("{} (the exact aim found no goal in {} of {} checks)",
                                                   name, t.exactChecks, t.exactChecks)
                                     : name);
        }
        // Needs both a goal found by the exact aim and a lost kick on the same template. With 3
        // losses on 5 stages the line ends in "3 losses on 5 stages reached"; the template may
        // have been passed as well.
        if (t.exactGoals > 0 && t.losses > 0) {
            mispredicted.push_back(
                fmt::format("{}: {} losses on {} stages reached", name, t.losses, t.reached));
        }
    }

    std::string html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Swerve difficulty report</title>"
        "<style>body{font-family:sans-serif;margin:24px;color:#222}h2{margin-top:32px}"
        "td,th{padding:2px 12px;text-align:left}</style></head><body>\n";
    html += "<h1>Difficulty report</h1>\n";
    html +=
        fmt::format("<p>Skill <b>{}</b>: {} levels played, {} won, {} lost, {} continues, {} restarts, "
                    "{} skips, {:.2f} kicks per stage passed; wallets at the end: {} coins, {} keys.</p>\n",
                    Escape(record.skill), record.LevelsDone(), record.wins, record.losses, record.continues,
                    record.restarts, record.skips, record.KicksPerStage(), record.coins, record.keys);
    // Win rates are drawn against a fixed 1.0, so a full bar means 100% in both charts. Kicks have
    // no natural limit and are scaled to the highest average.
    html += "<h2>Win rate per complexity (stages of regular levels reached)</h2>\n" +
            BarChart(complexityBars, 1.0, "#3a9d4a") + "\n";
    html += "<h2>Win rate per stage template</h2>\n" + BarChart(templateBars, 1.0, "#3a9d4a") + "\n";
    html += "<h2>Kicks per stage template (average on each stage reached)</h2>\n" +
            BarChart(kickBars, maxKicks, "#2f6fd0") + "\n";
    html += "<h2>Kicks on each stage, in order of play (green: passed, red: not)</h2>\n" +
            ColumnChart(stageKicks, stagePassed) + "\n";
    html += "<h2>Coins and keys after each level</h2>\n" + LineChart(coins, "coins", keys, "keys") + "\n";
    html += "<h2>Templates no skill level can pass</h2>\n";
    if (impassable.empty()) {
        html += "<p>None: on every template reached the exact aim finds a goal.</p>\n";
    } else {
        html += "<p>The exact aim finds no scoring swipe on these (or the exact bot never passed them), and "
                "no kick passed them:</p><ul>\n";
        // The names were collected unescaped, so this is the one place where they are escaped.
        for (const std::string& name : impassable) {
            html += "<li>" + Escape(name) + "</li>\n";
        }
        html += "</ul>\n";
    }
    html += "<h2>Templates where the exact aim's goal was lost</h2>\n";
    if (mispredicted.empty()) {
        html += "<p>None.</p>\n";
    } else {
        // The aim plans against the stage as it stands; what moves after the kick can still stop the ball.
        html += "<p>The exact aim found a goal on these, yet kicks were lost (moving keepers or "
                "obstacles, or the skill's aim noise):</p><ul>\n";
        for (const std::string& line : mispredicted) {
            html += "<li>" + Escape(line) + "</li>\n";
        }
        html += "</ul>\n";
    }
    return html + "</body></html>\n";
}

bool DifficultyReport::Write(const AutoplayRecord& record, const std::string& path) {
    // Binary mode keeps the line ends as they are on every platform, and truncation replaces an
    // earlier report at the same path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << Html(record);
    // The stream is closed before it is tested, because buffered text may reach the disk only then
    // and a full disk would show no sooner. A failed open is caught by the same test, as the
    // stream stays in its failed state.
    out.close();
    if (!out) {
        engine::Log::Error("Difficulty report: cannot write {}", path);
        return false;
    }
    engine::Log::Info("Difficulty report written to {}", path);
    return true;
}

}
